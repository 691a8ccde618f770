// The exit code table is written once, in the program; /?, the console's README and
// LISEZMOI.txt show every row of it, and its order of precedence, as the program has them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "console_report.h"
#include "wide_text.h"

namespace {

// The text with every run of blanks and line breaks as one blank, so that a row
// wrapped over two lines still reads as the row.
std::wstring Flat(std::wstring_view text) {
    std::wstring flat;
    for (const wchar_t c : text) {
        const bool blank = c == L' ' || c == L'\n' || c == L'\r' || c == L'\t';
        if (!blank) {
            flat += c;
        } else if (!flat.empty() && flat.back() != L' ') {
            flat += L' ';
        }
    }
    return flat;
}

std::wstring FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return Utf8ToWideKeepingBytes(std::string{std::istreambuf_iterator<char>(in), {}});
}

TEST(ExitCodeTable, EveryDocumentShowsEveryRow) {
    const struct {
        const char* name;
        std::wstring text;
    } documents[] = {
        {"/?", HelpText()},
        {"programs/console/README.md", FileText(SCOURWELL_SOURCE_DIR "/programs/console/README.md")},
        {"LISEZMOI.txt", FileText(SCOURWELL_SOURCE_DIR "/release/LISEZMOI.txt.in")},
    };
    for (const auto& document : documents) {
        SCOPED_TRACE(document.name);
        const std::wstring text = Flat(document.text);
        for (const TExitCodeRow& row : kExitCodeTable) {
            const std::wstring shown = Flat(std::wstring(row.code) + L" " + row.meaning);
            EXPECT_NE(text.find(shown), std::wstring::npos) << testing::PrintToString(shown);
        }
        EXPECT_NE(text.find(Flat(kExitCodePrecedence)), std::wstring::npos);
    }
}

}  // namespace
