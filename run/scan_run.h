// One detection or cleaning run, free of windows: load the signatures, obtain the
// working buffer, walk the folders with ScanSweep, release both, tell the verdict.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "run_plan.h"
#include "sweep.h"

// What a run needs of the scanning engine. A test puts a fake in its place.
class TScanEngine {
  public:
    virtual ~TScanEngine() = default;
    // Loads the signature table: the number of signatures loaded, or nullopt when
    // the file could not be loaded. May throw (a malformed pattern), leaving no table.
    virtual std::optional<std::size_t> Load() = 0;
    // Releases the table; nothing when none is loaded.
    virtual void Free() = 0;
    // Obtains the working buffer; throws std::bad_alloc when it cannot.
    virtual void ObtainBuffer() = 0;
    virtual void ReleaseBuffer() = 0;
    // ScanFile with the working buffer, through the file as it was opened at `path`.
    virtual bool Scan(TOpenedFile& file, const std::wstring& path, TVirusInfo& info) = 0;
};

// The engine itself: the process-wide SignatureTable, read from `signatureFile`, and
// a working buffer of kFileBufferSize bytes.
class TSignatureEngine : public TScanEngine {
  public:
    explicit TSignatureEngine(std::filesystem::path signatureFile) : file_(std::move(signatureFile)) {}
    std::optional<std::size_t> Load() override;
    void Free() override;
    void ObtainBuffer() override;
    void ReleaseBuffer() override;
    bool Scan(TOpenedFile& file, const std::wstring& path, TVirusInfo& info) override;

  private:
    std::filesystem::path file_;
    std::optional<TFileBuffer> buffer_;
};

// The signature file beside a program: its path up to the last backslash or colon,
// a backslash if that does not end in one, then "sf.dat".
std::wstring SignatureFilePath(const std::wstring& programPath);

// Performs the run `plan` says, telling `report` and, when there is one, showing
// `progress` (ScanSweep); when another run is going on in the process (this one was
// started from a message it let through), does nothing at all. When the signatures
// cannot be loaded or hold none, the report is told so (SignaturesNotLoaded) and
// nothing else changes. Otherwise the folders are walked, with the plan's addition at
// each hit, and the report told the walk's counts (Finished). The table and the buffer
// are released exactly once, before Finished, also when an error ends the run (it is
// passed on, and Finished is not told). The folders in `more` are walked after the four.
// Returns what the walk counted; nullopt when nothing was walked.
std::optional<TSweepTally> PerformRun(const TRunPlan& plan, TRunReport& report, TRunProgress* progress,
                                      TFolderSource& folders, TScanEngine& engine,
                                      std::span<const TMoreFolder> more = {});
