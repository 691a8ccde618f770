/*
 * Composes the French text of the rescue tool: the lines for infected files, start-up values and
 * unreadable files, the closing summary, and two messages for a volume or hive that cannot be
 * worked on. The functions return strings and print nothing. An outcome is made to be appended to
 * a hit or value line, so it starts with a space and has no line break. Wide text is turned into
 * UTF-8 before Printable sees it.
 */
#include "rescue_report.h"

#include "cli_print.h"
#include "wide_text.h"
#include "run_texts.h"
#include "startup_values.h"

namespace {

// Gives the path twice, as Windows names it and as it is mounted here, so that the reader can find
// the file from either system.
std::string Shown(const std::wstring& windowsPath, const std::filesystem::path& mounted) {
    return Printable(WideToUtf8RestoringBytes(windowsPath)) + " (" + PrintablePath(mounted) + ")";
}

// The program's texts end their lines with a lone carriage return.
std::string Lines(const std::wstring& text) {
    std::string lines = WideToUtf8RestoringBytes(text);
    for (char& c : lines) {
        c = c == '\r' ? '\n' : c;
    }
    // Drops the leading breaks: "\r\rTexte\r" becomes "Texte\n". Text made only of breaks becomes
    // empty, since the search then gives npos and everything is erased.
    return lines.erase(0, lines.find_first_not_of('\n'));
}

// French uses the plural from 2 on, so 0 takes the singular: "0 fichier analysé", "2 fichiers
// analysés".
std::string Count(int n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n > 1 ? many : one);
}

}  // namespace

std::string HitLine(std::string_view virusName, const std::wstring& windowsPath,
                    const std::filesystem::path& mounted) {
    return Printable(WideToUtf8RestoringBytes(HitText(Utf8ToWideKeepingBytes(virusName), windowsPath))) +
           " (" + PrintablePath(mounted) + ")";
}

std::string ValueLine(const TStartupValue& value) {
    // The value's name and data were read from the hive and may hold anything, hence Printable on
    // both; the key's name is joined as it is.
    return "Clé autorun registry trouvée dans " + value.keyName + " : " + Printable(value.name) + " = " +
           Printable(value.data);
}

std::string EraseOutcome(bool erased, std::string_view why) {
    // `why` is used only on failure; after a successful erase it may be left empty.
    std::string outcome = " ";
    if (erased) {
        outcome += WideToUtf8RestoringBytes(kFileErased) + ")";  // the program's own words, closed
    } else {
        outcome += "( impossible de supprimer le fichier : " + Printable(why) + " )";
    }
    return outcome;
}

std::string RemovalOutcome(bool removed, std::string_view why) {
    return removed ? " ( clé autorun registry supprimée )"
                   : " ( impossible de supprimer la clé autorun : " + Printable(why) + " )";
}

std::string UnreadableLine(const std::wstring& windowsPath, const std::filesystem::path& mounted) {
    return "Fichier illisible : " + Shown(windowsPath, mounted);
}

std::string ClosingLines(bool clean, const TRescueTally& tally, const std::filesystem::path& root) {
    const TRunKind kind = clean ? TRunKind::Cleaning : TRunKind::Detection;
    std::string lines = Lines(VerdictText(kind, tally.hits, tally.unexamined)) + "\n";
    // The command is offered only after a detection that found something, with the same root, so
    // that the user can run it on the same volume.
    if (!clean && tally.hits > 0) {
        lines += "Nettoyage : scourwell-rescue --clean " + PrintablePath(root) + "\n";
    }
    lines += "Bilan : " + Count(tally.files, "fichier analysé", "fichiers analysés") + ", " +
             Count(tally.hits, "fichier contaminé", "fichiers contaminés");
    if (clean) {
        // The count in brackets follows the total it belongs to. A cleaning with 120 files, 2
        // hits, 1 erased and 1 value removed gives "Bilan : 120 fichiers analysés, 2 fichiers
        // contaminés (1 supprimé), 1 clé autorun registry (1 supprimée)."
        lines += " (" + Count(tally.erased, "supprimé", "supprimés") + ")";
    }
    lines += ", " + Count(tally.values, "clé autorun registry", "clés autorun registry");
    if (clean) {
        lines += " (" + Count(tally.removed, "supprimée", "supprimées") + ")";
    }
    return lines + ".\n";
}

std::string ReadOnlyMessage(const std::filesystem::path& root) {
    // ntfs-3g cannot be remounted in place: the volume is unmounted and mounted again.
    const std::string mount = PrintablePath(root);
    // PARTITION is left for the user to fill in, because only the mount point is known here.
    return "scourwell-rescue : " + mount +
           " est monté en lecture seule : rien n'a été fait.\n"
           "Pour nettoyer, démontez le volume et montez-le en écriture, par exemple :\n"
           "    sudo umount " +
           mount + "\n    sudo mount -t ntfs-3g /dev/PARTITION " + mount +
           "    (ou -t ntfs3)\n"
           "Windows doit d'abord être complètement arrêté : la mise en veille prolongée et le démarrage\n"
           "rapide laissent le volume en cours d'utilisation (c'est souvent pourquoi il est monté en\n"
           "lecture seule), et le modifier alors peut l'endommager. Démarrez Windows et arrêtez-le par\n"
           "« shutdown /s /t 0 » ou en maintenant Maj en cliquant sur Arrêter, ou désactivez le\n"
           "démarrage rapide.\n";
}

std::string DirtyHiveMessage(const std::filesystem::path& hive) {
    // Sends the user back to Windows because a full shutdown there brings the hive up to date with
    // its .LOG files.
    return "scourwell-rescue : la ruche " + PrintablePath(hive) +
           " n'a pas été refermée par Windows (arrêt brutal, mise en veille prolongée ou démarrage\n"
           "rapide) : une partie de son contenu est encore dans ses fichiers .LOG. Rien n'a été fait.\n"
           "Démarrez Windows et arrêtez-le complètement (« shutdown /s /t 0 »), puis recommencez.\n";
}
