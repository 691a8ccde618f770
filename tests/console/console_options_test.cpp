/*
 * Checks the two ends of a console run: the switches it accepts and the exit code it finishes
 * with. ParseConsoleOptions yields either the options or an error text, and the tests look at both
 * alternatives. RunExitCode is given tallies built from a table, so the ranking of outcomes is
 * tested without scanning a file.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "console_options.h"
#include "console_report.h"

namespace {

// Meant for arguments that must be accepted. An error text is recorded as a failure and default
// options are returned, so the checks in the caller still run instead of std::get throwing.
TConsoleOptions Parsed(std::vector<std::wstring> arguments) {
    const auto parsed = ParseConsoleOptions(arguments);
    if (const auto* error = std::get_if<std::wstring>(&parsed)) {
        ADD_FAILURE() << testing::PrintToString(*error);
        return {};
    }
    return std::get<TConsoleOptions>(parsed);
}

TEST(ConsoleOptions, EveryFormOfEachSwitch) {
    EXPECT_FALSE(Parsed({}).clean);
    // A slash, one dash and two dashes are equal, and the case of the letters does not matter.
    for (const std::wstring form : {L"/nettoyer", L"/NETTOYER", L"-nettoyer", L"--Nettoyer"}) {
        EXPECT_TRUE(Parsed({form}).clean) << testing::PrintToString(form);
    }
    // The dashed forms take a colon or an equals sign before the value. /dossier may be repeated.
    const TConsoleOptions all = Parsed({L"/journal:\\\\serveur\\journaux$\\PC1.log", L"--dossier=D:\\Partage",
                                        L"-dossier:E:\\Un dossier\\", L"/?"});
    EXPECT_EQ(all.journal, L"\\\\serveur\\journaux$\\PC1.log");
    // Folders keep the order given, and the value is kept as typed, with its blank and its closing
    // backslash.
    EXPECT_EQ(all.folders, (std::vector<std::wstring>{L"D:\\Partage", L"E:\\Un dossier\\"}));
    EXPECT_TRUE(all.help);
    EXPECT_EQ(Parsed({L"/bilan:C:\\journaux"}).summary, L"C:\\journaux");
    // A colon inside the value is the value's: a drive letter, a stream name.
    EXPECT_EQ(Parsed({L"/journal:C:\\j.log"}).journal, L"C:\\j.log");
}

// Only the presence of a message is required, not its wording, so the texts can change freely.
TEST(ConsoleOptions, WhatIsRefusedAndWhy) {
    const std::vector<std::vector<std::wstring>> refused = {
        {L"nettoyer"},                           // no switch at all
        {L"/clean"},                             // unknown
        {L"/journal"},                           // no value
        {L"/dossier:"},                          // empty value
        {L"/nettoyer:oui"},                      // a value where none is taken
        {L"/journal:a.log", L"/journal:b.log"},  // two journals
        {L"/bilan:C:\\j", L"/nettoyer"},         // a summary runs nothing
        {L"/dossier=D:\\x"},                     // = only in the dashed forms
    };
    for (const auto& arguments : refused) {
        const auto parsed = ParseConsoleOptions(arguments);
        // Has to be an ASSERT: std::get on the next line would throw if the arguments had been
        // accepted.
        ASSERT_TRUE(std::holds_alternative<std::wstring>(parsed)) << testing::PrintToString(arguments);
        EXPECT_FALSE(std::get<std::wstring>(parsed).empty());
    }
}

// The rows rank the codes from the top: remains, not checked, found, nothing found.
TEST(ConsoleExitCode, TheMostSeriousOutcomeWins) {
    struct Case {
        const char* name;
        bool clean;
        bool loaded;
        int hits, unread, erased, missingFolders;
        int code;
    };
    // Most rows differ in one count. Where two compete, 2 hits, 1 erased and 3 unread give
    // kExitRemains, while 1 hit, 1 erased and 1 unread give kExitNotChecked. Without cleaning, 2
    // hits and 1 unread also give kExitNotChecked, since no file is said to remain.
    const Case cases[] = {
        {"nothing found", false, true, 0, 0, 0, 0, kExitNothingFound},
        {"found by a detection", false, true, 2, 0, 0, 0, kExitFound},
        {"all erased", true, true, 2, 0, 2, 0, kExitFound},
        {"signatures not loaded", true, false, 0, 0, 0, 0, kExitNotChecked},
        {"a file not read, nothing found", false, true, 0, 1, 0, 0, kExitNotChecked},
        {"a folder missing, nothing found", false, true, 0, 0, 0, 1, kExitNotChecked},
        {"a file not read, all found erased", true, true, 1, 1, 1, 0, kExitNotChecked},
        {"one infected file left", true, true, 2, 0, 1, 0, kExitRemains},
        {"one left and one not read", true, true, 2, 3, 1, 0, kExitRemains},
        {"a detection never says what remains", false, true, 2, 1, 0, 0, kExitNotChecked},
    };
    for (const Case& c : cases) {
        TConsoleTally tally;
        tally.signaturesLoaded = c.loaded;
        // Five files beyond the hits and the unread ones keep the total plausible, so no row
        // depends on an empty sweep.
        tally.sweep = {c.hits + c.unread + 5, c.hits, c.unread};
        tally.erased = c.erased;
        tally.foldersMissing = c.missingFolders;
        EXPECT_EQ(RunExitCode(c.clean, tally), c.code) << c.name;
    }
}

}  // namespace
