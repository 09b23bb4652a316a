/*
 * Checks how log lines are formatted, captured and traced, and that random draws repeat for a seed
 * and spread evenly enough. A logged line reaches the live captures as text and the trace sink as
 * JSON. The sink and the shared generator belong to the whole process, so a test that sets either
 * one changes it for whatever runs next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/log.h"
#include "engine/services/random.h"
#include "engine/services/trace.h"

namespace {

TEST(Log, LinesCarryPriorityLetterAndTagAndAreTraced) {
    std::vector<std::string> trace;
    engine::Trace::setSink([&](const std::string& l) { trace.push_back(l); });
    engine::LogCapture log;
    engine::log(engine::LogPriority::debug, "main", "hello");
    engine::log(engine::LogPriority::info, "t", "i");
    engine::log(engine::LogPriority::warn, "t", "w");
    engine::log(engine::LogPriority::error, "jni", "say \"no\"");
    // Removed before the checks, because a failed ASSERT returns at once and would leave behind a
    // sink that refers to a dead local vector.
    engine::Trace::setSink(nullptr);
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"D/main: hello", "I/t: i", "W/t: w", "E/jni: say \"no\""}));
    ASSERT_EQ(trace.size(), 4u);
    EXPECT_EQ(trace[0], R"({"t":0.000,"ev":"log","priority":"debug","tag":"main","text":"hello"})");
    EXPECT_EQ(trace[3],
              R"({"t":0.000,"ev":"log","priority":"error","tag":"jni","text":"say \"no\""})");
}

TEST(Log, NestedCapturesBothSeeLines) {
    engine::LogCapture outer;
    {
        engine::LogCapture inner;
        engine::log(engine::LogPriority::warn, "a", "one");
        EXPECT_EQ(inner.lines().size(), 1u);
    }
    engine::log(engine::LogPriority::warn, "a", "two");
    EXPECT_EQ(outer.lines(), (std::vector<std::string>{"W/a: one", "W/a: two"}));
}

TEST(Random, SameSeedSameDrawsAndTheSharedSourceIsOne) {
    auto draws = [](uint32_t seed) {
        engine::Random r(seed);
        std::vector<uint32_t> v;
        for (int i = 0; i < 64; ++i) v.push_back(r.next());
        return v;
    };
    EXPECT_EQ(draws(7), draws(7));
    EXPECT_NE(draws(7), draws(8));
    EXPECT_EQ(&engine::random(), &engine::Random::shared());
    engine::random().setSeed(42);
    uint32_t a = engine::random().next();
    engine::random().setSeed(42);
    EXPECT_EQ(engine::random().next(), a);

    // Both parities and every residue modulo 7 come up (the game's choices).
    engine::Random r(1);
    int odd = 0;
    bool residue[7] = {};
    for (int i = 0; i < 1000; ++i) {
        uint32_t v = r.next();
        odd += v & 1;
        residue[v % 7] = true;
    }
    // About 500 of the 1000 draws should be odd. The seed is fixed, so the count is the same on
    // each run and the bounds cannot fail by chance.
    EXPECT_GT(odd, 400);
    EXPECT_LT(odd, 600);
    for (bool seen : residue) EXPECT_TRUE(seen);
}

}  // namespace
