#pragma once

#include <cstdint>
#include <functional>

namespace sorimo {

// The current time in seconds since 1970 UTC, with fraction. Reads the system
// clock unless a test installed a source of its own.
double currentTime();
void setTimeSource(std::function<double()> source);  // empty: back to the system clock
// Days since 1970-01-01 of the local calendar date of time `t`: the user's
// own day, in the zone the system is set to.
std::int64_t localDayOf(double t);
// The time the local calendar day of `t` began (its local midnight).
double localDayStart(double t);

// Random choices: the system's random source unless a test installed one.
// randomBits gives 64 uniform bits; the helpers are unbiased.
std::uint64_t randomBits();
std::uint64_t randomBelow(std::uint64_t bound);  // uniform in [0, bound); bound > 0
double randomUnit();                             // uniform in [0, 1)
void setRandomSource(std::function<std::uint64_t()> source);  // empty: back to the system source

}  // namespace sorimo
