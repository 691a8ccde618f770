#pragma once
// A file the tool creates on the volume, never over an entry, removed again unless it is
// kept whole, and the sink that writes bytes into it (quarantine/'s TByteSink).

#include "descriptor_posix.h"
#include "quarantine_writer.h"

#include <span>
#include <string>

// A descriptor's file: every write whole, made to last by fsync.
class TFileSink : public TByteSink {
  public:
    explicit TFileSink(int fd) : fd_(fd) {}
    bool Write(std::span<const std::uint8_t> bytes) override;
    bool Flush() override;

  private:
    int fd_;
};

// A file created under `name` in `folder` (O_CREAT | O_EXCL | O_NOFOLLOW, so never over
// an entry nor through a link), removed again unless Keep.
class TNewFile {
  public:
    TNewFile(int folder, std::string name, int mode = 0600);
    ~TNewFile();
    TNewFile(const TNewFile&) = delete;
    TNewFile& operator=(const TNewFile&) = delete;

    // The descriptor, -1 when the file could not be created (errno says why).
    int Get() const { return file_.Get(); }
    void Keep() { kept_ = true; }
    // Renames the file to `to`, never over an entry; false when that fails. Where the
    // file system does not take RENAME_NOREPLACE (ntfs-3g answers EINVAL), a second name
    // made by linkat, which never replaces either, and the first removed.
    bool RenameTo(const std::string& to);

  private:
    int folder_;
    std::string name_;
    TDescriptor file_;
    bool kept_ = false;
};
