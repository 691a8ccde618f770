#include "sfdat_scan_pool.h"

#include <algorithm>
#include <utility>

namespace {

// Files pending per thread: enough that the helpers go on while the walking thread
// scans a large file itself (it adds no file meanwhile), and that a thread that waits
// is woken once for many files. Each wake-up of a sleeping thread costs tens of
// microseconds on a virtual machine; once per file, that was a fifth of the scan's time
// on two cores. A pending file costs its name and its answer, never a block.
constexpr std::size_t kPendingPerThread = 256;
// Files that wait for a thread before a sleeping helper is woken for them, and answers
// ready before the sleeping reporter is.
constexpr std::size_t kWakeBatch = 16;
constexpr std::size_t kReportBatch = 64;

}  // namespace

TScanPool::TScanPool(unsigned threads, const TFileScanMaker& makeScan, TOutcomeReport report)
    : report_(std::move(report)), limit_(kPendingPerThread * threads), ownScan_(makeScan()) {
    threads_.reserve(threads);
    try {
        for (unsigned i = 1; i < threads; ++i) {
            threads_.emplace_back([this, scan = makeScan()] { Work(scan); });
        }
    } catch (...) {
        Stop();
        throw;
    }
}

TScanPool::~TScanPool() {
    Stop();
}

void TScanPool::Stop() {
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    workReady_.notify_all();
    for (std::thread& thread : threads_) {
        if (thread.joinable()) {
            thread.join();
        }
    }
}

void TScanPool::Add(const std::filesystem::path& path, std::string_view reason) {
    std::unique_lock lock(mutex_);
    for (;;) {
        ReportReady(lock);
        if (window_.size() < limit_) {
            break;
        }
        ScanOrWait(lock);
    }
    TSlot& slot = window_.emplace_back();
    slot.path = path;
    if (!reason.empty()) {
        slot.outcome.failure = reason;
        slot.done = true;  // nothing for a thread to do
        return;
    }
    const bool batchReady = window_.size() - taken_ >= kWakeBatch;
    lock.unlock();
    if (batchReady) {
        workReady_.notify_one();
    }
}

void TScanPool::Finish() {
    std::unique_lock lock(mutex_);
    walked_ = true;
    workReady_.notify_all();
    for (;;) {
        ReportReady(lock);
        if (window_.empty()) {
            return;
        }
        ScanOrWait(lock);
    }
}

void TScanPool::ReportReady(std::unique_lock<std::mutex>& lock) {
    while (!window_.empty() && window_.front().done) {
        TSlot slot = std::move(window_.front());
        window_.pop_front();
        if (taken_ > 0) {
            --taken_;
        }
        lock.unlock();
        if (slot.thrown) {
            std::rethrow_exception(slot.thrown);
        }
        report_(slot.path, slot.outcome);
        lock.lock();
    }
}

// A batch of answers ready at the window's front, or all that are pending: the reporter
// sleeps until then, so that it is woken once per batch, not once per file.
bool TScanPool::EnoughReady() const {
    const std::size_t enough = std::min(window_.size(), kReportBatch);
    std::size_t ready = 0;
    while (ready < enough && window_[ready].done) {
        ++ready;
    }
    return ready == enough;
}

// The calling thread scans the next file when one is left to take, else sleeps until
// enough answers are ready.
void TScanPool::ScanOrWait(std::unique_lock<std::mutex>& lock) {
    if (ScanNext(ownScan_, lock)) {
        return;
    }
    reporterWaiting_ = true;
    slotDone_.wait(lock, [this] { return EnoughReady(); });
    reporterWaiting_ = false;
}

// Takes the next slot in the walk's order and scans it; false when none is left to take.
// One that came with its reason is only passed over. A slot stays in window_ until
// done, so its reference holds while the lock is let go for the scan.
bool TScanPool::ScanNext(const TFileScan& scan, std::unique_lock<std::mutex>& lock) {
    while (taken_ < window_.size() && window_[taken_].done) {
        ++taken_;
    }
    if (taken_ == window_.size()) {
        return false;
    }
    TSlot& slot = window_[taken_++];
    lock.unlock();
    TFileOutcome outcome;
    std::exception_ptr thrown;
    try {
        outcome = scan(slot.path);
    } catch (...) {
        thrown = std::current_exception();
    }
    lock.lock();
    slot.outcome = std::move(outcome);
    slot.thrown = thrown;
    slot.done = true;
    if (reporterWaiting_ && EnoughReady()) {
        slotDone_.notify_one();
    }
    return true;
}

// A helper that finds nothing to take sleeps until a batch of files waits, or the walk
// has ended, so that a walk slower than the scans does not wake it for every file.
void TScanPool::Work(const TFileScan& scan) {
    std::unique_lock lock(mutex_);
    while (!closing_) {
        if (!ScanNext(scan, lock)) {
            workReady_.wait(lock, [this] {
                const std::size_t waiting = window_.size() - taken_;
                return closing_ || waiting >= kWakeBatch || (walked_ && waiting > 0);
            });
        }
    }
}
