// The cleaners' exit code table is written once, in cli/cleaner_exit.h; ScourwellCmd's /?,
// the console's README and LISEZMOI.txt show every row of it and its order of precedence
// as the console gives them, and the rescue tool's README and LISEZMOI-secours.txt as the
// rescue tool gives them (its --help is held against the table by the rescue's own tests).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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
        TCleaner cleaner;
    } documents[] = {
        {"/?", HelpText(), TCleaner::Console},
        {"programs/console/README.md", FileText(SCOURWELL_SOURCE_DIR "/programs/console/README.md"),
         TCleaner::Console},
        {"LISEZMOI.txt", FileText(SCOURWELL_SOURCE_DIR "/release/LISEZMOI.txt.in"), TCleaner::Console},
        {"programs/rescue/README.md", FileText(SCOURWELL_SOURCE_DIR "/programs/rescue/README.md"),
         TCleaner::Rescue},
        {"LISEZMOI-secours.txt", FileText(SCOURWELL_SOURCE_DIR "/release/LISEZMOI-secours.txt.in"),
         TCleaner::Rescue},
    };
    for (const auto& document : documents) {
        SCOPED_TRACE(document.name);
        const std::wstring text = Flat(document.text);
        for (const TExitCodeLine& row : ExitCodeLines(document.cleaner)) {
            const std::wstring shown = Flat(row.code + L" " + row.meaning);
            EXPECT_NE(text.find(shown), std::wstring::npos) << testing::PrintToString(shown);
        }
        EXPECT_NE(text.find(Flat(ExitCodePrecedence(document.cleaner))), std::wstring::npos);
    }
}

// The console's codes are the ones it always gave: deployment scripts read them.
TEST(ExitCodeTable, TheConsoleKeepsItsCodes) {
    const std::vector<TExitCodeLine> lines = ExitCodeLines(TCleaner::Console);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(
        lines[2].meaning,
        L"vérification impossible ou incomplète (sf.dat absent ou endommagé, sf.dat qui n'est ni celui "
        L"livré ni celui de /empreinte: (nettoyage refusé, détection qui ne prouve rien), fichier, dossier, "
        L"lien ou journal non lu, erreur imprévue)");
    EXPECT_EQ(lines[5].code, L"+8");
    EXPECT_EQ(
        ExitCodePrecedence(TCleaner::Console),
        L"De 0 à 3, le plus élevé qui s'applique ; 4 seul ; 8 s'ajoute au code. Les documents détruits que "
        L"/degats trouve ne changent pas le code.");
    EXPECT_EQ(ExitCodeLines(TCleaner::Rescue).size(), 5u) << "the rescue keeps no journal";
}

}  // namespace
