/*
 * Parses signature source text into signatures, warnings and at most one refusal. The text is cut
 * into lines, and each line that is neither blank nor a comment is split at its first TAB,
 * converted to Windows-1252 and checked. A line that passes is then examined for oddities that can
 * be stored but deserve a warning. The first line that fails ends the parse, and what was gathered
 * before it stays in the result.
 */
#include "sfdat_source.h"

#include "bcs_format.h"
#include "bcs_text.h"

#include <variant>

namespace {

using TLineResult = std::variant<TSourceSignature, std::string>;  // a signature or why not

bool IsBlank(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// Checks every pair of a pattern text; empty when all are wildcards or hex bytes.
std::optional<std::string> FindBadPair(const std::string& patternText) {
    // The bound leaves out an unpaired last character: of "4D5" only "4D" is checked, and
    // AddWarnings reports the rest.
    for (std::size_t i = 0; i + 1 < patternText.size(); i += 2) {
        try {
            ConvertPair(patternText[i], patternText[i + 1]);
        } catch (const EBadPatternPair&) {
            // Pairs are counted from 1 in the message, so index 4 is pair 3.
            return "pair " + std::to_string(i / 2 + 1) + " '" + Cp1252ToUtf8(patternText.substr(i, 2)) +
                   "' is neither two hexadecimal digits nor a wildcard ('?', blank or ':')";
        }
    }
    return std::nullopt;
}

// The checks run from left to right and the first to fail gives the reason. A second TAB belongs
// to the pattern text.
TLineResult ParseLine(std::string_view line) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) {
        return std::string("no TAB between the name and the pattern text");
    }
    if (tab == 0) {
        return std::string("the name is empty");
    }
    const auto name = Utf8ToCp1252(line.substr(0, tab));
    if (!name) {
        return std::string("the name is not UTF-8 text that Windows-1252 can hold");
    }
    // Measured after the conversion, where each character is one byte: an "é" counts once here but
    // takes two bytes in UTF-8.
    if (name->size() > kMaxNameLength) {
        return "the name has " + std::to_string(name->size()) + " characters, more than " +
               std::to_string(kMaxNameLength);
    }
    const auto pattern = Utf8ToCp1252(line.substr(tab + 1));
    if (!pattern) {
        return std::string("the pattern text is not UTF-8 text that Windows-1252 can hold");
    }
    if (pattern->size() > kMaxPatternTextLength) {
        return "the pattern text has " + std::to_string(pattern->size()) + " characters, more than " +
               std::to_string(kMaxPatternTextLength);
    }
    if (auto bad = FindBadPair(*pattern)) {
        return *bad;
    }
    // The line number is unknown here, so 0 stands until ParseSignatureSource sets it, which it
    // must do before AddWarnings copies it.
    return TSourceSignature{0, *name, *pattern};
}

void AddWarnings(const TSourceSignature& signature, std::vector<TSourceNote>& warnings) {
    const std::string& text = signature.patternText;
    if (text.size() % 2 != 0) {
        warnings.push_back({signature.line, "the pattern text has an odd length (" +
                                                std::to_string(text.size()) +
                                                "); its last character is ignored"});
    }
    const std::size_t pairs = text.size() / 2;
    std::size_t wildcards = 0;
    for (std::size_t i = 0; i < pairs; ++i) {
        wildcards += IsWildcardPair(text[2 * i], text[2 * i + 1]) ? 1 : 0;
    }
    // Zero pairs must be tested first, since zero wildcards would equal zero pairs. A text of one
    // character gets this warning and the odd-length one.
    if (pairs == 0) {
        warnings.push_back({signature.line, "the pattern is empty and never matches"});
    } else if (wildcards == pairs) {
        warnings.push_back({signature.line, "the pattern is only wildcards and matches every file of " +
                                                std::to_string(pairs) + " bytes or more"});
    }
}

}  // namespace

TParsedSource ParseSignatureSource(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    TParsedSource parsed;
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without a final line break `end` is npos and `end + 1` would wrap to 0, removing nothing
        // and looping forever.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r')) {  // a CR LF line ending
            line.remove_suffix(1);
        }
        // The '#' must be the line's first character; after a blank it is read as part of a name.
        if (IsBlank(line) || line.starts_with('#')) {
            continue;
        }
        TLineResult result = ParseLine(line);
        if (auto* reason = std::get_if<std::string>(&result)) {
            parsed.refusal = TSourceNote{lineNumber, std::move(*reason)};
            return parsed;
        }
        auto& signature = std::get<TSourceSignature>(result);
        signature.line = lineNumber;
        AddWarnings(signature, parsed.warnings);
        parsed.signatures.push_back(std::move(signature));
    }
    return parsed;
}
