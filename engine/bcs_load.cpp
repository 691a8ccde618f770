#include "bcs_file.h"
#include "bcs_scan.h"
#include "bcs_search.h"

std::unique_ptr<TSignatureTable> SignatureTable;
std::size_t SignatureCount = 0;

TSignatureTable::TSignatureTable() = default;
TSignatureTable::~TSignatureTable() = default;

namespace {

// Fills `record` as far as the file allows; `got` is short only at the end.
int ReadRecord(TReadOnlyFile& file, TSignatureRecord& record, std::size_t& got) {
    got = 0;
    while (got < record.size()) {
        std::size_t arrived = 0;
        if (const int error = file.Read(record.data() + got, record.size() - got, arrived); error != 0) {
            return error;
        }
        if (arrived == 0) {
            break;
        }
        got += arrived;
    }
    return 0;
}

}  // namespace

bool LoadSignatures(const std::filesystem::path& path) {
    TLoadFailure ignored;
    return LoadSignatures(path, ignored);
}

bool LoadSignatures(const std::filesystem::path& path, TLoadFailure& failure) {
    FreeSignatures();
    SignatureCount = 0;
    failure = TLoadFailure::Open;
    TReadOnlyFile file;
    if (!file.Open(path)) {
        return false;
    }
    failure = TLoadFailure::Read;
    auto table = std::make_unique<TSignatureTable>();
    TSignatureRecord record{};
    std::size_t got = 0;
    // The header carries nothing we use. A file shorter than one record ends
    // there and holds no signature.
    if (ReadRecord(file, record, got) != 0) {
        return false;
    }
    bool atEnd = got < record.size();
    while (!atEnd) {
        if (ReadRecord(file, record, got) != 0) {
            return false;
        }
        atEnd = got == 0;
        if (!atEnd && got < record.size()) {
            failure = TLoadFailure::CutRecord;
            return false;
        }
        if (!atEnd && table->Entries.size() == kMaxSignatureRecords) {
            failure = TLoadFailure::TooManyRecords;
            return false;
        }
        if (!atEnd) {
            ++SignatureCount;
            table->Entries.push_back(DecodeRecord(record));
        }
    }
    table->Search = std::make_unique<TPatternSearch>(table->Entries);
    SignatureTable = std::move(table);
    failure = TLoadFailure::None;
    return true;
}

void FreeSignatures() {
    SignatureTable.reset();
}
