#pragma once

#include <gtest/gtest.h>

#include <deque>

#include "engine/Clock.h"
#include "tests/support/Fixture.h"

namespace sorimo::test {

// Fixes the clock (and optionally the random draws) for one test.
class FixedTime {
public:
    explicit FixedTime(double t) : now(t) {
        setTimeSource([this] { return now; });
    }
    ~FixedTime() { setTimeSource(nullptr); }
    double now;
};

// Replays given 64-bit draws, then falls back to a fixed pattern.
class ScriptedRandom {
public:
    ScriptedRandom() {
        setRandomSource([this] {
            if (draws.empty()) return std::uint64_t{0x9E3779B97F4A7C15ull} * ++counter;
            std::uint64_t v = draws.front();
            draws.pop_front();
            return v;
        });
    }
    ~ScriptedRandom() { setRandomSource(nullptr); }
    // A draw that makes randomUnit() return about `u`.
    static std::uint64_t unit(double u) { return static_cast<std::uint64_t>(u * 0x1.0p53) << 11; }
    std::deque<std::uint64_t> draws;
    std::uint64_t counter = 0;
};

}  // namespace sorimo::test
