#pragma once
// scourwell-rescue --degats: the documents the worm's payload destroyed, anywhere on the
// mounted volume. The walk never leaves the volume (a folder or file over which
// something else is mounted is named and passed over), never follows a link, and opens
// only the files whose size may be a destroyed document, at most 33 bytes of each,
// without changing an access time where the system allows it. It changes nothing.

#include "windows_volume.h"

#include <iosfwd>
#include <string>

struct TVolumeDamage {
    long folders = 0;   // folders listed
    int destroyed = 0;  // destroyed documents
    int unlisted = 0;   // folders that could not be listed
    int unread = 0;     // files of a destroyed document's size that could not be read
    int skipped = 0;    // mount points passed over
};

// Walks the whole volume of `installation`, printing a line for each destroyed document
// (its Windows path, then its mounted one) and for each folder passed over.
TVolumeDamage WalkVolumeForDamage(const TInstallation& installation, std::ostream& out);

// The closing line: "Documents détruits par le virus : N", and what was not walked.
std::string DamageClosingLine(const TVolumeDamage& damage);
