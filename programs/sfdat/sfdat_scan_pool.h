#pragma once
// sfdat scan -p N: files scanned on N threads, each with its own TFileScanner (one
// block of memory per thread), their answers handed back in the order the walk gave
// the files. The thread that walks and prints is one of the N: it scans the next file
// itself whenever it would otherwise wait, so that N threads share N cores. A bounded
// number of files per thread lie between the walk and the printing, so the memory held
// does not grow with the number or the size of the files.

#include "bcs_signatures.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// What became of one file: `failure` empty when it was read, `info` then its answer.
struct TFileOutcome {
    std::string failure;
    TVirusInfo info;
};

// Scans one file on the calling thread; one per thread, never shared.
using TFileScan = std::function<TFileOutcome(const std::filesystem::path&)>;
// Makes a thread's TFileScan.
using TFileScanMaker = std::function<TFileScan()>;
// Receives each file's outcome, on the thread that calls Add and Finish, in their order.
using TOutcomeReport = std::function<void(const std::filesystem::path&, const TFileOutcome&)>;

class TScanPool {
  public:
    TScanPool(unsigned threads, const TFileScanMaker& makeScan, TOutcomeReport report);
    ~TScanPool();
    TScanPool(const TScanPool&) = delete;
    TScanPool& operator=(const TScanPool&) = delete;

    // One file to scan, or with a `reason` one that is not scanned but reported with it.
    // Reports the outcomes that are ready in order; waits while too many are pending.
    void Add(const std::filesystem::path& path, std::string_view reason);
    // Waits for every file and reports the rest. Rethrows what a scan threw.
    void Finish();

  private:
    struct TSlot {
        std::filesystem::path path;
        TFileOutcome outcome;
        bool done = false;
        std::exception_ptr thrown;
    };

    void Work(const TFileScan& scan);
    bool ScanNext(const TFileScan& scan, std::unique_lock<std::mutex>& lock);
    // Hands the finished slots at the front to `report_`, without the lock held.
    void ReportReady(std::unique_lock<std::mutex>& lock);
    void Stop();
    bool EnoughReady() const;
    void ScanOrWait(std::unique_lock<std::mutex>& lock);

    TOutcomeReport report_;
    std::size_t limit_;
    std::mutex mutex_;
    std::condition_variable workReady_;
    std::condition_variable slotDone_;
    std::deque<TSlot> window_;  // in the walk's order
    std::size_t taken_ = 0;     // slots of window_ handed to a thread
    bool closing_ = false;
    bool walked_ = false;  // Finish called: every file has been added
    bool reporterWaiting_ = false;
    TFileScan ownScan_;  // the calling thread's, used while it would otherwise wait
    std::vector<std::thread> threads_;
};
