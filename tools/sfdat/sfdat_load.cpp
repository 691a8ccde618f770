/*
 * Loads a signature file through LoadSignatures and turns both ways it can fail, a false return
 * and an EConvertError, into a message on `err` and false.
 */
#include "sfdat_load.h"

#include "sfdat.h"

#include "bcs_scan.h"

#include <ostream>

TLoadedSignatures::~TLoadedSignatures() {
    // Runs even when Load failed or was never called.
    FreeSignatures();
}

bool TLoadedSignatures::Load(const std::filesystem::path& path, std::ostream& err) {
    const std::string name = ToUtf8(path);
    try {
        if (LoadSignatures(path)) {
            return true;
        }
        err << "sfdat: cannot load signature file " << name
            << ": it is missing, unreadable or not a whole number of records\n";
    } catch (const EConvertError& error) {
        err << "sfdat: cannot load signature file " << name << ": " << error.what() << "\n";
    }
    return false;
}
