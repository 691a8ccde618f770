#include "cleaning_lock.h"

#include "report_text.h"
#include "quiet_open_posix.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstring>

TCleaningLock::TCleaningLock(const std::filesystem::path& folder)
    : folder_(OpenQuietly(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (folder_.Get() < 0) {
        why_ = "le dossier " + ReportPath(folder) + " ne peut pas être ouvert pour y poser un verrou (" +
               std::strerror(errno) + ")";
        return;
    }
    while (!held_) {
        if (::flock(folder_.Get(), LOCK_EX | LOCK_NB) == 0) {
            held_ = true;
        } else if (errno == EWOULDBLOCK) {
            why_ = "un autre nettoyage de ce volume est en cours (le dossier " + ReportPath(folder) +
                   " est verrouillé)";
            return;
        } else if (errno != EINTR) {
            why_ = "le dossier " + ReportPath(folder) + " ne peut pas être verrouillé (" +
                   std::strerror(errno) + ")";
            return;
        }
    }
}
