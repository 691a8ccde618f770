#include "scan_run.h"

#include <atomic>
#include <utility>

#include "windows_path.h"

namespace {

// One run at a time in the process. The signature table and the working buffer are the
// process's, and a run lets window messages through as it goes: a run started from one
// of them would load and free the table under the run already going.
class TRunGuard {
  public:
    TRunGuard() : held_(!running_.exchange(true)) {}
    ~TRunGuard() {
        if (held_) {
            running_.store(false);
        }
    }
    TRunGuard(const TRunGuard&) = delete;
    TRunGuard& operator=(const TRunGuard&) = delete;

    // False when another run was going on: this one must not start.
    bool Held() const { return held_; }

  private:
    static inline std::atomic<bool> running_{false};
    bool held_;
};

// The run's hold on the signature table and the working buffer: each released
// exactly once, by Release or, when an error leaves the run, by the destructor.
class TEngineSession {
  public:
    explicit TEngineSession(TScanEngine& engine) : engine_(engine) {}
    ~TEngineSession() { Release(); }
    TEngineSession(const TEngineSession&) = delete;
    TEngineSession& operator=(const TEngineSession&) = delete;

    void ObtainBuffer() {
        engine_.ObtainBuffer();
        holdsBuffer_ = true;
    }
    void Release() {
        if (holdsBuffer_) {
            holdsBuffer_ = false;
            engine_.ReleaseBuffer();
        }
        if (!freed_) {
            freed_ = true;
            engine_.Free();
        }
    }

  private:
    TScanEngine& engine_;
    bool holdsBuffer_ = false;
    bool freed_ = false;
};

}  // namespace

std::optional<std::size_t> TSignatureEngine::Load() {
    if (!LoadSignatures(file_)) {
        return std::nullopt;
    }
    return SignatureCount;
}

void TSignatureEngine::Free() {
    FreeSignatures();
}

void TSignatureEngine::ObtainBuffer() {
    buffer_.emplace(AllocateFileBuffer());
}

void TSignatureEngine::ReleaseBuffer() {
    buffer_.reset();
}

bool TSignatureEngine::Scan(TOpenedFile& file, const std::wstring&, TVirusInfo& info) {
    return ScanFile(file.Contents(), *buffer_, info);
}

std::wstring SignatureFilePath(const std::wstring& programPath) {
    const size_t last = programPath.find_last_of(L"\\:");
    std::wstring folder = last == std::wstring::npos ? L"" : programPath.substr(0, last + 1);
    return WithBackslash(std::move(folder)) + L"sf.dat";
}

std::optional<TSweepTally> PerformRun(const TRunPlan& plan, TRunReport& report, TRunProgress* progress,
                                      TFolderSource& folders, TScanEngine& engine,
                                      std::span<const TMoreFolder> more) {
    const TRunGuard guard;
    if (!guard.Held()) {
        return std::nullopt;
    }
    const TRunKind kind = plan.Kind();
    TEngineSession session(engine);
    const std::optional<std::size_t> loaded = engine.Load();
    if (!loaded || *loaded == 0) {
        session.Release();
        report.SignaturesNotLoaded(kind);
        return std::nullopt;
    }
    session.ObtainBuffer();
    const TSweepTally tally = ScanSweep(
        report, progress, folders,
        [&](TOpenedFile& file, const std::wstring& path, TVirusInfo& info) {
            return engine.Scan(file, path, info);
        },
        plan.HitAddition(report), more, kind == TRunKind::Cleaning ? TOpenFor::Erasing : TOpenFor::Reading);
    session.Release();
    report.Finished(kind, tally);
    return tally;
}
