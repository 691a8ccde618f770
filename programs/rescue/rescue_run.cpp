#include "rescue_run.h"

#include "ascii_case.h"
#include "autorun_match.h"
#include "cleaning_lock.h"
#include "report_text.h"
#include "cli_signatures.h"
#include "offline_environment.h"
#include "offline_hive.h"
#include "rescue_report.h"
#include "rescue_sweep.h"
#include "signature_failure_text.h"
#include "system_check.h"
#include "volume_damage.h"
#include "volume_files.h"
#include "volume_mounts.h"
#include "wide_text.h"
#include "windows_volume.h"

#include <sys/statvfs.h>

#include <ostream>

namespace {

namespace fs = std::filesystem;

constexpr char kProgram[] = "scourwell-rescue";
constexpr char kCurrentVersion[] = "Microsoft\\Windows NT\\CurrentVersion";
// No SOFTWARE hive comes near this; a larger file is not read (its hive would be held
// in memory twice, as read and as libhivex opens it, and what lies past the hive is
// copied into the backup).
constexpr std::uintmax_t kMaxHiveSize = 512u << 20;

// Whether SystemRoot is "X:\NAME" (a trailing backslash allowed), NAME being the
// folder in which the hive was found: the hive always lies in its own system's folder.
bool NamesWindowsFolder(std::wstring systemRoot, const fs::path& windows) {
    if (systemRoot.ends_with(L'\\')) {
        systemRoot.pop_back();
    }
    const std::wstring upper = AsciiUpper(systemRoot);
    const bool drive =
        upper.size() > 3 && upper[0] >= L'A' && upper[0] <= L'Z' && upper.substr(1, 2) == L":\\";
    return drive && upper.substr(3) == AsciiUpper(Utf8ToWideKeepingBytes(windows.filename().native()));
}

// Reads the hive of `installation`; nullopt, after saying why, when it cannot be read
// or does not belong to that installation.
std::optional<TOfflineSystem> OpenOffline(TInstallation installation, std::ostream& err) {
    std::string why;
    TOfflineSystem system;
    system.installation = std::move(installation);
    const fs::path& hive = system.installation.hive;
    std::error_code error;
    const std::uintmax_t size = fs::file_size(hive, error);
    if (!error && size > kMaxHiveSize) {
        err << kProgram << " : la ruche du registre " << ReportPath(hive) << " fait " << (size >> 20)
            << " Mio, plus que les " << (kMaxHiveSize >> 20)
            << " Mio qu'une ruche SOFTWARE atteint : elle n'est pas lue, rien n'a été fait\n";
        return std::nullopt;
    }
    if (MountIdentityOf(hive) != MountIdentityOf(system.installation.root)) {
        err << kProgram << " : la ruche du registre " << ReportPath(hive)
            << " est sur un autre montage que le volume : rien n'a été fait\n";
        return std::nullopt;
    }
    const auto bytes = ReadHiveQuietly(hive, why, kMaxHiveSize);
    if (bytes) {
        system.hiveBytes = *bytes;
        system.hive = THive::FromBytes(system.hiveBytes, false, why);
    }
    if (!system.hive) {
        err << kProgram << " : la ruche du registre " << ReportPath(hive) << " est illisible ou endommagée ("
            << why << ") : rien n'a été fait\n";
        return std::nullopt;
    }
    const TTextLookup found = system.hive->Text(kCurrentVersion, "SystemRoot");
    if (found.unreadable) {
        err << kProgram << " : " << KeyNotReachedText(NotReached(kCurrentVersion, *found.unreadable))
            << " : rien n'a été fait\n";
        return std::nullopt;
    }
    const std::optional<std::string>& systemRoot = found.text;
    if (!systemRoot ||
        !NamesWindowsFolder(Utf8ToWideKeepingBytes(*systemRoot), system.installation.windows)) {
        err << kProgram << " : la ruche " << ReportPath(hive) << " ne nomme pas "
            << ReportPath(system.installation.windows.filename())
            << " comme dossier Windows (valeur SystemRoot de HKLM\\SOFTWARE\\" << kCurrentVersion
            << (systemRoot ? " : " + ReportText(*systemRoot) : std::string(" absente"))
            << ") : rien n'a été fait\n";
        return std::nullopt;
    }
    system.systemRoot = Utf8ToWideKeepingBytes(*systemRoot);
    system.installation.drive = system.systemRoot.substr(0, 2);
    return system;
}

}  // namespace

// The volume as named, without a trailing slash, so that paths below it print plainly.
fs::path VolumeRoot(const fs::path& named) {
    fs::path root = named.lexically_normal();
    return !root.has_filename() && root.has_relative_path() ? root.parent_path() : root;
}

namespace {

bool MountedReadOnly(const fs::path& root) {
    struct statvfs info {};
    return ::statvfs(root.c_str(), &info) == 0 && (info.f_flag & ST_RDONLY) != 0;
}

}  // namespace

bool VolumeServes(const fs::path& root, bool change, std::ostream& err) {
    std::string why;
    if (!SystemServesTheTool(root, why)) {
        err << kProgram << " : " << why << " : rien n'a été fait\n";
        return false;
    }
    // Refused before anything is read, let alone changed.
    if (change && MountedReadOnly(root)) {
        err << ReadOnlyMessage(root);
        return false;
    }
    return true;
}

std::optional<TOfflineSystem> OpenInstallation(const fs::path& root, bool change,
                                               std::optional<TCleaningLock>& lock, std::ostream& err) {
    std::string why;
    std::optional<TInstallation> installation = FindInstallation(root, why);
    if (!installation) {
        err << kProgram << " : " << why << "\n";
        return std::nullopt;
    }
    // A change holds the lock before it reads the hive: a cleaning that read the hive
    // while another changed it would write its stale copy back over the other's work.
    if (change) {
        std::optional<TCleaningLock> taken = TakeCleaningLock(installation->hive.parent_path(), why);
        if (!taken) {
            err << kProgram << " : " << why << " : rien n'a été fait\n";
            return std::nullopt;
        }
        lock.emplace(std::move(*taken));
    }
    auto system = OpenOffline(std::move(*installation), err);
    if (system && HiveIsDirty(system->hiveBytes)) {
        if (change) {
            err << DirtyHiveMessage(system->installation.hive);
            return std::nullopt;
        }
        err << kProgram
            << " : attention, la ruche n'a pas été refermée par Windows : les clés autorun lues "
               "peuvent ne pas être à jour\n";
    }
    return system;
}

int RunRescue(const TRescueArgs& args, std::ostream& out, std::ostream& err) {
    const fs::path root = VolumeRoot(args.root);
    if (!VolumeServes(root, args.clean, err)) {
        return kExitNotChecked;
    }
    TLoadedSignatures signatures;
    if (const auto failure = signatures.LoadForScan(args.signatureFile)) {
        err << kProgram << " : " << SignatureFailureText(*failure) << "\n";
        return kExitNotChecked;
    }
    std::optional<TCleaningLock> lock;
    const auto system = OpenInstallation(root, args.clean, lock, err);
    if (!system) {
        return kExitNotChecked;
    }
    out << "Windows " << ReportText(WideToUtf8RestoringBytes(system->systemRoot)) << " ("
        << ReportPath(system->installation.windows) << ")\n";
    TCleanerTally tally = SweepOffline(*system, args.clean, args.keepCopies, out);
    if (args.damage) {
        // A folder or mount the walk passes over was not checked; the documents found
        // change no code.
        tally.damage = WalkVolumeForDamage(system->installation, out);
        out << DamageClosingLine(*tally.damage) << std::flush;
    }
    return CleanerExitCode(tally);
}
