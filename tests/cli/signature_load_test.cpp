// What a command-line tool is told of a signature file that cannot serve it: a value
// (the engine's reason, the bad pair as read, or no signature for a scan) and the
// file's path, which each tool words in its own language.
#include "cli_signatures.h"
#include "engine_fixture.h"

#include "bcs_scan.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using TKind = TSignatureFileFailure::TKind;

struct TExpected {
    TKind kind;
    TLoadFailure load = TLoadFailure::None;
    std::string pair;
};

void ExpectFailure(const std::optional<TSignatureFileFailure>& failure,
                   const std::optional<TExpected>& expected, const std::filesystem::path& path) {
    ASSERT_EQ(failure.has_value(), expected.has_value());
    if (failure) {
        EXPECT_EQ(failure->kind, expected->kind);
        EXPECT_EQ(failure->load, expected->load);
        EXPECT_EQ(failure->pair, expected->pair);
        EXPECT_EQ(failure->path, path);
    }
}

TEST(LoadedSignatures, SayWhyAFileCannotServeAsAValue) {
    TTempFolder folder;
    TBytes cut = SignatureFile({{"Alpha", "4142"}});
    cut.resize(cut.size() - 1);
    const struct {
        const char* name;
        std::optional<TBytes> bytes;  // none: the file is missing
        std::optional<TExpected> load, scan;
    } cases[] = {
        {"one signature", SignatureFile({{"Alpha", "4142"}}), std::nullopt, std::nullopt},
        {"the header alone", SignatureFile({}), std::nullopt,
         TExpected{TKind::NoSignature, TLoadFailure::None, ""}},
        {"missing", std::nullopt, TExpected{TKind::NotLoaded, TLoadFailure::Open, ""},
         TExpected{TKind::NotLoaded, TLoadFailure::Open, ""}},
        {"a record cut short", cut, TExpected{TKind::NotLoaded, TLoadFailure::CutRecord, ""},
         TExpected{TKind::NotLoaded, TLoadFailure::CutRecord, ""}},
        {"a bad pair after a good signature", SignatureFile({{"Alpha", "4142"}, {"Beta", "41\xE9G"}}),
         TExpected{TKind::BadPair, TLoadFailure::None, "\xE9G"},
         TExpected{TKind::BadPair, TLoadFailure::None, "\xE9G"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path =
            c.bytes ? folder.Write("sf.dat", *c.bytes) : folder.Path() / "absent.dat";
        {
            TLoadedSignatures signatures;
            ExpectFailure(signatures.Load(path), c.load, path);
            EXPECT_EQ(SignatureTable != nullptr, !c.load.has_value());
        }
        EXPECT_EQ(SignatureTable, nullptr) << "released on leaving";
        TLoadedSignatures signatures;
        ExpectFailure(signatures.LoadForScan(path), c.scan, path);
    }
}

}  // namespace
