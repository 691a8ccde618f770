/*
 * Checks how the console program reads its command line and how it sums up a run, using values
 * built in memory, with no real scan. Command lines go through ParseConsoleOptions, which returns
 * either the options or a usage error; Parsed unwraps the accepted ones, and the refusals are
 * tested on the raw result. Tallies and outcomes filled in by hand then go through the exit code
 * functions, the summary text and the signature trust decision. Most tests are tables of cases,
 * each row naming itself in a failure. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console_options.h"
#include "console_report.h"

namespace {

// For command lines that must be accepted. A refusal is recorded with its reason and default
// options come back, so the test goes on, and later checks on those options may fail as a
// consequence of the first.
TConsoleOptions Parsed(std::vector<std::wstring> arguments) {
    const auto parsed = ParseConsoleOptions(arguments);
    // get_if gives null when the variant holds no usage error. It has to come before std::get
    // below, which throws if the variant holds another alternative.
    if (const auto* usage = std::get_if<TConsoleUsageError>(&parsed)) {
        ADD_FAILURE() << testing::PrintToString(usage->reason);
        return {};
    }
    return std::get<TConsoleOptions>(parsed);
}

TEST(ConsoleOptions, EveryFormOfEachSwitch) {
    EXPECT_FALSE(Parsed({}).clean);
    for (const std::wstring form : {L"/nettoyer", L"/NETTOYER", L"-nettoyer", L"--Nettoyer"}) {
        EXPECT_TRUE(Parsed({form}).clean) << testing::PrintToString(form);
    }
    EXPECT_FALSE(Parsed({}).damage);
    for (const std::wstring form : {L"/degats", L"/DEGATS", L"-degats", L"--Degats"}) {
        EXPECT_TRUE(Parsed({form}).damage) << testing::PrintToString(form);
    }
    // One command line mixes the three prefixes and both separators. The two folders add up in the
    // order given, while a second journal is refused. The space and the final backslash of the
    // second folder must come through unchanged.
    const TConsoleOptions all = Parsed({L"/journal:\\\\serveur\\journaux$\\PC1.log", L"--dossier=D:\\Partage",
                                        L"-dossier:E:\\Un dossier\\"});
    EXPECT_EQ(all.journal, L"\\\\serveur\\journaux$\\PC1.log");
    EXPECT_EQ(all.folders, (std::vector<std::wstring>{L"D:\\Partage", L"E:\\Un dossier\\"}));
    EXPECT_FALSE(all.help);
    for (const std::wstring form : {L"/?", L"-h", L"--aide"}) {
        EXPECT_TRUE(Parsed({form}).help) << testing::PrintToString(form);
    }
    EXPECT_EQ(Parsed({L"/bilan:C:\\journaux"}).summary, L"C:\\journaux");
    // A colon inside the value is the value's: a drive letter, a stream name.
    EXPECT_EQ(Parsed({L"/journal:C:\\j.log"}).journal, L"C:\\j.log");
    EXPECT_TRUE(Parsed({L"/nettoyer", L"--sans-copie"}).withoutCopies);
    EXPECT_TRUE(Parsed({L"/QUARANTAINE"}).listCopies);
    // A restore may have a target folder and a journal beside it. /vers: alone, or a scan switch
    // such as /nettoyer next to the identifier, is refused further down.
    const TConsoleOptions restore =
        Parsed({L"/restaurer:20261218-041530-3fa9c1d2", L"/vers:D:\\analyse", L"/journal:C:\\j.log"});
    EXPECT_EQ(restore.restore, L"20261218-041530-3fa9c1d2");
    EXPECT_EQ(restore.restoreInto, L"D:\\analyse");
}

TEST(ConsoleOptions, JournalsThatAreAccepted) {
    for (const std::wstring path :
         {L"C:\\j.log", L"c:/journaux/PC-01.log", L"\\\\serveur\\journaux$\\PC-01.log",
          L"C:\\journaux\\console.log", L"C:\\journaux\\nul.d\\pc.log", L"\\\\?\\C:\\journaux\\pc.log",
          L"D:\\Journaux de l'été\\PC.log"}) {
        // The path comes back exactly as typed, so c:/journaux/PC-01.log keeps its forward slashes
        // and its small drive letter.
        EXPECT_EQ(Parsed({L"/journal:" + path}).journal, path) << testing::PrintToString(path);
    }
}

TEST(ConsoleOptions, AFingerprintAsTheSystemsToolsWriteIt) {
    // The form that is stored: 64 hexadecimal digits, in lower case and without spaces. Capitals
    // and the 32 pairs separated by spaces must both be brought to it, so that fingerprints can be
    // compared as plain text.
    const std::wstring lower = L"12a99d49b964f6b37f4707e1b37f072e3b9f6b10465ba2c04681b8f1020467b6";
    for (const std::wstring& given :
         {lower, std::wstring(L"12A99D49B964F6B37F4707E1B37F072E3B9F6B10465BA2C04681B8F1020467B6"),
          std::wstring(
              L"12 a9 9d 49 b9 64 f6 b3 7f 47 07 e1 b3 7f 07 2e 3b 9f 6b 10 46 5b a2 c0 46 81 b8 f1 02 04 "
              L"67 b6")}) {
        EXPECT_EQ(Parsed({L"/nettoyer", L"/empreinte:" + given}).fingerprint, lower)
            << testing::PrintToString(given);
    }
}

TEST(ConsoleOptions, WhatIsRefusedAndWhy) {
    // Each inner list is one whole command line. Where it has several switches, it is often their
    // combination that is refused: /nettoyer and /bilan: are each accepted alone, but not
    // together. Unlike a fingerprint, a copy's identifier is not brought to lower case, so
    // 3FA9C1D2 is refused where 3fa9c1d2 is taken.
    const std::vector<std::vector<std::wstring>> refused = {
        {L"nettoyer"},                           // no switch at all
        {L"/clean"},                             // unknown
        {L"/journal"},                           // no value
        {L"/dossier:"},                          // empty value
        {L"/nettoyer:oui"},                      // a value where none is taken
        {L"/journal:a.log", L"/journal:b.log"},  // two journals
        {L"/bilan:C:\\a", L"/bilan:C:\\b"},      // two drop boxes
        {L"/nettoyer", L"/empreinte:" + std::wstring(64, L'a'), L"/empreinte:" + std::wstring(64, L'b')},
        {L"/bilan:C:\\j", L"/journal:C:\\j\\bilan.log"},  // a summary writes no journal
        {L"/bilan:C:\\j", L"/nettoyer"},                  // a summary runs nothing
        {L"/degats", L"/bilan:C:\\j"},
        {L"/degats:C:"},        // takes no value
        {L"/dossier=D:\\x"},    // = only in the dashed forms
        {L"/nettoyer", L"/?"},  // help goes alone
        {L"/?", L"/bilan:C:\\j"},
        {L"/aide", L"/journal:C:\\j.log"},
        // A quote swallowed what followed it: "/dossier:C:\partage\" /journal:C:\j.log
        {L"/dossier:C:\\partage\" /journal:C:\\j.log"},
        {L"/dossier:C:\\a<b"},
        {L"/dossier:C:\\a>b"},
        {L"/bilan:C:\\a|b"},
        {L"/dossier:C:\\*"},
        {L"/dossier:C:\\a?"},
        {L"/dossier:C:\\a\tb"},
        {L"/journal:j.log"},    // relative
        {L"/journal:C:j.log"},  // the drive's current folder
        {L"/journal:\\j.log"},  // the current drive's root
        {L"/journal:NUL"},
        {L"/journal:C:\\journaux\\con"},
        {L"/journal:C:\\journaux\\AUX.log"},
        {L"/journal:C:\\journaux\\com1.txt"},
        {L"/journal:\\\\serveur\\j$\\LPT9"},
        {L"/journal:C:\\journaux\\pc.log."},
        {L"/journal:C:\\journaux\\pc.log "},
        {L"/journal:\\\\.\\C:\\j.log"},  // the device namespace
        {L"/journal:C:\\journaux\\"},    // a folder
        // A copy is named by its identifier alone: never a path, a wildcard or another form.
        {L"/restaurer:..\\..\\Windows\\x"},
        {L"/restaurer:20261218-041530-3FA9C1D2"},
        {L"/restaurer:20261218-041530-*"},
        {L"/restaurer:20261218-041530-3fa9c1d2.fiche"},
        {L"/restaurer:20261218-041530-3fa9c1d2", L"/restaurer:20261218-041530-3fa9c1d3"},
        {L"/vers:D:\\analyse"},  // only with /restaurer:
        {L"/quarantaine", L"/restaurer:20261218-041530-3fa9c1d2"},
        {L"/restaurer:20261218-041530-3fa9c1d2", L"/nettoyer"},  // a restore scans nothing
        {L"/quarantaine", L"/dossier:D:\\x"},
        {L"/sans-copie"},  // only with /nettoyer
        {L"/nettoyer", L"/sans-copie:oui"},
    };
    for (const auto& arguments : refused) {
        const auto parsed = ParseConsoleOptions(arguments);
        const auto* usage = std::get_if<TConsoleUsageError>(&parsed);
        // An accepted line leaves usage null, and the && stops before it is dereferenced. The
        // wording of the reason is not compared, so a new entry says most when it breaks a single
        // rule.
        EXPECT_TRUE(usage && !usage->reason.empty()) << testing::PrintToString(arguments);
    }
}

// From the rows, an infected file left by a cleaning outranks something not checked, which
// outranks found, which outranks nothing found.
TEST(ConsoleExitCode, TheMostSeriousOutcomeWins) {
    // The columns follow the order of these fields. In "one infected file left", a cleaning with
    // its signatures loaded has 2 hits, 0 unread and 1 erased, so 2 - 1 = 1 file remains. With 2
    // erased nothing remains and the code is kExitFound.
    struct Case {
        const char* name;
        bool clean;
        bool loaded;
        int hits, unread, erased, missingFolders;
        int code;
    };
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
        {"a cleaning refused", true, true, 0, 0, 0, 0, kExitNotChecked},
        {"an unexpected error", true, true, 1, 0, 1, 0, kExitNotChecked},
        {"unvouched signatures: nothing found proves nothing", false, true, 0, 0, 0, 0, kExitNotChecked},
        {"unvouched signatures: found, but not all checked", false, true, 2, 0, 0, 0, kExitNotChecked},
    };
    for (const Case& c : cases) {
        TConsoleTally tally;
        tally.signaturesLoaded = c.loaded;
        // The first number is the total, kept above hits and unread together: 2 hits and 3 unread
        // give {10, 2, 3}.
        tally.sweep = {c.hits + c.unread + 5, c.hits, c.unread};
        tally.erased = c.erased;
        tally.foldersMissing = c.missingFolders;
        // Refusal, trust and failure have no column and are switched on by the row's name.
        // Renaming such a row without changing these comparisons drops its condition: "a cleaning
        // refused" would become a cleaning that found nothing.
        tally.cleaningRefused = std::string_view(c.name) == "a cleaning refused";
        if (std::string_view(c.name).starts_with("unvouched signatures")) {
            tally.trust = TSignatureTrust::Unknown;
        }
        // This row has 1 hit and 1 erased, which would otherwise count as all erased; the error
        // text alone turns the code into kExitNotChecked.
        if (std::string_view(c.name) == "an unexpected error") {
            tally.failure = L"mémoire insuffisante";
        }
        EXPECT_EQ(RunExitCode(c.clean, tally), c.code) << c.name;
    }
    // No hit and no unread file here: the single subfolder passed over is enough to keep the run
    // from claiming that nothing was found.
    TConsoleTally passedOver;
    passedOver.signaturesLoaded = true;
    passedOver.sweep.passedOver = 1;
    EXPECT_EQ(RunExitCode(false, passedOver), kExitNotChecked) << "a subfolder that a link took the place of";
    // The documents the worm destroyed are a report: what it found changes no code, but
    // a folder it passed over was not checked.
    for (const bool clean : {false, true}) {
        TConsoleTally damaged;
        damaged.signaturesLoaded = true;
        damaged.sweep = {10, 0, 0};
        // Three destroyed documents and one unread must leave the code at kExitNothingFound, for a
        // detection as for a cleaning.
        damaged.damage = TDamageTally{.folders = 9, .destroyed = 3, .unlisted = 0, .unread = 1};
        EXPECT_EQ(RunExitCode(clean, damaged), kExitNothingFound);
        // The same tally is used again with this one count changed, so the new code can come from
        // nothing else.
        damaged.damage->unlisted = 2;
        EXPECT_EQ(RunExitCode(clean, damaged), kExitNotChecked) << "a folder /degats passed over";
    }
}

// The one rule both cleaners give their codes by: of 0 to 3 the highest, 4 alone, 8 added.
TEST(CleanerExitCode, TheHighestOfZeroToThreeFourAloneEightAdded) {
    struct Case {
        const char* name;
        TCleanerOutcome outcome;
        int code;
    };
    // Outcome fields that a row does not name keep their defaults. For the 11, found gives 1 and
    // remains gives 3, the highest is 3, and the unwritten journal adds 8. With a wrong command
    // line the 8 is not added: the result is 4, not 12.
    const Case cases[] = {
        {"nothing", {}, 0},
        {"found", {.found = true}, 1},
        {"found, something not read", {.found = true, .notChecked = true}, 2},
        {"a file remains, something not read", {.found = true, .notChecked = true, .remains = true}, 3},
        {"a wrong command line outweighs all", {.commandLineWrong = true, .remains = true}, 4},
        {"no journal after nothing found", {.journalNotWritten = true}, 8},
        {"no journal after a file remains", {.found = true, .remains = true, .journalNotWritten = true}, 11},
        {"a wrong command line stays 4 alone", {.commandLineWrong = true, .journalNotWritten = true}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CleanerExitCode(c.outcome), c.code);
    }
}

// An error that ends a cleaning part-way gives no count of the run, but what was
// already erased is said.
TEST(ConsoleSummary, AnInterruptedCleaningSaysWhatItRemovedBeforeTheError) {
    TConsoleTally tally;
    tally.signaturesLoaded = true;
    tally.failure = L"mémoire insuffisante";
    tally.erased = 2;
    tally.valuesRemoved = 1;
    const std::wstring summary = SummaryText(true, tally);
    EXPECT_NE(summary.find(L"erreur imprévue : mémoire insuffisante"), std::wstring::npos);
    // The line break is part of the text searched for, so the number must end there: 20 would not
    // pass for 2.
    EXPECT_NE(summary.find(L"Fichiers infectés supprimés avant l'erreur : 2\n"), std::wstring::npos);
    EXPECT_NE(summary.find(L"Valeurs de démarrage supprimées avant l'erreur : 1\n"), std::wstring::npos);
    // The count of files examined must be absent, since a run cut short has no complete one to
    // give.
    EXPECT_EQ(summary.find(L"Fichiers examinés"), std::wstring::npos);
}

TEST(ConsoleTrust, ACleaningNeedsTheShippedOrTheVouchedFile) {
    const std::wstring shipped(64, L'a'), other(64, L'b');
    struct Case {
        const char* name;
        std::optional<std::wstring> fingerprint, vouched;
        TSignatureTrust trust;
    };
    // A vouched fingerprint takes the place of the shipped one instead of adding to it: in the
    // fourth row the file is the shipped one, yet it is Unknown because another was vouched for.
    // An absent fingerprint means the file could not be read.
    const Case cases[] = {
        {"the shipped file", shipped, std::nullopt, TSignatureTrust::Shipped},
        {"another file", other, std::nullopt, TSignatureTrust::Unknown},
        {"another file, vouched for", other, other, TSignatureTrust::Vouched},
        {"the shipped file, another vouched for", shipped, other, TSignatureTrust::Unknown},
        {"a file that could not be read", std::nullopt, std::nullopt, TSignatureTrust::Unread},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TrustOf(c.fingerprint, shipped, c.vouched), c.trust);
    }
    // Both messages must show the fingerprint found and the one expected, so that the reader can
    // compare them.
    for (const std::wstring& text :
         {RefusalText(other, shipped, std::nullopt), UnvouchedDetectionText(other, shipped, std::nullopt)}) {
        EXPECT_NE(text.find(other), std::wstring::npos);
        EXPECT_NE(text.find(shipped), std::wstring::npos);
    }
}

}  // namespace
