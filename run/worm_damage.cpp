/*
 * Recognises a document overwritten by the payload from its exact content, and separately checks a
 * file name's extension against a fixed list.
 */
#include "worm_damage.h"

#include <algorithm>
#include <array>

#include "ascii_case.h"

bool IsDestroyedDocument(std::string_view content) {
    if (!content.starts_with(kDamageText)) {
        return false;
    }
    // Two line breaks leave "\n\n" here, which matches neither ending, so the answer is false.
    const std::string_view rest = content.substr(kDamageText.size());
    return rest.empty() || rest == "\n" || rest == "\r\n";
}

bool HasTargetedExtension(std::wstring_view name) {
    static constexpr std::array<std::wstring_view, 11> kTargeted = {
        L".DOC", L".XLS", L".MDB", L".MDE", L".PPT", L".PPS", L".ZIP", L".RAR", L".PDF", L".PSD", L".DMP"};
    // The last dot decides: "a.doc.txt" gives ".TXT", not listed.
    const std::size_t dot = name.rfind(L'.');
    if (dot == std::wstring_view::npos) {
        return false;
    }
    const std::wstring extension = AsciiUpper(name.substr(dot));
    return std::find(kTargeted.begin(), kTargeted.end(), extension) != kTargeted.end();
}
