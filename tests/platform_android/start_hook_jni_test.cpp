// The native start hook and Bannerly against a real JVM created in this
// process, with a stand-in SDK class at Bannerly's class path.
#include <gtest/gtest.h>
#include <jni.h>

#include <string>

#include "ads/bannerly.h"
#include "app/game_app.h"
#include "engine/core/application.h"
#include "engine/services/java_bridge.h"
#include "engine/services/log.h"
#include "tests/in_process_jvm.h"

// Declared here so the tests can call the hook as a plain function, with no Java code loading a
// library.
extern "C" jint JNI_OnLoad(JavaVM* vm, void* reserved);

namespace {

constexpr const char* kAdBridge = "org/mosaico/ads/AdBridge";

// Runs the hook against the one JVM the process can have. SetUp does not hand that JVM to
// JniHelper; the hook does, so a test must call JNI_OnLoad before it uses env(), takeCalls() or
// answerHeight().
class StartHookJni : public ::testing::Test {
  protected:
    void SetUp() override {
        vm_ = inProcessJvm(MOSAICO_AD_BRIDGE_CLASSPATH);
        ASSERT_NE(vm_, nullptr) << "could not start a JVM";
    }
    void TearDown() override {
        // Only the helper's pointer is cleared. The JVM lives on for the next test, since a
        // process cannot create a second one.
        engine::JniHelper::setJavaVM(nullptr);
        applicationOwner().reset();
    }

    JNIEnv* env() { return engine::JniHelper::getEnv(); }

    std::string takeCalls() {
        jclass cls = env()->FindClass(kAdBridge);
        auto s = static_cast<jstring>(env()->CallStaticObjectMethod(
            cls, env()->GetStaticMethodID(cls, "takeCalls", "()Ljava/lang/String;")));
        std::string out = engine::JniHelper::jstring2string(env(), s);
        // Local references are normally freed on return to Java, but this code was not called from
        // Java, so they are deleted by hand.
        env()->DeleteLocalRef(s);
        env()->DeleteLocalRef(cls);
        return out;
    }

    void answerHeight(const char* text) {
        jclass cls = env()->FindClass(kAdBridge);
        jstring s = text ? env()->NewStringUTF(text) : nullptr;
        env()->CallStaticVoidMethod(
            cls, env()->GetStaticMethodID(cls, "answerHeight", "(Ljava/lang/String;)V"), s);
        if (s) env()->DeleteLocalRef(s);
        env()->DeleteLocalRef(cls);
    }

    JavaVM* vm_ = nullptr;
};

TEST_F(StartHookJni, HookLogsItsNameSetsTheVmAndKeepsExactlyOneGameApp) {
    engine::LogCapture log;
    EXPECT_EQ(JNI_OnLoad(vm_, nullptr), JNI_VERSION_1_6);
    EXPECT_EQ(engine::JniHelper::getJavaVM(), vm_);
    ASSERT_EQ(log.count("D/main: JNI_OnLoad"), 1u);
    GameApp* first = applicationOwner().get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(engine::Application::getInstance(), first);

    // A second load in the same process replaces the object; the owner
    // holds only the new one and the application instance follows it.
    EXPECT_EQ(JNI_OnLoad(vm_, nullptr), JNI_VERSION_1_6);
    ASSERT_NE(applicationOwner().get(), nullptr);
    // Compared with the owner and not with the first pointer, because the new object may get the
    // old one's address.
    EXPECT_EQ(engine::Application::getInstance(), applicationOwner().get());
    EXPECT_EQ(log.count("D/main: JNI_OnLoad"), 2u);
}

TEST_F(StartHookJni, BannerlyReachesTheSdkClassThroughRealJni) {
    JNI_OnLoad(vm_, nullptr);
    // Discards calls recorded earlier in the shared JVM, so the list checked below holds just this
    // test's.
    takeCalls();
    Bannerly::showBannerAdsTop();
    Bannerly::hideBannerAds();
    Bannerly::showRectangleBanner(Bannerly::rectangleBannerCentre);
    Bannerly::hideRectangleBanner();
    Bannerly::showInterstitialAds();
    Bannerly::showMoreApps();
    Bannerly::showBannerAdsBottom();
    EXPECT_EQ(takeCalls(),
              "bannerAdTop;hideBanner;showRectangleBanner(1);rectangleBannerHide;"
              "interstitialAd;moreApps;bannerAdBottom;");

    // Covers leading space, trailing letters, a sign, text without a number, a Java null and a
    // value beyond int, which ends at the largest int.
    const struct {
        const char* answer;
        int height;
    } cases[] = {{"150", 150},
                 {" 42abc", 42},
                 {"-7", -7},
                 {"", 0},
                 {"abc", 0},
                 {nullptr, 0},
                 {"99999999999", 2147483647}};
    for (const auto& c : cases) {
        answerHeight(c.answer);
        EXPECT_EQ(Bannerly::getBannerHeight(), c.height) << (c.answer ? c.answer : "null");
    }
    // Seven readings of 13 characters each make 91, so every reading asks the SDK once and no
    // height is cached.
    EXPECT_EQ(takeCalls().size(), std::string("bannerHeight;").size() * std::size(cases));
}

}  // namespace
