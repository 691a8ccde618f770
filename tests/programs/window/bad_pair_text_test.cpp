// The window program's sentence for a pattern pair that is neither two hexadecimal digits
// nor a wildcard: the pair as the engine read it, in Windows-1252, inside the program's
// own French words (the error display then adds its full stop: run_dialogs_test.cpp).
#include "bad_pair_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(BadPatternPairText, NamesThePairAsReadInTheProgramsWords) {
    const std::pair<std::string, std::wstring> cases[] = {
        {"4G", L"'$4G' n'est pas une valeur entière correcte"},
        {"zz", L"'$zz' n'est pas une valeur entière correcte"},
        {"\xE9"
         "0",
         L"'$é0' n'est pas une valeur entière correcte"},  // Windows-1252 letter
        {"\x80\x8C", L"'$€Œ' n'est pas une valeur entière correcte"},
        {"-1", L"'$-1' n'est pas une valeur entière correcte"},
    };
    for (const auto& [pair, shown] : cases) {
        SCOPED_TRACE(pair);
        EXPECT_EQ(BadPatternPairText(EBadPatternPair(pair[0], pair[1])), shown);
    }
}

}  // namespace
