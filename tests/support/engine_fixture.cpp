/*
 * Gives the engine tests real files to work on: a private folder that cleans up after itself,
 * signature files built in memory, and files that are read-only or held open. Bytes from BytesOf
 * or SignatureFile can be passed to TTempFolder::Write, which returns the path for the other
 * helpers. Cleanup rests on destructors, so a TFileHolder should be declared after the folder it
 * works in: it then closes its handle before the folder is deleted.
 */
#include "engine_fixture.h"

#include <atomic>
#include <fstream>
#include <random>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

TTempFolder::TTempFolder() {
    static std::atomic<unsigned> serial{0};
    std::random_device random;
    // The random number separates test processes running at once; the counter separates folders
    // within one process.
    path_ = fs::temp_directory_path() /
            ("scourwell-engine-" + std::to_string(random()) + "-" + std::to_string(serial++));
    fs::create_directories(path_);
}

TTempFolder::~TTempFolder() {
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(path_, ignored)) {
        // Windows refuses to delete a read-only file, so write permission is given back before
        // remove_all.
        fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ignored);
    }
    fs::remove_all(path_, ignored);
}

fs::path TTempFolder::Write(const std::string& name, const TBytes& bytes) const {
    const fs::path file = path_ / name;
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
    return file;
}

TBytes BytesOf(const std::string& text) {
    return TBytes(text.begin(), text.end());
}

TBytes SignatureFile(const std::vector<std::pair<std::string, std::string>>& signatures) {
    TBytes file;
    const auto append = [&file](const TSignatureRecord& record) {
        file.insert(file.end(), record.begin(), record.end());
    };
    // The header takes the first record, so the signatures start at the second.
    append(EncodeRecord("header", "not a signature: @@"));
    for (const auto& [name, pattern] : signatures) {
        append(EncodeRecord(name, pattern));
    }
    return file;
}

void MakeReadOnly(const fs::path& path, bool readOnly) {
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    readOnly ? fs::perm_options::remove : fs::perm_options::add);
}

#ifdef _WIN32
TFileHolder::TFileHolder(const fs::path& path, bool shareRead) {
    // The handle has write access, so even with shareRead another opener succeeds only if it asks
    // for reading alone and itself shares writing.
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, shareRead ? FILE_SHARE_READ : 0,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A failed open does not throw. It is stored as null, which Holding() reports and the
    // destructor skips.
    handle_ = handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

TFileHolder::~TFileHolder() {
    if (handle_ != nullptr) {
        CloseHandle(handle_);
    }
}
#else
TFileHolder::TFileHolder(const fs::path&, bool) {}
TFileHolder::~TFileHolder() = default;
#endif
