#pragma once
// The text source of a signature file: one signature per line, NAME<TAB>PATTERN-TEXT,
// the pattern text running verbatim to the end of the line (blanks and colons count).
// Blank lines and lines starting with '#' are skipped. Texts are UTF-8 in the source
// and come out in Windows-1252, as the signature file stores them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TSourceSignature {
    int line = 0;
    std::string name;         // Windows-1252, 1 to 64 characters
    std::string patternText;  // Windows-1252, at most 254 characters
};

// A remark about one line of the source.
struct TSourceNote {
    int line = 0;
    std::string text;
};

struct TParsedSource {
    std::vector<TSourceSignature> signatures;
    std::vector<TSourceNote> warnings;
    // Set when a line cannot be stored; parsing stops there.
    std::optional<TSourceNote> refusal;
};

TParsedSource ParseSignatureSource(std::string_view text);
