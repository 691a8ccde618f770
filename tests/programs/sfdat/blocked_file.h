#pragma once
// A path that exists but whose bytes sfdat cannot read while this object lives.
// On Windows: a real file held open by this process without any sharing. Elsewhere:
// a named pipe, which is no regular file (root reads past any permission bits, so
// those cannot stand in).

#include <cstdint>
#include <filesystem>

class TBlockedFile {
  public:
    explicit TBlockedFile(const std::filesystem::path& path);
    ~TBlockedFile();
    TBlockedFile(const TBlockedFile&) = delete;
    TBlockedFile& operator=(const TBlockedFile&) = delete;

  private:
    std::intptr_t handle_ = -1;
};
