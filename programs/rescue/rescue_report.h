#pragma once
// What the rescue tool prints: the program's own French wording where it has one,
// each file named as Windows names it and then as it is mounted, every name made
// printable so that one entry stays on one line.

#include <filesystem>
#include <string>
#include <string_view>

#include "cleaner_exit.h"
#include "sweep.h"
#include "volume_quarantine.h"

struct TEraseNote;
struct TKeyNotReached;
struct TStartupValue;
struct TUnreadableValue;

// "C:\...\x.exe (/mnt/.../x.exe)": a file or folder as Windows names it, then as mounted.
std::string Shown(const std::wstring& windowsPath, const std::filesystem::path& mounted);
// The line that names the hive's backup before a change.
std::string HiveBackupLine(const std::filesystem::path& backup);

// "Virus NAME trouvé dans C:\...\x.exe (/mnt/.../x.exe)", from the walk's own text of
// the hit (report/run_texts' HitText).
std::string HitLine(const std::wstring& hitText, const std::filesystem::path& mounted);
// "Clé autorun registry trouvée dans HKLM\...\Run : NAME = DATA".
std::string ValueLine(const TStartupValue& value);
// What --clean appends to a file's line, for each outcome of its erase: " ( fichier
// contaminé supprimé )", what other names keep, or why it was not erased and, when what
// was moved aside could not be put back, where it is.
std::string EraseOutcome(TErase erase, const TEraseNote& note);
// What --clean appends to a value's line.
std::string RemovalOutcome(bool removed, std::string_view why);
// The line for a file or folder (ending in a backslash) the walk left unread, and why:
// "Fichier illisible : C:\...\x (/mnt/.../x)" for a file that could not be examined,
// "Dossier illisible : ..." for a folder that could not be listed, LinkLine and
// MountPointLine for a link and another mount.
std::string NotReadLine(const std::wstring& windowsPath, TUnread why, const std::filesystem::path& mounted);

// "Point de montage, non analysé : C:\...\Temp\ (/mnt/.../Temp)": a folder or file of
// the volume over which something else is mounted; what lies there is not the volume's.
std::string MountPointLine(const std::wstring& windowsPath, const std::filesystem::path& mounted);
// "Lien symbolique, non analysé : C:\...\Temp\ (/mnt/.../Temp)": a folder to scan
// that is a link (a junction as ntfs-3g shows it), which may lead off the volume.
std::string LinkLine(const std::wstring& windowsPath, const std::filesystem::path& mounted);
// "Valeur autorun illisible dans HKLM\...\Run : NAME (why)".
std::string UnreadableValueLine(const TUnreadableValue& value);
// "clé illisible sur le chemin de HKLM\...\Run : HKLM\...\Windows (why)".
std::string KeyNotReachedText(const TKeyNotReached& key);
// The same as a line of the report, starting with a capital.
std::string KeyNotReachedLine(const TKeyNotReached& key);
// Why --clean erased none of the `files` infected files: the hive could not be changed.
std::string KeptFilesLine(int files);
// Why --clean changed nothing: part of the Run keys could not be read, and any of the
// `files` may be launched from there.
std::string UnreadStartupLine(int files);

// The closing lines: the program's verdict, then the counts.
struct TRescueTally {
    TCleanerTally run;  // the files, folders, links and mounts, counted as every run counts them
    int values = 0;
    int removed = 0;
    int unreadableValues = 0;
    int unreadableKeys = 0;
};
std::string ClosingLines(const TRescueTally& tally, const std::filesystem::path& root);

// `text` as one word for a shell, in printable text: as it is when it holds only
// characters no shell treats specially; else between single quotes (a quote written
// '\''); or, when it holds a character that prints escaped (a control, a byte outside
// UTF-8, a bidirectional control), as $'...' with that character's bytes as \xHH.
std::string ShellWord(const std::string& text);
// The same, after "-- " when it starts with a dash, so that no command takes it for an
// option.
std::string ShellArgument(const std::string& text);

// Why --clean refuses a volume mounted read-only, and what to do: the commands name
// the mount point that holds `root` and, where the system tells it, its device.
std::string ReadOnlyMessage(const std::filesystem::path& root);
// Why --clean refuses a hive that Windows left in the middle of a write.
std::string DirtyHiveMessage(const std::filesystem::path& hive);

// The quarantine's folder on the volume, as Windows names it below the drive.
inline constexpr char kQuarantineFolder[] = "ProgramData\\Brindlecove\\Scourwell\\Quarantaine";
// Why the quarantine folder cannot serve, in words.
std::string QuarantineFaultWords(TQuarantineFault fault);
// Why a copy could not be kept, as the erase's outcome gives it:
// "sa copie n'a pas pu être gardée dans la quarantaine (…)".
std::string CopyNotKeptReason(TQuarantineFault fault);
// "Aucun fichier n'a été supprimé (N fichiers contaminés) : la quarantaine … (…)".
std::string NoQuarantineLine(int files, TQuarantineFault fault);
// The line after a file erased once its copy was kept.
std::string CopyKeptLine(const std::string& id);
// The line for a copy removed at the start of a cleaning, being too old or past the bound.
std::string CopyPrunedLine(const std::string& id);
// The line before a cleaning with --sans-copie.
std::string WithoutCopiesLine();
