// sf.dat as the console cleaner trusts it: held open for the whole run so that nobody
// can change, replace or delete it between the moment its SHA-256 is taken and the
// moment the run has read it, and that SHA-256.
#pragma once

#include <optional>
#include <string>

class THeldSignatureFile {
  public:
    explicit THeldSignatureFile(const std::wstring& path);
    ~THeldSignatureFile();
    THeldSignatureFile(const THeldSignatureFile&) = delete;
    THeldSignatureFile& operator=(const THeldSignatureFile&) = delete;

    // The file's SHA-256 in lower-case hexadecimal; nullopt when it could not be read.
    const std::optional<std::wstring>& Fingerprint() const { return fingerprint_; }
    // The fingerprint, or why there is none, for the journal.
    std::wstring FingerprintText() const;

  private:
    void* handle_;
    std::optional<std::wstring> fingerprint_;
    std::wstring why_;
};
