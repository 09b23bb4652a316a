// The simulated Java side of the bridge (the real side is jni_bridge_test.cpp).
#include "engine/services/java_bridge.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/services/log.h"
#include "engine/services/trace.h"

using engine::JniHelper;
using engine::JniMethodInfo;

namespace {

constexpr const char* kSdk = "org/example/ads/Bridge";

// The registry of simulated methods and the trace sink are reached through static calls and
// outlive a test, so both are reset before and after each one. Tests define methods with
// simulated(), then look them up and call them through JniHelper.
class SimulatedBridge : public ::testing::Test {
  protected:
    void SetUp() override {
        // Without a VM getEnv() returns null and lookups are answered from what simulated() holds.
        JniHelper::setJavaVM(nullptr);
        JniHelper::simulated().clear();
        engine::Trace::setSink([this](const std::string& l) { trace_.push_back(l); });
    }
    void TearDown() override {
        // The sink's lambda holds `this`, so it has to go before the fixture is destroyed; a later
        // event would otherwise write to a dead trace_.
        engine::Trace::setSink(nullptr);
        JniHelper::simulated().clear();
    }
    std::vector<std::string> trace_;
};

TEST_F(SimulatedBridge, WithNothingRegisteredEveryLookupFailsWithOneErrorLine) {
    engine::LogCapture log;
    JniMethodInfo info;
    EXPECT_FALSE(
        JniHelper::getStaticMethodInfo(info, kSdk, "bannerHeight", "()Ljava/lang/String;"));
    EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, kSdk, "bannerAdTop", "()V"));
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[1],
              "E/jni: no static method bannerAdTop()V in class " + std::string(kSdk));
    EXPECT_EQ(JniHelper::getEnv(), nullptr);
    // A log event, then the java event, for each lookup.
    ASSERT_EQ(trace_.size(), 4u);
    // Events 0 and 1 belong to the first lookup, 2 and 3 to the second, so index 1 is the java
    // event for bannerHeight.
    EXPECT_NE(
        trace_[1].find(
            R"("ev":"java","method":"bannerHeight","signature":"()Ljava/lang/String;","found":false})"),
        std::string::npos)
        << trace_[1];
}

TEST_F(SimulatedBridge, RegisteredMethodsAnswerAndAreTraced) {
    std::vector<std::string> calls;
    // The null and the empty answer both reach the caller as ""; only the trace tells them apart,
    // as `null` and `""`.
    std::vector<std::optional<std::string>> answers = {"150", std::nullopt, ""};
    // Advances once per bannerHeight call. There are three answers, so a fourth call would read
    // past the end of the vector.
    size_t next = 0;
    auto& java = JniHelper::simulated();
    java.defineVoid(kSdk, "bannerAdTop", [&] { calls.push_back("top"); });
    java.defineVoidInt(kSdk, "showRectangleBanner",
                       [&](int p) { calls.push_back("rect " + std::to_string(p)); });
    java.defineString(kSdk, "bannerHeight", [&] { return answers[next++]; });

    JniMethodInfo info;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, kSdk, "bannerAdTop", "()V"));
    JniHelper::callStaticVoidMethod(info);
    JniHelper::deleteClassRef(info);
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, kSdk, "showRectangleBanner", "(I)V"));
    JniHelper::callStaticVoidMethod(info, 1);
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, kSdk, "bannerHeight", "()Ljava/lang/String;"));
    EXPECT_EQ(JniHelper::callStaticStringMethod(info), "150");
    EXPECT_EQ(JniHelper::callStaticStringMethod(info), "");  // null
    EXPECT_EQ(JniHelper::callStaticStringMethod(info), "");
    EXPECT_EQ(calls, (std::vector<std::string>{"top", "rect 1"}));

    // Drops whatever precedes "ev", so the comparisons hold whatever the line starts with. A line
    // without "ev" makes substr throw, which fails the test.
    auto tail = [](const std::string& l) { return l.substr(l.find("\"ev\"")); };
    // Successful lookups add no event of their own: three lookups and five calls leave five
    // events.
    ASSERT_EQ(trace_.size(), 5u);
    EXPECT_EQ(tail(trace_[0]),
              R"("ev":"java","method":"bannerAdTop","signature":"()V","found":true})");
    EXPECT_EQ(
        tail(trace_[1]),
        R"("ev":"java","method":"showRectangleBanner","signature":"(I)V","arg":1,"found":true})");
    EXPECT_EQ(
        tail(trace_[2]),
        R"("ev":"java","method":"bannerHeight","signature":"()Ljava/lang/String;","found":true,"result":"150"})");
    EXPECT_NE(trace_[3].find(R"("result":null})"), std::string::npos);
    EXPECT_NE(trace_[4].find(R"("result":""})"), std::string::npos);
}

TEST_F(SimulatedBridge, LookupNeedsTheExactClassNameAndSignature) {
    JniHelper::simulated().defineVoidInt(kSdk, "showRectangleBanner", [](int) {});
    JniMethodInfo info;
    engine::LogCapture log;
    // defineVoidInt registered the method under (I)V, so asking for ()V must miss although class
    // and name match.
    EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, kSdk, "showRectangleBanner", "()V"));
    EXPECT_FALSE(
        JniHelper::getStaticMethodInfo(info, "org/example/Other", "showRectangleBanner", "(I)V"));
    EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, kSdk, "showrectanglebanner", "(I)V"));
    EXPECT_EQ(log.lines().size(), 3u);
    EXPECT_TRUE(JniHelper::getStaticMethodInfo(info, kSdk, "showRectangleBanner", "(I)V"));
    // The lookup that has just succeeded fails after this, which shows that clear() forgets
    // definitions and that no earlier result is reused.
    JniHelper::simulated().clear();
    EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, kSdk, "showRectangleBanner", "(I)V"));
}

}  // namespace
