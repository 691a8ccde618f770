/*
 * Builds the French wording of the rescue report and returns it as strings, leaving the printing
 * to the caller. Names are made printable with ReportText and ReportPath, while ShellWord quotes
 * paths for the commands a user is invited to paste. The small builders return a line without its
 * newline or a fragment that continues one; ClosingLines, ReadOnlyMessage and DirtyHiveMessage
 * return whole blocks that end with a newline.
 */
#include "rescue_report.h"

#include "report_text.h"
#include "utf8.h"
#include "wide_text.h"
#include "run_texts.h"
#include "software_keys.h"
#include "startup_values.h"
#include "volume_erase.h"
#include "volume_mounts.h"

#include <algorithm>

// Gives both names of one file, the Windows path and then, in parentheses, where it is found on
// the running system.
std::string Shown(const std::wstring& windowsPath, const std::filesystem::path& mounted) {
    return ReportText(WideToUtf8RestoringBytes(windowsPath)) + " (" + ReportPath(mounted) + ")";
}

std::string HiveBackupLine(const std::filesystem::path& backup) {
    return "Copie de la ruche avant modification : " + ReportPath(backup);
}

namespace {

// The program's texts end their lines with a lone carriage return.
std::string Lines(const std::wstring& text) {
    // Converted before the line ends are replaced, which is sound byte by byte because a carriage
    // return is not part of a longer UTF-8 sequence.
    std::string lines = WideToUtf8RestoringBytes(text);
    for (char& c : lines) {
        c = c == '\r' ? '\n' : c;
    }
    // Leading breaks are dropped: "\rA\rB" becomes "A\nB". Text made of breaks alone becomes
    // empty, as the search then returns npos and erase takes everything.
    return lines.erase(0, lines.find_first_not_of('\n'));
}

// French keeps the singular for zero as well as one: "0 fichier analysé", "1 fichier analysé", "2
// fichiers analysés".
std::string Count(int n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n > 1 ? many : one);
}

}  // namespace

std::string HitLine(const std::wstring& hitText, const std::filesystem::path& mounted) {
    // HitText prints both names as ReportText would (Exact, a kept byte as \xHH).
    return WideToUtf8RestoringBytes(hitText) + " (" + ReportPath(mounted) + ")";
}

std::string ValueLine(const TStartupValue& value) {
    return "Clé autorun registry trouvée dans " + value.keyName + " : " + ReportText(value.name) + " = " +
           ReportText(value.data);
}

// Continues a line already begun, hence the leading space. The two successes return from the
// switch, so `note` matters only for the failures: Refused takes its reason from it, Replaced has
// a fixed one, and both add the place where a file was left stranded.
std::string EraseOutcome(TErase erase, const TEraseNote& note) {
    // The program's own words, closed; a reason of the system's own in its place.
    std::string outcome = " ";
    switch (erase) {
        case TErase::Erased:
            return outcome.append(WideToUtf8RestoringBytes(kFileErased)).append(")");
        case TErase::NameOnly:
            return outcome.append(WideToUtf8RestoringBytes(kFileNameOnlyErased)).append(")");
        case TErase::Replaced:
            outcome +=
                WideToUtf8RestoringBytes(kFileNotErasedHead) + WideToUtf8RestoringBytes(kNotTheFileScanned);
            break;
        case TErase::Refused:
            outcome += WideToUtf8RestoringBytes(kFileNotErasedHead) + ReportText(note.why);
            break;
    }
    if (!note.strandedAt.empty()) {
        outcome +=
            " ; le fichier n'a pas pu être remis à sa place : il est dans " + ReportPath(note.strandedAt);
    }
    return outcome + " )";
}

// `why` is used only when the removal failed. Like EraseOutcome, the result starts with a space to
// follow other text on its line.
std::string RemovalOutcome(bool removed, std::string_view why) {
    return removed ? " ( " + WideToUtf8RestoringBytes(kAutorunRemovedWords) + " )"
                   : " ( impossible de supprimer la clé autorun : " + ReportText(why) + " )";
}

std::string NotReadLine(const std::wstring& windowsPath, TUnread why, const std::filesystem::path& mounted) {
    switch (why) {
        case TUnread::Failed:
            return "Fichier illisible : " + Shown(windowsPath, mounted);
        case TUnread::Unlisted:
            return "Dossier illisible : " + Shown(windowsPath, mounted);
        case TUnread::OtherMount:
            return MountPointLine(windowsPath, mounted);
        case TUnread::Link:
            if (windowsPath.ends_with(L'\\')) {
                return LinkLine(windowsPath, mounted);
            }
            break;
        case TUnread::Elsewhere:
            break;
    }
    return WideToUtf8RestoringBytes(NotReadText(windowsPath, why)) + " (" + ReportPath(mounted) + ")";
}

std::string MountPointLine(const std::wstring& windowsPath, const std::filesystem::path& mounted) {
    return "Point de montage, non analysé : " + Shown(windowsPath, mounted);
}

std::string LinkLine(const std::wstring& windowsPath, const std::filesystem::path& mounted) {
    return "Lien symbolique, non analysé : " + Shown(windowsPath, mounted);
}

std::string UnreadableValueLine(const TUnreadableValue& value) {
    return "Valeur autorun illisible dans " + value.keyName + " : " +
           (value.name.empty() ? std::string() : ReportText(value.name) + " ") + "(" + ReportText(value.why) +
           ")";
}

// Starts in lower case so that it can stand inside a sentence; KeyNotReachedLine makes a line of
// it.
std::string KeyNotReachedText(const TKeyNotReached& key) {
    return "clé illisible sur le chemin de " + ReportText(key.sought) + " : " + ReportText(key.key) + " (" +
           ReportText(key.why) + ")";
}

std::string KeyNotReachedLine(const TKeyNotReached& key) {
    std::string line = KeyNotReachedText(key);
    // Replaces one byte, which works because the text begins with the plain letter "c" of "clé". A
    // new wording that starts with another letter, or an accented one, must change this too.
    line[0] = 'C';
    return line;
}

// For a cleaning held back because a startup entry could not be read. KeptFilesLine is for the
// other case, a hive that could not be changed; `files` counts the infected files left in place.
std::string UnreadStartupLine(int files) {
    return "Aucun fichier n'a été supprimé (" + Count(files, "fichier contaminé", "fichiers contaminés") +
           ") : une clé ou une valeur autorun n'a pas pu être lue, et un fichier effacé pourrait y laisser "
           "une "
           "valeur qui le lance.";
}

std::string KeptFilesLine(int files) {
    return "Aucun fichier n'a été supprimé (" + Count(files, "fichier contaminé", "fichiers contaminés") +
           ") : la ruche n'a pas pu être modifiée, et un fichier effacé laisserait ses clés autorun sans "
           "trace de lui.";
}

// Picks the simplest of three forms: /mnt/c stays bare, /mnt/my disk goes between single quotes,
// and text with something that cannot be shown goes into $'...'.
std::string ShellWord(const std::string& text) {
    constexpr std::string_view kPlain =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_@%+=:,./-";
    // Empty text must not be returned bare, or the argument would vanish from the command; it ends
    // up as '' below. Characters outside the list, such as ~ or $, lead to quoting and so are not
    // expanded.
    if (!text.empty() && text.find_first_not_of(kPlain) == std::string::npos) {
        return text;
    }
    bool escapes = false;
    for (std::size_t i = 0; i < text.size() && !escapes; ++i) {
        escapes = PrintsEscaped(std::string_view(text).substr(i), TPrintStyle::Exact);
    }
    if (!escapes) {
        std::string word = "'";
        for (const char c : text) {
            // Nothing can be escaped between single quotes, so a quote closes them, adds an
            // escaped one and opens them again: it's becomes 'it'\''s'.
            word += c == '\'' ? std::string("'\\''") : std::string(1, c);
        }
        return word + "'";
    }
    // $'...' (bash, zsh, ksh and POSIX shells of 2024) turns \xHH back into its byte, so
    // that what cannot be shown in a line is still given whole to the shell.
    std::string word = "$'";
    std::string_view rest = text;
    while (!rest.empty()) {
        char32_t c = 0;
        // At least one byte is taken, even where no valid sequence starts; with a length of zero
        // the loop would not advance.
        const std::size_t length = std::max<std::size_t>(Utf8SequenceLength(rest, c), 1);
        if (PrintsEscaped(rest, TPrintStyle::Exact)) {
            for (const char byte : rest.substr(0, length)) {
                constexpr char kHex[] = "0123456789ABCDEF";
                const auto value = static_cast<unsigned char>(byte);
                // The byte 0x1B gives 1 and 11, written \x1B. The unsigned value keeps bytes from
                // 0x80 up from giving a negative index.
                word += {'\\', 'x', kHex[value >> 4], kHex[value & 15]};
            }
        } else if (rest[0] == '\\' || rest[0] == '\'') {
            // Unlike plain single quotes, this form gives the backslash a meaning, so both it and
            // the quote need one in front.
            word += {'\\', rest[0]};
        } else {
            word.append(rest.substr(0, length));
        }
        rest.remove_prefix(length);
    }
    return word + "'";
}

// Quoting does not stop a leading dash from being read as an option, so "--" goes first: -x
// becomes "-- -x", which ParseRescueArgs takes as the root.
std::string ShellArgument(const std::string& text) {
    return (text.starts_with('-') ? "-- " : "") + ShellWord(text);
}

// A cleaning can end with "Bilan : 120 fichiers analysés, 1 fichier contaminé (1 supprimé), 0 clé
// autorun registry (0 supprimée)." The three main counts appear even at zero, the ones after them
// only when there is something to tell.
std::string ClosingLines(const TRescueTally& tally, const std::filesystem::path& root) {
    const bool clean = tally.run.clean;
    const TRunKind kind = clean ? TRunKind::Cleaning : TRunKind::Detection;
    std::string lines = Lines(VerdictText(kind, tally.run.sweep.hits, tally.run.sweep.unexamined)) + "\n";
    // The command is offered only after a detection that found something, with the root quoted so
    // that it can be pasted.
    if (!clean && tally.run.sweep.hits > 0) {
        lines += "Nettoyage : scourwell-rescue --clean " + ShellArgument(root.native()) + "\n";
    }
    lines += "Bilan : " + Count(tally.run.sweep.Read(), "fichier analysé", "fichiers analysés") + ", " +
             Count(tally.run.sweep.hits, "fichier contaminé", "fichiers contaminés");
    if (clean) {
        lines += " (" + Count(tally.run.erased, "supprimé", "supprimés") + ")";
    }
    lines += ", " + Count(tally.values, "clé autorun registry", "clés autorun registry");
    if (clean) {
        lines += " (" + Count(tally.removed, "supprimée", "supprimées") + ")";
    }
    if (tally.unreadableValues > 0) {
        lines +=
            ", " + Count(tally.unreadableValues, "valeur autorun illisible", "valeurs autorun illisibles");
    }
    if (tally.unreadableKeys > 0) {
        lines += ", " + Count(tally.unreadableKeys, "clé illisible", "clés illisibles");
    }
    if (tally.run.sweep.mounts > 0) {
        lines += ", " + Count(tally.run.sweep.mounts, "point de montage non analysé",
                              "points de montage non analysés");
    }
    if (tally.run.sweep.links > 0) {
        lines += ", " + Count(tally.run.sweep.links, "lien symbolique non analysé",
                              "liens symboliques non analysés");
    }
    return lines + ".\n";
}

std::string ReadOnlyMessage(const std::filesystem::path& root) {
    // ntfs-3g cannot be remounted in place: the volume is unmounted and mounted again.
    const auto found = MountPointOf(root);
    // Without a known mount point, the root itself stands in for it in the commands.
    const std::filesystem::path point = found ? found->point : root;
    // /dev/PARTITION is a placeholder for the user to replace when the device is not known.
    const std::string device = found && !found->ntfsDevice.empty() ? found->ntfsDevice : "/dev/PARTITION";
    const std::string mount = ShellWord(point.native());
    // Added only when the root lies below the mount point: for /mnt/win/Windows on /mnt/win it
    // names /mnt/win, the folder the commands act on.
    const std::string where = point == root ? "" : " (sur le volume monté en " + ReportPath(point) + ")";
    return "scourwell-rescue : " + ReportPath(root) + where +
           " est monté en lecture seule : rien n'a été fait.\n"
           "Pour nettoyer, démontez le volume et montez-le en écriture, par exemple :\n"
           "    sudo umount " +
           mount + "\n    sudo mount -t ntfs-3g " + ShellWord(device) + " " + mount +
           "    (ou -t ntfs3)\n"
           "Windows doit d'abord être complètement arrêté : la mise en veille prolongée et le démarrage\n"
           "rapide laissent le volume en cours d'utilisation (c'est souvent pourquoi il est monté en\n"
           "lecture seule), et le modifier alors peut l'endommager. Démarrez Windows et arrêtez-le par\n"
           "« shutdown /s /t 0 » ou en maintenant Maj en cliquant sur Arrêter, ou désactivez le\n"
           "démarrage rapide.\n";
}

// Sends the user back to Windows because the hive file alone lacks what its .LOG files still hold.
std::string DirtyHiveMessage(const std::filesystem::path& hive) {
    return "scourwell-rescue : la ruche " + ReportPath(hive) +
           " n'a pas été refermée par Windows (arrêt brutal, mise en veille prolongée ou démarrage\n"
           "rapide) : une partie de son contenu est encore dans ses fichiers .LOG. Rien n'a été fait.\n"
           "Démarrez Windows et arrêtez-le complètement (« shutdown /s /t 0 »), puis recommencez.\n";
}

// Gives fragments without capital or full stop, as CopyNotKeptReason and NoQuarantineLine set them
// inside parentheses. None is not a failure and shares the closing words with any value the switch
// does not name.
std::string QuarantineFaultWords(TQuarantineFault fault) {
    switch (fault) {
        case TQuarantineFault::NoProgramData:
            return "le volume n'a pas de dossier ProgramData, et il n'a pas pu être créé";
        case TQuarantineFault::NotAFolder:
            return "un des dossiers de son chemin est un lien, un autre montage ou un fichier";
        case TQuarantineFault::Open:
            return "un des dossiers de son chemin n'a pas pu être créé ou ouvert";
        case TQuarantineFault::Random:
            return "le système n'a pas donné d'octets aléatoires";
        case TQuarantineFault::Clock:
            return "l'horloge n'a pas donné de date";
        case TQuarantineFault::Write:
            return "la copie n'a pas pu être écrite en entier (disque plein ?)";
        case TQuarantineFault::Read:
            return "le fichier n'a pas pu être lu jusqu'au bout";
        case TQuarantineFault::Large:
            return "le fichier dépasse 1 Gio, ce que la quarantaine garde en tout";
        case TQuarantineFault::Record:
            return "sa fiche ne peut pas être écrite (chemin ou valeur hors des règles)";
        case TQuarantineFault::Missing:
            return "un des dossiers de son chemin n'existe pas";
        case TQuarantineFault::None:
            break;
    }
    return "échec inconnu";
}

// A clause in lower case, to be used as a reason within another sentence.
std::string CopyNotKeptReason(TQuarantineFault fault) {
    return "sa copie n'a pas pu être gardée dans la quarantaine (" + QuarantineFaultWords(fault) + ")";
}

// Names the option that ParseRescueArgs turns into keepCopies = false; the two spellings must stay
// the same.
std::string NoQuarantineLine(int files, TQuarantineFault fault) {
    return "Aucun fichier n'a été supprimé (" + Count(files, "fichier contaminé", "fichiers contaminés") +
           ") : la quarantaine " + kQuarantineFolder + " du volume ne peut pas recevoir leurs copies (" +
           QuarantineFaultWords(fault) + ") ; --sans-copie supprime sans copie.";
}

// The identifier is what --restaurer expects, so it is given unchanged.
std::string CopyKeptLine(const std::string& id) {
    return "Copie gardée dans la quarantaine : " + id;
}

// The 90 days and the 1 Gio are plain words here, and QuarantineFaultWords repeats the size: a
// change of either limit must be carried into these texts by hand.
std::string CopyPrunedLine(const std::string& id) {
    return "Copie retirée de la quarantaine (gardée depuis plus de 90 jours, ou au-delà de 1 Gio en tout) "
           ": " +
           id;
}

// Says beforehand what the option costs: files erased this way have no copy for --restaurer to
// bring back.
std::string WithoutCopiesLine() {
    return "Nettoyage sans copie (--sans-copie) : les fichiers supprimés ne pourront pas être remis en "
           "place.";
}
