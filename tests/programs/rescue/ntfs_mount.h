#pragma once
// A real NTFS volume for a test: made by mkntfs in a file and mounted with ntfs-3g in a
// mount namespace of the test process's own, so that no mount outlives it or shows
// outside it.

#include <filesystem>
#include <string>

// Why a test on NTFS cannot run here (no mkntfs or ntfs-3g, no root for a mount
// namespace), or "" once the process has a mount namespace of its own.
std::string NtfsUnavailable();

// The volume made in `image` (16 MiB) and mounted on `at` for the life of this object.
// Unmounting ends ntfs-3g.
class TNtfsMount {
  public:
    TNtfsMount(const std::filesystem::path& image, const std::filesystem::path& at,
               const std::filesystem::path& scratch);
    ~TNtfsMount();
    TNtfsMount(const TNtfsMount&) = delete;
    TNtfsMount& operator=(const TNtfsMount&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Why() const { return why_; }

  private:
    std::filesystem::path at_;
    bool mounted_ = false;
    std::string why_;
};
