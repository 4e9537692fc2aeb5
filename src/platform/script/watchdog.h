#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <thread>

namespace qnvex {

/// While it lives, calls `bark` from another thread once `busy` has been true for `patience` in all.
class Watchdog {
public:
    Watchdog(const std::atomic<bool>& busy, std::chrono::milliseconds patience, std::function<void()> bark)
        : thread_([&busy, patience, bark = std::move(bark)](std::stop_token stop) mutable {
              constexpr std::chrono::milliseconds tick(10);
              std::mutex mutex;
              std::unique_lock lock(mutex);
              std::condition_variable_any alarm;
              while (!alarm.wait_for(lock, stop, tick, [&] { return stop.stop_requested(); })) {
                  if (busy && (patience -= tick) <= patience.zero())
                      return bark();
              }
          }) {}

private:
    std::jthread thread_;
};

} // namespace qnvex
