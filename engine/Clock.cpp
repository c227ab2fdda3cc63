/*
 * Supplies time and random bits through sources that can be replaced, and derives bounded numbers,
 * fractions and local days from them. Each source has an atomic flag beside its pointer, so the
 * normal path takes no lock. With a replacement installed, a reader copies the pointer under the
 * mutex and calls it after unlocking. Both random helpers draw through randomBits, so one
 * installed source steers them all.
 */
#include "engine/Clock.h"

#include <cmath>
#include <ctime>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <random>

namespace sorimo {

namespace {
// Sources are swapped only by tests, between runs; readers take a copy of the
// shared pointer so a swap never frees a source that is being called.
std::mutex sourceMutex;
std::shared_ptr<std::function<double()>> timeSource;
std::shared_ptr<std::function<std::uint64_t()>> randomSource;
std::atomic<bool> timeInjected{false};
std::atomic<bool> randomInjected{false};
}  // namespace

double currentTime() {
    if (timeInjected.load(std::memory_order_acquire)) {
        std::shared_ptr<std::function<double()>> s;
        {
            std::lock_guard lock(sourceMutex);
            s = timeSource;
        }
        // Called without the mutex, so a source may itself install another without deadlock. The
        // pointer is null if the source was removed after the flag was read; the system clock then
        // answers.
        if (s) return (*s)();
    }
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(now).count();
}

void setTimeSource(std::function<double()> source) {
    std::lock_guard lock(sourceMutex);
    timeSource = source ? std::make_shared<std::function<double()>>(std::move(source)) : nullptr;
    // Stored while the lock is held, so concurrent setters cannot leave the flag and the pointer
    // in disagreement.
    timeInjected.store(timeSource != nullptr, std::memory_order_release);
}

std::uint64_t randomBits() {
    if (randomInjected.load(std::memory_order_acquire)) {
        std::shared_ptr<std::function<std::uint64_t()>> s;
        {
            std::lock_guard lock(sourceMutex);
            s = randomSource;
        }
        if (s) return (*s)();
    }
    // One generator per thread, seeded from the operating system's entropy.
    thread_local std::mt19937_64 engine{[] {
        std::random_device rd;
        std::seed_seq seq{rd(), rd(), rd(), rd(), rd(), rd(), rd(), rd()};
        return std::mt19937_64(seq);
    }()};
    return engine();
}

std::uint64_t randomBelow(std::uint64_t bound) {
    // Avoids a division by zero and draws nothing, since 0 is the only result.
    if (bound <= 1) return 0;
    // Reject the low values that would make the remainder favour small results.
    std::uint64_t threshold = (0 - bound) % bound;
    // For bound 10 the threshold is 2^64 mod 10 = 6, which leaves a multiple of 10 values. An
    // installed source that keeps returning less than the threshold would never leave this loop.
    for (;;) {
        std::uint64_t r = randomBits();
        if (r >= threshold) return r % bound;
    }
}

// Keeps 53 bits, as many as a double holds exactly, so the largest result is 1 - 2^-53. Converting
// all 64 bits could round up to 1.
double randomUnit() { return static_cast<double>(randomBits() >> 11) * 0x1.0p-53; }

void setRandomSource(std::function<std::uint64_t()> source) {
    std::lock_guard lock(sourceMutex);
    randomSource = source ? std::make_shared<std::function<std::uint64_t()>>(std::move(source)) : nullptr;
    randomInjected.store(randomSource != nullptr, std::memory_order_release);
}

std::int64_t localDayOf(double t) {
    const std::time_t secs = static_cast<std::time_t>(std::floor(t));
    std::tm local{};
    localtime_r(&secs, &local);
    std::tm date{};
    date.tm_year = local.tm_year;
    date.tm_mon = local.tm_mon;
    date.tm_mday = local.tm_mday;
    // Reading the local date as UTC gives an exact multiple of 86400. At 01:00 on 2 January 1970
    // in UTC+2, t is 82800 and the result is 1, where t / 86400 would give 0.
    return static_cast<std::int64_t>(timegm(&date) / 86400);
}

double localDayStart(double t) {
    const std::time_t secs = static_cast<std::time_t>(std::floor(t));
    std::tm local{};
    localtime_r(&secs, &local);
    local.tm_hour = local.tm_min = local.tm_sec = 0;
    // Summer time may have begun or ended since midnight; keeping the flag of t could shift the
    // result by the change.
    local.tm_isdst = -1;
    return static_cast<double>(std::mktime(&local));
}

}  // namespace sorimo
