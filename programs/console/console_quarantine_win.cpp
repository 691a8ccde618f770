/*
 * Lists the quarantine's copies and puts one back, turning each result into a French line and an
 * exit code. Both commands open the quarantine folder first, hand it to a store, and read records
 * through that store; a folder that does not open ends the command at once. Listing goes on past a
 * record it cannot read, but remembers it in the code returned. Restoring needs both the record
 * and the copy before it writes anything, and takes the copy out of the quarantine only after the
 * file and all its startup values are back.
 */
#include "console_quarantine_win.h"

#include <cstdio>
#include <cwchar>
#include <memory>

#include "cleaner_exit.h"
#include "console_run_win.h"
#include "copy_texts_win.h"
#include "printable_text.h"
#include "quarantine_id.h"
#include "quarantine_store_win.h"
#include "restore_win.h"
#include "system_message_win.h"
#include "wide_text.h"

namespace {

// A time as Windows keeps it, as "2026-12-18 04:15:30 UTC".
std::wstring UtcText(std::uint64_t ticks) {
    // `ticks` is one 64-bit count of 100-nanosecond steps since 1601, in UTC, while FILETIME wants
    // it as two 32-bit halves, the low one first.
    FILETIME time{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME parts{};
    if (!FileTimeToSystemTime(&time, &parts)) {
        return L"?";
    }
    wchar_t text[32];
    std::swprintf(text, 32, L"%04u-%02u-%02u %02u:%02u:%02u UTC", parts.wYear, parts.wMonth, parts.wDay,
                  parts.wHour, parts.wMinute, parts.wSecond);
    return text;
}

// A value's data as text: a string value up to its first NUL; another, its byte count.
std::wstring ValueText(const TRemovedValue& value) {
    if (value.Type != REG_SZ && value.Type != REG_EXPAND_SZ) {
        return std::to_wstring(value.Data.size()) + L" octets de type " + std::to_wstring(value.Type);
    }
    // Two bytes make one UTF-16 unit, so an odd last byte is left out: 7 bytes give 3 characters.
    std::wstring text(value.Data.size() / 2, L'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The low byte comes first, and the shift binds before the "or": bytes 0x41 0x00 give "A".
        // Building each unit by hand avoids reading the byte array through a wider pointer.
        text[i] = static_cast<wchar_t>(value.Data[2 * i] | value.Data[2 * i + 1] << 8);
    }
    // Registry strings may or may not end in a NUL; without one, find gives npos and the whole
    // text is kept.
    return PrintedName(text.substr(0, text.find(L'\0')));
}

std::wstring ValueLine(const TRemovedValue& value) {
    // The view is shown because the same value name can exist in both the 32-bit and the 64-bit
    // registry.
    return L"valeur " + PrintedName(value.Name) + L" (vue " + std::to_wstring(value.View) + L" bits) = " +
           ValueText(value);
}

std::wstring RecordFaultWords(const TStoredRecord& stored) {
    // Looked at before the fault, which describes only a record that was there to be read.
    if (stored.missing) {
        return L"fiche absente ou illisible";
    }
    switch (stored.fault) {
        case TRecordFault::TooLarge:
            return L"fiche refusée : plus grande que toute fiche";
        case TRecordFault::NotARecord:
        case TRecordFault::UnknownVersion:
            return L"fiche refusée : pas une fiche que ce programme connaît";
        case TRecordFault::Cut:
        case TRecordFault::Damaged:
            return L"fiche refusée : coupée ou abîmée";
        case TRecordFault::BadId:
            return L"fiche refusée : elle nomme une autre copie";
        case TRecordFault::BadPath:
        case TRecordFault::BadKey:
            return L"fiche refusée : elle nomme un chemin ou une clé où aucun nettoyage ne supprime rien";
        // Faults not named above share this general wording, so a new one would be shown as a
        // field outside the rules until it gets its own case.
        default:
            return L"fiche refusée : un champ hors des règles";
    }
}

}  // namespace

int ListCopies(TConsoleText& out) {
    TQuarantineOpening opening = OpenQuarantineFolder();
    if (!opening.folder) {
        out.Write(L"Quarantaine illisible (" + QuarantineRefusalWords(opening) + L").\n");
        return kExitNotChecked;
    }
    // The folder is moved into the store, so `opening` must not be used for it from here on.
    const TQuarantineStore store(std::move(*opening.folder));
    const auto entries = store.Entries();
    if (!entries) {
        out.Write(L"Quarantaine illisible : " + Shown(store.Folder()) + L"\n");
        return kExitNotChecked;
    }
    out.Write(L"Quarantaine : " + Shown(store.Folder()) + L"\n");
    if (entries->empty()) {
        out.Write(L"Aucune copie.\n");
        return kExitNothingFound;
    }
    // Starts as success and is only ever lowered: one unreadable record among ten still lets the
    // nine others be listed, but the command returns kExitNotChecked.
    int code = kExitNothingFound;
    for (const TKeptEntry& entry : *entries) {
        const TStoredRecord stored = store.ReadRecord(entry.Id);
        if (!stored.record) {
            // Named by the entry's identifier, the only one at hand when there is no record.
            out.Write(L"\n" + CopyIdText(entry.Id) + L" : " + RecordFaultWords(stored) + L"\n");
            code = kExitNotChecked;
            continue;
        }
        const TQuarantineRecord& record = *stored.record;
        out.Write(L"\n" + CopyIdText(record.Id) + L"  " + UtcText(record.KeptAt) + L"  " +
                  PrintedName(Utf8ToWideKeepingBytes(record.SignatureName)) + L"  " +
                  std::to_wstring(record.Size) + L" octets  " +
                  PrintedName(Utf8ToWideKeepingBytes(record.Cleaner)) + L"\n  " +
                  PrintedName(record.OriginalPath) + L"\n");
        for (const TRemovedValue& value : record.Values) {
            out.Write(L"  " + ValueLine(value) + L"\n");
        }
    }
    return code;
}

namespace {

// `error` matters only for Failed and `fault` only for CopyFault; the other outcomes ignore both,
// so callers may pass whatever they hold.
std::wstring OutcomeWords(TRestoreOutcome outcome, DWORD error, TRestoreFault fault) {
    switch (outcome) {
        case TRestoreOutcome::Restored:
            return L"remis";
        case TRestoreOutcome::Taken:
            return L"le nom est déjà pris : rien n'est remplacé";
        case TRestoreOutcome::Link:
            return L"un lien sur le chemin : rien n'est écrit au travers";
        case TRestoreOutcome::NotAFolder:
            return L"un fichier à la place d'un dossier du chemin";
        case TRestoreOutcome::NoFolder:
            return L"un dossier du chemin n'existe plus";
        case TRestoreOutcome::Failed:
            return PrintedName(SystemMessage(error));
        case TRestoreOutcome::CopyFault:
            return fault == TRestoreFault::Write
                       ? L"écriture impossible (disque plein ?)"
                       : L"la copie n'est plus le fichier gardé (taille ou empreinte)";
        case TRestoreOutcome::BadType:
            return L"type de valeur que le nettoyage ne supprime pas";
    }
    // Reached only by a value outside the cases above. The switch has no default, which lets the
    // compiler warn when an outcome is added without its words.
    return L"échec inconnu";
}

}  // namespace

int RestoreCopy(const TConsoleOptions& options, TRunLines& lines) {
    // The caller must have checked that /restaurer: was given, as the optional is read without a
    // test. Narrowing character by character loses nothing, since the parser accepted only an
    // identifier.
    const std::string id(options.restore->begin(), options.restore->end());  // an identifier: ASCII
    TQuarantineOpening opening = OpenQuarantineFolder();
    if (!opening.folder) {
        lines.Write(L"Quarantaine illisible (" + QuarantineRefusalWords(opening) + L").\n");
        return kExitNotChecked;
    }
    const TQuarantineStore store(std::move(*opening.folder));
    const TStoredRecord stored = store.ReadRecord(id);
    std::unique_ptr<TByteSource> copy = store.OpenCopy(id);
    // When both are lacking, the record's fault is the one reported.
    if (!stored.record || !copy) {
        lines.Write(L"Copie " + CopyIdText(id) + L" : " +
                    (stored.record ? std::wstring(L"copie absente ou illisible") : RecordFaultWords(stored)) +
                    L".\n");
        return kExitNotChecked;
    }
    const TQuarantineRecord& record = *stored.record;
    // The analysis path returns before any startup value is touched and before the copy is
    // removed, so it can be repeated.
    if (options.restoreInto) {
        const std::optional<std::wstring> folder = FullFolder(*options.restoreInto);
        if (!folder) {
            lines.Write(L"Dossier introuvable : " + PrintedName(*options.restoreInto) + L"\n");
            return kExitNotChecked;
        }
        const TFileRestore written = RestoreFileInto(record, *copy, *folder);
        if (written.outcome != TRestoreOutcome::Restored) {
            lines.Write(L"Copie " + CopyIdText(id) + L" non écrite : " + PrintedName(written.path) + L" (" +
                        OutcomeWords(written.outcome, written.error, written.fault) + L")\n");
            return kExitNotChecked;
        }
        lines.Write(L"Copie " + CopyIdText(id) + L" écrite pour analyse, sans valeur de démarrage : " +
                    PrintedName(written.path) + L"\nLa copie reste dans la quarantaine.\n");
        return kExitNothingFound;
    }
    const TFileRestore file = RestoreFile(record, *copy);
    // True as long as every part has come back. Each value below can only turn it false, and the
    // copy is kept unless it is still true at the end.
    bool whole = file.outcome == TRestoreOutcome::Restored;
    lines.Write((whole ? L"Fichier remis en place : " + PrintedName(record.OriginalPath)
                       : L"Fichier non remis : " + PrintedName(record.OriginalPath) + L" (" +
                             OutcomeWords(file.outcome, file.error, file.fault) +
                             (file.path.empty() || file.path == record.OriginalPath
                                  ? std::wstring{}
                                  : L" : " + PrintedName(file.path)) +
                             L")") +
                L"\n");
    for (const TValueRestore& value : RestoreValues(record)) {
        const bool back = value.outcome == TRestoreOutcome::Restored;
        whole = whole && back;
        lines.Write((back ? L"Valeur de démarrage remise : " : L"Valeur de démarrage non remise : ") +
                    PrintedName(value.name) +
                    (back ? std::wstring{} : L" (" + OutcomeWords(value.outcome, value.error, {}) + L")") +
                    L"\n");
    }
    if (!whole) {
        lines.Write(L"La copie " + CopyIdText(id) + L" reste dans la quarantaine.\n");
        return kExitNotChecked;
    }
    copy.reset();  // closed, so that its file can go
    store.Remove(id);
    lines.Write(L"Copie " + CopyIdText(id) + L" retirée de la quarantaine.\n");
    return kExitNothingFound;
}
