#include "distributions/parallel_items.h"

#include <sched.h>

#include <atomic>
#include <cfenv>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace regwfq::distributions {

namespace {

constexpr int kFaults = FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO;

struct Job {
  int n = 0;
  const std::function<void(int)>* item = nullptr;
  std::atomic<int> next{0};
  std::atomic<bool> stop{false};
  std::fenv_t env{};
  // Written by the helper, read by the caller after Wait().
  int helperItems = 0;
  int helperFaults = 0;
  std::exception_ptr helperError;
};

// Takes items until none is left or the job is stopped.
void TakeItems(Job& job, int* taken, const std::function<void()>* before) {
  for (;;) {
    if (job.stop.load(std::memory_order_relaxed)) return;
    const int i = job.next.fetch_add(1, std::memory_order_relaxed);
    if (i >= job.n) return;
    if (before != nullptr) (*before)();
    (*job.item)(i);
    ++*taken;
  }
}

// One thread, started on first use and kept for the life of the process.
class Helper {
 public:
  static Helper& Instance() {
    static Helper helper;
    return helper;
  }

  // Hands the job over unless the helper is already busy with another.
  bool Start(Job* job) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (busy_) return false;
      busy_ = true;
      pending_ = job;
      finished_ = nullptr;
    }
    wake_.notify_one();
    return true;
  }

  void Wait(Job* job) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (pending_ == job) {  // not picked up yet: the caller has done every item alone
      pending_ = nullptr;
      busy_ = false;
      return;
    }
    done_.wait(lock, [&] { return finished_ == job; });
    finished_ = nullptr;
    busy_ = false;
  }

  ~Helper() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }

 private:
  Helper() : thread_([this] { Run(); }) {}

  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return quit_ || pending_ != nullptr; });
      if (quit_) return;
      Job* job = pending_;
      pending_ = nullptr;
      lock.unlock();
      std::fesetenv(&job->env);
      std::feclearexcept(kFaults);
      try {
        TakeItems(*job, &job->helperItems, nullptr);
      } catch (...) {
        job->helperError = std::current_exception();
        job->stop = true;
      }
      job->helperFaults = std::fetestexcept(kFaults);
      std::feclearexcept(kFaults);
      lock.lock();
      finished_ = job;
      done_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  bool busy_ = false;
  bool quit_ = false;
  Job* pending_ = nullptr;
  Job* finished_ = nullptr;
  std::thread thread_;  // last: starts once the members above exist
};

// Whether this process may run on more than one CPU. Pinned to one (taskset, a container of one
// CPU), a helper thread would only take turns with the caller on it and add the switches.
bool SeveralCpus() {
  static const bool several = [] {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set) > 1;
    return std::thread::hardware_concurrency() != 1;
  }();
  return several;
}

}  // namespace

int ParallelItems(int n, const std::function<void(int)>& item,
                  const std::function<void()>& beforeOwnItem) {
  if (n <= 0) return 0;
  Job job;
  job.n = n;
  job.item = &item;
  std::fegetenv(&job.env);
  Helper* helper = nullptr;
  if (n > 1 && SeveralCpus()) {
    try {
      helper = &Helper::Instance();
    } catch (const std::system_error&) {
      // No thread to be had: every item runs here.
    }
    if (helper != nullptr && !helper->Start(&job)) helper = nullptr;
  }
  int own = 0;
  std::exception_ptr ownError;
  try {
    TakeItems(job, &own, &beforeOwnItem);
  } catch (...) {
    ownError = std::current_exception();
    job.stop = true;
  }
  if (helper != nullptr) helper->Wait(&job);
  if (ownError) std::rethrow_exception(ownError);
  if (job.helperError) std::rethrow_exception(job.helperError);
  if (job.helperFaults != 0) std::feraiseexcept(job.helperFaults);
  return job.helperItems;
}

}  // namespace regwfq::distributions
