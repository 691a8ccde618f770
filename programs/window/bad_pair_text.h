#pragma once
// The window program's words for a signature file whose pattern holds a pair that is
// neither two hexadecimal digits nor a wildcard: the engine gives the pair, the error
// display shows this sentence (and adds its full stop).

#include <string>

#include "bcs_format.h"

// "'$XY' n'est pas une valeur entière correcte", XY the pair as read (Windows-1252).
std::wstring BadPatternPairText(const EBadPatternPair& error);
