#include "sfdat_scan_pool.h"

#include <utility>

namespace {

// Files pending per thread: enough that a thread finds its next file at once, and that
// the thread printing sleeps once for many files. Each wake-up of a sleeping thread
// costs tens of microseconds on a virtual machine; once per file, that was a fifth of
// the scan's time on two cores.
constexpr std::size_t kPendingPerThread = 16;

}  // namespace

TScanPool::TScanPool(unsigned threads, const TFileScanMaker& makeScan, TOutcomeReport report)
    : report_(std::move(report)), limit_(kPendingPerThread * threads) {
    threads_.reserve(threads);
    try {
        for (unsigned i = 0; i < threads; ++i) {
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
        WaitForReady(lock);
    }
    TSlot& slot = window_.emplace_back();
    slot.path = path;
    if (!reason.empty()) {
        slot.outcome.failure = reason;
        slot.done = true;  // nothing for a thread to do
        return;
    }
    lock.unlock();
    workReady_.notify_one();
}

void TScanPool::Finish() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ReportReady(lock);
        if (window_.empty()) {
            return;
        }
        WaitForReady(lock);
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

// Half a window's worth of answers ready at its front, or all that are pending: the
// reporter sleeps until then, so that it is woken once per batch, not once per file.
bool TScanPool::EnoughReady() const {
    std::size_t ready = 0;
    while (ready < window_.size() && window_[ready].done) {
        ++ready;
    }
    return ready == window_.size() || ready >= limit_ / 2;
}

void TScanPool::WaitForReady(std::unique_lock<std::mutex>& lock) {
    reporterWaiting_ = true;
    slotDone_.wait(lock, [this] { return EnoughReady(); });
    reporterWaiting_ = false;
}

// Takes the next slot in the walk's order; one that came with its reason is only
// passed over. A slot stays in window_ until done, so its reference holds meanwhile.
void TScanPool::Work(const TFileScan& scan) {
    std::unique_lock lock(mutex_);
    for (;;) {
        while (taken_ < window_.size() && window_[taken_].done) {
            ++taken_;
        }
        if (taken_ < window_.size()) {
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
        } else if (closing_) {
            return;
        } else {
            workReady_.wait(lock);
        }
    }
}
