/*
 * Takes an exclusive flock on a folder and hands the open descriptor to the returned
 * TCleaningLock, because the lock lasts only as long as that descriptor stays open.
 */
#include "cleaning_lock.h"

#include "report_text.h"
#include "quiet_open_posix.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstring>

std::optional<TCleaningLock> TakeCleaningLock(const std::filesystem::path& folder, std::string& why) {
    TDescriptor opened(OpenQuietly(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (opened.Get() < 0) {
        why = "le dossier " + ReportPath(folder) + " ne peut pas être ouvert pour y poser un verrou (" +
              std::strerror(errno) + ")";
        return std::nullopt;
    }
    // Only an interruption by a signal goes round again; LOCK_NB makes a held lock fail at once
    // with EWOULDBLOCK, which gets a message of its own.
    while (::flock(opened.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            why = "un autre nettoyage de ce volume est en cours (le dossier " + ReportPath(folder) +
                  " est verrouillé)";
            return std::nullopt;
        }
        if (errno != EINTR) {
            why = "le dossier " + ReportPath(folder) + " ne peut pas être verrouillé (" +
                  std::strerror(errno) + ")";
            return std::nullopt;
        }
    }
    return TCleaningLock(std::move(opened));
}
