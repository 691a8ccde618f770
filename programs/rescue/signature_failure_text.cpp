/*
 * Words the failure of a signature file as one French sentence. SignatureFailureText chooses by
 * the failure's kind, and a file that did not load gets its cause from NotLoadedReason.
 */
#include "signature_failure_text.h"

#include "cli_print.h"

#include "bcs_signatures.h"
#include "bcs_text.h"

namespace {

std::string NotLoadedReason(TLoadFailure failure) {
    switch (failure) {
        case TLoadFailure::Open:
            return "il est absent, c'est un dossier, ou il ne peut pas être ouvert";
        case TLoadFailure::Read:
            return "une lecture a échoué";
        case TLoadFailure::CutRecord:
            return "il s'arrête au milieu d'un enregistrement (pas un nombre entier d'enregistrements)";
        case TLoadFailure::TooManyRecords:
            // The limit is printed from the constant, so the message follows it if it changes.
            return "il va au-delà de " + std::to_string(kMaxSignatureRecords) +
                   " enregistrements, plus qu'aucun fichier de signatures n'en contient";
        case TLoadFailure::None:
            break;
    }
    return "échec inconnu";
}

}  // namespace

std::string SignatureFailureText(const TSignatureFileFailure& failure) {
    const std::string name = PrintablePath(failure.path);
    switch (failure.kind) {
        case TSignatureFileFailure::TKind::NoSignature:
            return name + " ne contient aucune signature : rien à rechercher";
        case TSignatureFileFailure::TKind::BadPair:
            // The pair is decoded from Windows-1252 first, since its raw bytes need not be valid
            // UTF-8.
            return "impossible de charger le fichier de signatures " + name + " : '$" +
                   Printable(Cp1252ToUtf8(failure.pair)) + "' n'est pas une valeur entière correcte";
        case TSignatureFileFailure::TKind::NotLoaded:
            break;
    }
    // Reached for NotLoaded, the one kind whose `load` field is read.
    return "impossible de charger le fichier de signatures " + name + " : " + NotLoadedReason(failure.load);
}
