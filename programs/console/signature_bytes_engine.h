// The console run's scanning engine: its signatures built from the bytes of sf.dat that
// the console read once and hashed, never from the file read again, and held as a value
// of the run's own rather than the process-wide SignatureTable.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "bcs_scan.h"
#include "scan_run.h"

class TSignatureBytesEngine : public TScanEngine {
  public:
    // `bytes` must outlive the engine.
    explicit TSignatureBytesEngine(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::optional<std::size_t> Load() override;
    void Free() override { signatures_.reset(); }
    void ObtainBuffer() override { buffer_.emplace(AllocateFileBuffer()); }
    void ReleaseBuffer() override { buffer_.reset(); }
    bool Scan(TOpenedFile& file, const std::wstring& path, TVirusInfo& info) override;

  private:
    std::span<const std::uint8_t> bytes_;
    std::optional<TSignatures> signatures_;
    std::optional<TFileBuffer> buffer_;
};
