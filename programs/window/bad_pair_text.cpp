/*
 * Puts the pair the error carries, widened from Windows-1252, into the sentence.
 */
#include "bad_pair_text.h"

#include "bcs_text.h"

std::wstring BadPatternPairText(const EBadPatternPair& error) {
    return L"'$" + Cp1252ToWide(error.Pair()) + L"' n'est pas une valeur entière correcte";
}
