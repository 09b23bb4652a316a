// The bridge for calling static Java methods.
//
// The game reaches its advertising SDK through a handful of static Java
// methods: look one up by class path, name and JNI signature, call it (void,
// void with one int, or returning a string), then release the class
// reference:
//
//     engine::JniMethodInfo info;
//     if (engine::JniHelper::getStaticMethodInfo(info, "org/example/Ads", "bannerHeight",
//                                                "()Ljava/lang/String;")) {
//         std::string text = engine::JniHelper::callStaticStringMethod(info);
//         engine::JniHelper::deleteClassRef(info);
//     }
//
// Two Java sides answer behind this one interface:
// - real JNI, once a JavaVM has been set (setJavaVM, what the library's
//   JNI_OnLoad hook calls, or a program that embeds a JVM). Classes are found
//   through the application class loader given there, else FindClass. Every
//   local reference the bridge makes is released before it returns (the
//   returned string's too), so calls from a thread with no surrounding Java
//   frame (a desktop frame loop) cannot exhaust the local reference table.
//   A Java exception is logged and cleared, never left pending.
// - the simulated side, used while no JavaVM is set: static methods
//   registered with simulated().define...() answer; with none registered,
//   every lookup fails, as when the SDK class is absent.
//
// A failed lookup writes one error line naming the class and method, and
// calls through an unfound method do nothing (a string call gives "").
// Every lookup failure and every call writes a `java` trace event.
#pragma once

#include <jni.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace engine {

/// What a successful lookup found. `env` and `classID` are set on the real
/// side only; the names identify the method on both.
struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
    std::string classPath;
    std::string methodName;
    std::string signature;
    bool found = false;
};

/// The in-process Java side: static methods with C++ bodies.
class SimulatedJava {
  public:
    using VoidBody = std::function<void()>;
    using IntBody = std::function<void(int)>;
    /// std::nullopt stands for a null Java string.
    using StringBody = std::function<std::optional<std::string>()>;

    /// Registers a static method "()V", "(I)V" or "()Ljava/lang/String;"
    /// (the signature is given so that a lookup with another one fails).
    void defineVoid(std::string classPath, std::string method, VoidBody body,
                    std::string signature = "()V");
    void defineVoidInt(std::string classPath, std::string method, IntBody body,
                       std::string signature = "(I)V");
    void defineString(std::string classPath, std::string method, StringBody body,
                      std::string signature = "()Ljava/lang/String;");
    /// Removes every method: every lookup fails again.
    void clear() { methods_.clear(); }
    bool empty() const { return methods_.empty(); }

    struct Method {
        VoidBody onVoid;
        IntBody onInt;
        StringBody onString;
    };
    const Method* find(std::string_view classPath, std::string_view method,
                       std::string_view signature) const;

  private:
    std::map<std::tuple<std::string, std::string, std::string>, Method, std::less<>> methods_;
};

class JniHelper {
  public:
    /// Switches the bridge to real JNI (nullptr: back to the simulated side).
    /// `classLoader`, when given, is the application's class loader: a
    /// global reference to it is kept and lookups go through its loadClass,
    /// which also works from threads the JVM did not start.
    static void setJavaVM(JavaVM* vm, jobject classLoader = nullptr);
    static JavaVM* getJavaVM();
    /// The env of the calling thread, attaching it to the JVM if needed;
    /// nullptr on the simulated side or when attaching fails.
    static JNIEnv* getEnv();

    static SimulatedJava& simulated();

    /// Looks up a static method. False (with one error line and a trace
    /// event) when there is no env, or the class or method is missing.
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* classPath,
                                    const char* methodName, const char* signature);
    static void callStaticVoidMethod(const JniMethodInfo& info);
    static void callStaticVoidMethod(const JniMethodInfo& info, int arg);
    /// Calls a method returning java.lang.String and converts the result to
    /// UTF-8; a null string (or a Java exception) gives "".
    static std::string callStaticStringMethod(const JniMethodInfo& info);
    /// Releases the class reference of a lookup (safe to call twice).
    static void deleteClassRef(JniMethodInfo& info);

    /// UTF-8 text of a Java string; null gives "". Does not release `str`.
    static std::string jstring2string(JNIEnv* env, jstring str);
};

}  // namespace engine
