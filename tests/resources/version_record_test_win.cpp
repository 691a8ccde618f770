// The version record as Windows reads it from the executable's file.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// The record of this very executable, which carries the program's resources.
std::vector<BYTE> ReadOwnVersionRecord() {
    std::wstring path(MAX_PATH, L'\0');
    // The call returns the length without the terminating zero, so the string is cut to the path
    // itself.
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    DWORD ignored = 0xdeadbeef;
    std::vector<BYTE> record(GetFileVersionInfoSizeW(path.c_str(), &ignored));
    // A size of 0 means no record and leaves the vector empty. A failed read clears it too, so
    // empty is the single sign of failure that SetUp looks for.
    if (record.empty() ||
        !GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(record.size()), record.data())) {
        record.clear();
    }
    return record;
}

class VersionRecord : public testing::Test {
  protected:
    // A fatal failure in SetUp keeps the test body from running, so the queries can count on a
    // filled record.
    void SetUp() override { ASSERT_FALSE(record_.empty()) << "no version record, error " << GetLastError(); }

    // The bytes under `subBlock`, or nothing when the record has no such entry.
    std::optional<std::vector<BYTE>> Query(const std::wstring& subBlock) {
        UINT length = 0xdeadbeef;
        const auto* bytes = static_cast<const BYTE*>(Find(subBlock, &length));
        if (bytes == nullptr) {
            return std::nullopt;
        }
        // For binary entries the length is in bytes, and the copy no longer depends on record_.
        return std::vector<BYTE>(bytes, bytes + length);
    }

    // A French text entry, up to its terminating zero.
    std::optional<std::wstring> Text(const wchar_t* key) {
        // The length is asked for but not used: for text it counts characters, and the terminating
        // zero marks the end instead.
        UINT length = 0xdeadbeef;
        // The table's name joins language 040C and code page 04E4 in hex; 0x04E4 is 1252, the same
        // pair the translation test reads as numbers.
        const void* text = Find(std::wstring(L"\\StringFileInfo\\040C04E4\\") + key, &length);
        if (text == nullptr) {
            return std::nullopt;
        }
        return std::wstring(static_cast<const wchar_t*>(text));
    }

  private:
    // The pointer leads into record_ itself, so it holds only while that vector is alive and
    // unchanged.
    const void* Find(const std::wstring& subBlock, UINT* length) {
        void* value = nullptr;
        if (!VerQueryValueW(record_.data(), subBlock.c_str(), &value, length)) {
            return nullptr;
        }
        return value;
    }

    // Read anew for each test, since the framework builds a fresh fixture object every time.
    std::vector<BYTE> record_ = ReadOwnVersionRecord();
};

TEST_F(VersionRecord, TextsReadBack) {
    // Most entries are fixed to the letter; the company and legal ones need only name the
    // maker and its product.
    enum class Match { kWhole, kNamed };
    struct Case {
        const wchar_t* key;
        const wchar_t* text;
        Match match;
    };
    constexpr Case kCases[] = {
        {L"FileVersion", L"1.0.0.0", Match::kWhole},
        {L"ProductVersion", L"1.0.0", Match::kWhole},
        {L"FileDescription", L"Brindlecove Blackmal Cleaner", Match::kWhole},
        {L"Comments", L"Utilitaire de désinfection Virus Blackmal", Match::kWhole},
        {L"InternalName", L"", Match::kWhole},
        {L"OriginalFilename", L"", Match::kWhole},
        {L"ProductName", L"", Match::kWhole},
        {L"CompanyName", L"Brindlecove", Match::kNamed},
        {L"LegalCopyright", L"Brindlecove", Match::kNamed},
        {L"LegalTrademarks", L"Brindlecove Pro", Match::kNamed},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.key);
        const std::optional<std::wstring> text = Text(c.key);
        // An absent entry differs from an empty one: InternalName must exist and hold "". The loop
        // goes on, so one missing entry does not hide faults in the rest.
        if (!text.has_value()) {
            ADD_FAILURE() << "no such entry";
            continue;
        }
        if (c.match == Match::kWhole) {
            EXPECT_EQ(*text, c.text);
        } else {
            // The name may stand anywhere in the text, so the wording around it can change without
            // breaking the test.
            EXPECT_NE(text->find(c.text), std::wstring::npos) << "in " << *text;
        }
    }
}

TEST_F(VersionRecord, IsFrenchInCodePage1252) {
    const std::optional<std::vector<BYTE>> translation = Query(L"\\VarFileInfo\\Translation");
    ASSERT_TRUE(translation.has_value());
    // Exactly one pair of language and code page, 4 bytes; a second translation would make it 8.
    ASSERT_EQ(translation->size(), 2 * sizeof(WORD));
    // Filled with other values first, so the checks below cannot pass by chance.
    WORD pair[2] = {0xdead, 0xbeef};
    std::memcpy(pair, translation->data(), sizeof pair);
    EXPECT_EQ(pair[0], 0x040C);
    EXPECT_EQ(pair[1], 1252);
}

TEST_F(VersionRecord, FileAndProductNumbersAre1000) {
    // A lone backslash asks for the fixed, language-free part of the record.
    const std::optional<std::vector<BYTE>> fixed = Query(L"\\");
    ASSERT_TRUE(fixed.has_value());
    ASSERT_EQ(fixed->size(), sizeof(VS_FIXEDFILEINFO));
    VS_FIXEDFILEINFO info{};
    std::memcpy(&info, fixed->data(), sizeof info);
    EXPECT_EQ(info.dwSignature, 0xFEEF04BDu);
    // MAKELONG takes the low word first: (0, 1) is 0x00010000, version 1 in the high word and 0 in
    // the low. The LS half holds the last two numbers, both 0 here.
    EXPECT_EQ(info.dwFileVersionMS, MAKELONG(0, 1));
    EXPECT_EQ(info.dwFileVersionLS, 0u);
    EXPECT_EQ(info.dwProductVersionMS, MAKELONG(0, 1));
    EXPECT_EQ(info.dwProductVersionLS, 0u);
    EXPECT_EQ(info.dwFileType, static_cast<DWORD>(VFT_APP));
}

}  // namespace
