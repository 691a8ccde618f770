#pragma once
// scourwell-rescue --degats: the documents the worm's payload destroyed, anywhere on the
// mounted volume, by run/damage_walk's walk over the volume (volume_damage_source.*).
// The walk never leaves the volume (a folder or file over which something else is
// mounted is named and passed over), never follows a link, and opens only the files
// whose size may be a destroyed document, at most 33 bytes of each, without changing an
// access time where the system allows it. It changes nothing.

#include "damage_walk.h"
#include "windows_volume.h"

#include <iosfwd>
#include <string>

// Walks the whole volume of `installation`, its root resolved once to its real path,
// printing a line for each destroyed document (its Windows path, then its mounted one)
// and for each folder passed over.
TDamageTally WalkVolumeForDamage(const TInstallation& installation, std::ostream& out);

// The closing line: "Documents détruits par le virus : N", and what was not walked.
std::string DamageClosingLine(const TDamageTally& damage);
