// The real JNI side of the Java bridge, against a JVM created in this
// process with the probe class of BannerProbe.java on its class path.
#include <gtest/gtest.h>
#include <jni.h>

#include <string>
#include <vector>

#include "engine/services/java_bridge.h"
#include "engine/services/json.h"
#include "engine/services/log.h"
#include "engine/services/trace.h"
#include "tests/in_process_jvm.h"

using engine::JniHelper;
using engine::JniMethodInfo;

namespace {

constexpr const char* kProbe = "org/mosaico/test/BannerProbe";

// Runs the bridge with a real VM set. Tests act through JniHelper and check the effect by asking
// the probe class directly over JNI, so a fault in the bridge's calls cannot hide itself.
class JniBridge : public ::testing::Test {
  protected:
    void SetUp() override {
        vm_ = inProcessJvm(MOSAICO_PROBE_CLASSPATH);
        ASSERT_NE(vm_, nullptr) << "could not start a JVM";
        JniHelper::setJavaVM(vm_);
        // A JNIEnv belongs to one thread, so env_ may be used only on the thread that ran SetUp.
        env_ = JniHelper::getEnv();
        ASSERT_NE(env_, nullptr);
        engine::Trace::setSink([this](const std::string& line) { trace_.push_back(line); });
        // The probe's static state outlives a test. Emptying its record here lets later
        // comparisons expect exactly the calls of the current test. These direct calls bypass the
        // bridge and leave trace_ empty.
        takeCalls();
        callProbe("forgetHandedOut", "()V");
    }
    void TearDown() override {
        // The sink holds `this` and must not outlive the fixture. Setting the VM to null
        // afterwards leaves no VM behind for the next test.
        engine::Trace::setSink(nullptr);
        JniHelper::setJavaVM(nullptr);
    }

    // Direct JNI helpers for the test's own look at the probe; each releases
    // what it makes.
    jclass probeClass() {
        // FindClass returns a local reference, which the caller of probeClass() has to delete.
        // With no Java frame around the thread, nothing else would release it between calls.
        jclass cls = env_->FindClass(kProbe);
        EXPECT_NE(cls, nullptr);
        return cls;
    }
    void callProbe(const char* name, const char* sig) {
        jclass cls = probeClass();
        env_->CallStaticVoidMethod(cls, env_->GetStaticMethodID(cls, name, sig));
        env_->DeleteLocalRef(cls);
    }
    std::string takeCalls() {
        jclass cls = probeClass();
        auto s = static_cast<jstring>(env_->CallStaticObjectMethod(
            cls, env_->GetStaticMethodID(cls, "takeCalls", "()Ljava/lang/String;")));
        // The text is copied into a std::string before the Java string's reference is deleted.
        std::string out = JniHelper::jstring2string(env_, s);
        env_->DeleteLocalRef(s);
        env_->DeleteLocalRef(cls);
        return out;
    }
    int liveHandedOut() {
        jclass cls = probeClass();
        int n =
            env_->CallStaticIntMethod(cls, env_->GetStaticMethodID(cls, "liveHandedOut", "()I"));
        env_->DeleteLocalRef(cls);
        return n;
    }
    // Sets the scripted answers of bannerHeight; nullptr entries are null.
    void script(const std::vector<const char*>& answers) {
        jclass stringClass = env_->FindClass("java/lang/String");
        jobjectArray array =
            env_->NewObjectArray(static_cast<jsize>(answers.size()), stringClass, nullptr);
        for (size_t i = 0; i < answers.size(); ++i) {
            // NewObjectArray filled every slot with null, so a null answer only needs its slot
            // left alone.
            if (!answers[i]) continue;
            jstring s = env_->NewStringUTF(answers[i]);
            env_->SetObjectArrayElement(array, static_cast<jsize>(i), s);
            // The array keeps the string reachable, so the local reference can go at once instead
            // of piling up with the number of answers.
            env_->DeleteLocalRef(s);
        }
        jclass cls = probeClass();
        env_->CallStaticVoidMethod(
            cls, env_->GetStaticMethodID(cls, "script", "([Ljava/lang/String;)V"), array);
        env_->DeleteLocalRef(cls);
        env_->DeleteLocalRef(array);
        env_->DeleteLocalRef(stringClass);
    }
    // One full round through the bridge: look up, call, release. A failed lookup gives "<not
    // found>", which keeps it apart from the "" of a null or empty answer.
    std::string bannerHeight() {
        JniMethodInfo info;
        if (!JniHelper::getStaticMethodInfo(info, kProbe, "bannerHeight", "()Ljava/lang/String;"))
            return "<not found>";
        std::string text = JniHelper::callStaticStringMethod(info);
        JniHelper::deleteClassRef(info);
        return text;
    }

    JavaVM* vm_ = nullptr;
    JNIEnv* env_ = nullptr;
    std::vector<std::string> trace_;
};

TEST_F(JniBridge, VoidCallsReachJavaWithTheirArgument) {
    JniMethodInfo info;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, kProbe, "bannerAdTop", "()V"));
    EXPECT_NE(info.classID, nullptr);
    JniHelper::callStaticVoidMethod(info);
    JniHelper::deleteClassRef(info);
    // deleteClassRef also resets the handle, so a released info no longer points at the class.
    EXPECT_EQ(info.classID, nullptr);

    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, kProbe, "showRectangleBanner", "(I)V"));
    // One lookup serves several calls; the class reference is released only after the last of
    // them.
    JniHelper::callStaticVoidMethod(info, 1);
    JniHelper::callStaticVoidMethod(info, -3);
    JniHelper::deleteClassRef(info);

    EXPECT_EQ(takeCalls(), "bannerAdTop;showRectangleBanner(1);showRectangleBanner(-3);");
    // One event for each call and none for the two successful lookups, so index 1 is
    // showRectangleBanner(1).
    ASSERT_EQ(trace_.size(), 3u);
    EXPECT_NE(
        trace_[0].find(R"("ev":"java","method":"bannerAdTop","signature":"()V","found":true)"),
        std::string::npos)
        << trace_[0];
    EXPECT_NE(trace_[1].find(R"("arg":1,"found":true)"), std::string::npos) << trace_[1];
}

TEST_F(JniBridge, StringAnswersArriveUnchangedAndNullIsEmpty) {
    // The bridge hands the text over as Java gave it; reading a number out
    // of it is the caller's business.
    const std::vector<const char*> answers = {"150", " 42abc", "-7",          "",
                                              "abc", nullptr,  "99999999999", "h\xC3\xA9ight"};
    script(answers);
    // The probe gives the scripted answers in order, one for each call, so the n-th call must
    // return the n-th entry.
    for (const char* answer : answers)
        EXPECT_EQ(bannerHeight(), answer ? answer : "") << (answer ? answer : "null");
    // "bannerHeight;" has 13 characters, so eight calls leave a record of 104. Any call too many
    // or too few changes the length.
    EXPECT_EQ(takeCalls().size(), std::string("bannerHeight;").size() * answers.size());
    // Results are traced, a null one as null.
    EXPECT_NE(trace_[0].find(R"("result":"150")"), std::string::npos) << trace_[0];
    // The null answer is entry 5, and each call adds one event, so its trace line has the same
    // index.
    EXPECT_NE(trace_[5].find(R"("result":null)"), std::string::npos) << trace_[5];
}

TEST_F(JniBridge, CharactersBeyondTheBasicPlaneBecomeStandardUtf8) {
    // U+1F600 as a surrogate pair; modified UTF-8 would give six bytes.
    const jchar units[] = {'a', 0xD83D, 0xDE00, 0};
    // The length is given as 4, so the final 0 is a character of the string and not a terminator.
    jstring s = env_->NewString(units, 4);
    std::string text = JniHelper::jstring2string(env_, s);
    env_->DeleteLocalRef(s);
    // The expected text has six bytes: one for 'a', four for U+1F600 and one for the NUL, which
    // modified UTF-8 would write as C0 80. The NUL is appended separately because building a
    // std::string from a literal stops at the first one.
    EXPECT_EQ(text, std::string("a\xF0\x9F\x98\x80") + std::string(1, '\0'));
    EXPECT_EQ(JniHelper::jstring2string(env_, nullptr), "");
}

TEST_F(JniBridge, MissingClassOrMethodFailsWithOneErrorLine) {
    struct Case {
        const char* classPath;
        const char* method;
        const char* signature;
        const char* logged;
    };
    // The first case fails at the class, the other two at the method, where the signature counts
    // as much as the name.
    const Case cases[] = {
        {"org/mosaico/test/NoSuchSdk", "bannerAdTop", "()V", "class org/mosaico/test/NoSuchSdk"},
        {kProbe, "noSuchMethod", "()V", "noSuchMethod()V"},
        {kProbe, "bannerAdTop", "(I)V", "bannerAdTop(I)V"},  // wrong signature
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        // Each case starts from an empty trace, so that index 1 below is its own lookup event.
        trace_.clear();
        JniMethodInfo info;
        EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, c.classPath, c.method, c.signature));
        // A failed FindClass or GetStaticMethodID leaves a Java exception pending, and most JNI
        // calls are not allowed until it is cleared. The bridge has to clear it before returning
        // false.
        EXPECT_FALSE(env_->ExceptionCheck()) << c.method;
        ASSERT_EQ(log.lines().size(), 1u) << c.method;
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(log.lines()[0].rfind("E/jni: ", 0), 0u) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find(c.logged), std::string::npos) << log.lines()[0];
        // Calls through the failed lookup do nothing and release nothing.
        JniHelper::callStaticVoidMethod(info);
        EXPECT_EQ(JniHelper::callStaticStringMethod(info), "");
        JniHelper::deleteClassRef(info);
        // The log line's own event, then the lookup's.
        ASSERT_GE(trace_.size(), 2u);
        EXPECT_NE(trace_[1].find(R"("ev":"java")"), std::string::npos) << trace_[1];
        EXPECT_NE(trace_[1].find(R"("found":false)"), std::string::npos) << trace_[1];
    }
    // Neither the lookups nor the calls through the failed info ran any Java code.
    EXPECT_EQ(takeCalls(), "");
}

TEST_F(JniBridge, JavaExceptionsAreLoggedAndCleared) {
    engine::LogCapture log;
    JniMethodInfo info;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, kProbe, "boom", "()V"));
    JniHelper::callStaticVoidMethod(info);
    JniHelper::deleteClassRef(info);
    EXPECT_FALSE(env_->ExceptionCheck());

    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, kProbe, "boomString", "()Ljava/lang/String;"));
    // A call that throws has no result to convert and reads as "", just like a null answer.
    EXPECT_EQ(JniHelper::callStaticStringMethod(info), "");
    JniHelper::deleteClassRef(info);
    EXPECT_FALSE(env_->ExceptionCheck());

    EXPECT_EQ(takeCalls(), "boom;boomString;");
    // One error line for each exception, carrying the message given in Java.
    EXPECT_EQ(log.count("E/jni: "), 2u);
    EXPECT_EQ(log.count("boom from Java"), 1u);
    EXPECT_EQ(log.count("no banner"), 1u);
    // The bridge still works afterwards.
    script({"5"});
    // Both script() and this call use the same env, so an exception left pending would spoil them.
    EXPECT_EQ(bannerHeight(), "5");
}

TEST_F(JniBridge, LookupsGoThroughTheApplicationClassLoader) {
    jclass loaderClass = env_->FindClass("java/lang/ClassLoader");
    jobject loader = env_->CallStaticObjectMethod(
        loaderClass,
        env_->GetStaticMethodID(loaderClass, "getSystemClassLoader", "()Ljava/lang/ClassLoader;"));
    ASSERT_NE(loader, nullptr);
    JniHelper::setJavaVM(vm_, loader);
    // The loader's local reference ends here, before any lookup, so the lookups below depend on
    // setJavaVM having kept a reference of its own.
    env_->DeleteLocalRef(loader);
    env_->DeleteLocalRef(loaderClass);

    script({"150"});
    EXPECT_EQ(bannerHeight(), "150");

    engine::LogCapture log;
    JniMethodInfo info;
    EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, "org/mosaico/test/Absent", "x", "()V"));
    EXPECT_FALSE(env_->ExceptionCheck());
    // The logged name keeps its slashes, although Java class loaders take names with dots.
    EXPECT_EQ(log.count("E/jni: class org/mosaico/test/Absent not found"), 1u);
}

TEST_F(JniBridge, ManyCallsWithoutAJavaFrameHoldNoReferences) {
    // The test thread created the JVM and has no Java frame around it, like
    // the desktop frame loop: whatever the bridge fails to release stays
    // reachable for good. Strings and exceptions handed out by Java are
    // watched through weak references.
    script({"150", " 42abc", nullptr});
    // With the sink left on, trace_ would gather a line for every call of the loop.
    engine::Trace::setSink(nullptr);
    JniMethodInfo info;
    for (int i = 0; i < 10000; ++i) {
        // The probe starts again after its last answer: call 3 gives "150" as call 0 did. The boom
        // calls in between do not advance it.
        EXPECT_EQ(bannerHeight(), i % 3 == 0 ? "150" : i % 3 == 1 ? " 42abc" : "") << i;
        // Adds an exception at i = 0, 100, ... 9900, a hundred in all, so the path that clears
        // exceptions is checked for leaks too.
        if (i % 100 == 0) {
            ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, kProbe, "boom", "()V"));
            JniHelper::callStaticVoidMethod(info);
            JniHelper::deleteClassRef(info);
        }
    }
    takeCalls();
    EXPECT_EQ(liveHandedOut(), 0);

    // And a local frame pushed now still has room: the table was not filled.
    ASSERT_EQ(env_->PushLocalFrame(64), 0);
    env_->PopLocalFrame(nullptr);
}

}  // namespace
