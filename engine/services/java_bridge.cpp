/*
 * Calls static Java methods named by class path, method and signature, either in a real Java VM
 * through JNI or, while no VM is set, in a table of C++ functions. A lookup picks the side and
 * fills an info record, the call functions act on that record, and deleteClassRef releases the
 * class reference it holds. A found record without a class reference is what marks the simulated
 * side. Exceptions raised by Java are cleared and turned into log text, so none stays pending for
 * the next JNI call. The VM has to be set before any lookup that should reach Java.
 */
#include "engine/services/java_bridge.h"

#include <string>

#include "engine/services/log.h"
#include "engine/services/trace.h"
#include "engine/services/utf8.h"

namespace engine {

namespace {
constexpr const char* kTag = "jni";

// No JNIEnv is kept here because each one is valid on a single thread only. classLoader is set
// only after loadClass was found, so a non-null loader can be used at once.
struct RealSide {
    JavaVM* vm = nullptr;
    jobject classLoader = nullptr;  // a global reference
    jmethodID loadClass = nullptr;
};

RealSide& real() {
    static RealSide side;
    return side;
}

// Clears a pending Java exception and describes it ("" when none was
// pending). Every reference it makes is released.
std::string takeException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return {};
    jthrowable thrown = env->ExceptionOccurred();
    // Must come before the lookups below: JNI does not allow calls such as FindClass while an
    // exception is pending. The local reference in thrown stays valid after the clear.
    env->ExceptionClear();
    std::string text = "a Java exception";
    if (thrown) {
        jclass objectClass = env->FindClass("java/lang/Object");
        jmethodID toString = objectClass
                                 ? env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;")
                                 : nullptr;
        if (toString) {
            auto desc = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
            if (!env->ExceptionCheck() && desc) text = JniHelper::jstring2string(env, desc);
            if (desc) env->DeleteLocalRef(desc);
        }
        // The lookups or toString itself may have thrown; that second exception is dropped and the
        // general text stands.
        if (env->ExceptionCheck()) env->ExceptionClear();
        if (objectClass) env->DeleteLocalRef(objectClass);
        env->DeleteLocalRef(thrown);
    }
    return text;
}

// Returns a local reference the caller must delete, or null with the reason in error. The stored
// class loader is preferred because FindClass on a thread attached from native code uses the
// system loader, which on Android does not see the app's own classes.
jclass findClass(JNIEnv* env, const char* classPath, std::string& error) {
    RealSide& side = real();
    jclass cls = nullptr;
    if (side.classLoader && side.loadClass) {
        // ClassLoader.loadClass wants dots where JNI's FindClass wants slashes: "org/game/Main"
        // becomes "org.game.Main".
        std::string dotted = classPath;
        for (char& c : dotted)
            if (c == '/') c = '.';
        jstring name = env->NewStringUTF(dotted.c_str());
        if (name) {
            cls =
                static_cast<jclass>(env->CallObjectMethod(side.classLoader, side.loadClass, name));
            env->DeleteLocalRef(name);
        }
    } else {
        cls = env->FindClass(classPath);
    }
    // One check serves both branches, and also a failed NewStringUTF, which leaves its own
    // exception pending.
    error = takeException(env);
    if (!error.empty() && cls) {
        env->DeleteLocalRef(cls);
        cls = nullptr;
    }
    return cls;
}

void traceCall(const JniMethodInfo& info, const Json* arg, const Json* result) {
    // Leaves before any JSON is built when tracing is off. A null arg or result omits that field,
    // which differs from a result that is JSON null.
    if (!Trace::enabled()) return;
    Json fields = Json::object({{"method", info.methodName}, {"signature", info.signature}});
    if (arg) fields.set("arg", *arg);
    fields.set("found", info.found);
    if (result) fields.set("result", *result);
    Trace::emit("java", fields);
}

void logThrown(const JniMethodInfo& info, const std::string& what) {
    log(LogPriority::error, kTag,
        info.classPath + "." + info.methodName + info.signature + " threw " + what);
}

// The environment and the local class reference in a looked-up info belong to the thread that did
// the lookup, so the call must be made on that same thread.
JNIEnv* envFor(const JniMethodInfo& info) {
    return info.env ? info.env : JniHelper::getEnv();
}
}  // namespace

void SimulatedJava::defineVoid(std::string classPath, std::string method, VoidBody body,
                               std::string signature) {
    // The signature is part of the key, so overloads are separate entries, and defining the same
    // three again replaces the body. Just one of the three bodies is filled; callers test which.
    methods_[{std::move(classPath), std::move(method), std::move(signature)}] =
        Method{std::move(body), nullptr, nullptr};
}

void SimulatedJava::defineVoidInt(std::string classPath, std::string method, IntBody body,
                                  std::string signature) {
    methods_[{std::move(classPath), std::move(method), std::move(signature)}] =
        Method{nullptr, std::move(body), nullptr};
}

void SimulatedJava::defineString(std::string classPath, std::string method, StringBody body,
                                 std::string signature) {
    methods_[{std::move(classPath), std::move(method), std::move(signature)}] =
        Method{nullptr, nullptr, std::move(body)};
}

const SimulatedJava::Method* SimulatedJava::find(std::string_view classPath,
                                                 std::string_view method,
                                                 std::string_view signature) const {
    auto it = methods_.find(
        std::make_tuple(std::string(classPath), std::string(method), std::string(signature)));
    return it == methods_.end() ? nullptr : &it->second;
}

SimulatedJava& JniHelper::simulated() {
    static SimulatedJava side;
    return side;
}

void JniHelper::setJavaVM(JavaVM* vm, jobject classLoader) {
    RealSide& side = real();
    if (side.classLoader && side.vm) {
        // The old global reference has to go while side.vm still names the VM that made it,
        // because getEnv() reads that field; the reset below would lose both.
        if (JNIEnv* env = getEnv()) env->DeleteGlobalRef(side.classLoader);
    }
    side = RealSide{};
    // Set before getEnv() is called below, which would otherwise return null. Passing a null VM
    // ends here and puts lookups back on the simulated table.
    side.vm = vm;
    if (!vm || !classLoader) return;
    JNIEnv* env = getEnv();
    if (!env) return;
    jclass loaderClass = env->GetObjectClass(classLoader);
    side.loadClass = loaderClass ? env->GetMethodID(loaderClass, "loadClass",
                                                    "(Ljava/lang/String;)Ljava/lang/Class;")
                                 : nullptr;
    std::string error = takeException(env);
    if (loaderClass) env->DeleteLocalRef(loaderClass);
    if (!side.loadClass) {
        log(LogPriority::error, kTag,
            "the class loader given has no loadClass method (" + error + "); using FindClass");
        return;
    }
    // The reference passed in may be a local one that ends with the caller's Java frame and is
    // valid on one thread; a global one outlives both limits.
    side.classLoader = env->NewGlobalRef(classLoader);
}

JavaVM* JniHelper::getJavaVM() {
    return real().vm;
}

JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = real().vm;
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    // The VM does not know this thread yet. Once attached, later calls get the environment
    // straight from GetEnv.
    if (rc == JNI_EDETACHED) {
#ifdef __ANDROID__
        // Android's jni.h declares this parameter as JNIEnv**, the JDK's as void**, hence the two
        // forms.
        rc = vm->AttachCurrentThread(&env, nullptr);
#else
        rc = vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
#endif
        if (rc != JNI_OK) {
            log(LogPriority::error, kTag, "cannot attach the thread to the Java VM");
            return nullptr;
        }
    } else if (rc != JNI_OK) {
        log(LogPriority::error, kTag, "cannot get the JNI environment");
        return nullptr;
    }
    return env;
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* classPath,
                                    const char* methodName, const char* signature) {
    // Starting from a blank record keeps results of an earlier lookup from showing through when
    // this one fails. Null names become empty strings, as a std::string must not be built from
    // null.
    info = JniMethodInfo{};
    info.classPath = classPath ? classPath : "";
    info.methodName = methodName ? methodName : "";
    info.signature = signature ? signature : "";
    std::string failure;

    if (!real().vm) {
        if (simulated().find(info.classPath, info.methodName, info.signature))
            info.found = true;
        else
            failure = "no static method " + info.methodName + info.signature + " in class " +
                      info.classPath;
    } else if (JNIEnv* env = getEnv()) {
        std::string error;
        jclass cls = findClass(env, info.classPath.c_str(), error);
        if (!cls) {
            failure = "class " + info.classPath + " not found" +
                      (error.empty() ? std::string() : " (" + error + ")");
        } else {
            jmethodID id =
                env->GetStaticMethodID(cls, info.methodName.c_str(), info.signature.c_str());
            // Clears the NoSuchMethodError that a failed lookup leaves pending; the message below
            // says the same in plainer form.
            error = takeException(env);
            if (!id) {
                // On failure classID is never set, so deleteClassRef could not release this
                // reference later. On success its ownership passes to info.
                env->DeleteLocalRef(cls);
                failure = "no static method " + info.methodName + info.signature + " in class " +
                          info.classPath;
            } else {
                info.env = env;
                info.classID = cls;
                info.methodID = id;
                info.found = true;
            }
        }
    } else {
        failure = "no JNI environment to look up " + info.classPath + "." + info.methodName;
    }

    if (!info.found) {
        log(LogPriority::error, kTag, failure);
        // A caller that gives up on false makes no call, so the failed attempt is traced here.
        traceCall(info, nullptr, nullptr);
    }
    return info.found;
}

void JniHelper::callStaticVoidMethod(const JniMethodInfo& info) {
    // Traced before the call, so events emitted by a simulated body follow this one. Calls on a
    // method that was not found are traced too.
    traceCall(info, nullptr, nullptr);
    if (!info.found) return;
    if (!info.classID) {
        if (const auto* m = simulated().find(info.classPath, info.methodName, info.signature)) {
            if (m->onVoid) m->onVoid();
            // A method defined with a string body can also be called for its effect; the result is
            // dropped.
            if (m->onString) m->onString();
        }
        return;
    }
    JNIEnv* env = envFor(info);
    if (!env) return;
    env->CallStaticVoidMethod(info.classID, info.methodID);
    std::string thrown = takeException(env);
    if (!thrown.empty()) logThrown(info, thrown);
}

void JniHelper::callStaticVoidMethod(const JniMethodInfo& info, int arg) {
    Json argJson(arg);
    traceCall(info, &argJson, nullptr);
    if (!info.found) return;
    if (!info.classID) {
        if (const auto* m = simulated().find(info.classPath, info.methodName, info.signature)) {
            // Only an int body matches here; a method defined with another kind of body does
            // nothing.
            if (m->onInt) m->onInt(arg);
        }
        return;
    }
    JNIEnv* env = envFor(info);
    if (!env) return;
    env->CallStaticVoidMethod(info.classID, info.methodID, static_cast<jint>(arg));
    std::string thrown = takeException(env);
    if (!thrown.empty()) logThrown(info, thrown);
}

std::string JniHelper::callStaticStringMethod(const JniMethodInfo& info) {
    // Stays empty when no string was obtained, which is traced as null, while a returned "" is
    // traced as "". The caller receives "" in both cases.
    std::optional<std::string> result;
    if (info.found && !info.classID) {
        if (const auto* m = simulated().find(info.classPath, info.methodName, info.signature)) {
            if (m->onString) result = m->onString();
        }
    } else if (info.found) {
        if (JNIEnv* env = envFor(info)) {
            jobject str = env->CallStaticObjectMethod(info.classID, info.methodID);
            // Has to run before the string is read, since JNI string functions may not be called
            // with an exception pending.
            std::string thrown = takeException(env);
            if (!thrown.empty()) {
                logThrown(info, thrown);
            } else if (str) {
                result = jstring2string(env, static_cast<jstring>(str));
            }
            // Released here rather than left to a surrounding Java frame:
            // the desktop frame loop has none, and calls it once a second.
            if (str) env->DeleteLocalRef(str);
        }
    }
    Json resultJson = result ? Json(*result) : Json(nullptr);
    traceCall(info, nullptr, &resultJson);
    return result.value_or(std::string());
}

void JniHelper::deleteClassRef(JniMethodInfo& info) {
    if (info.classID) {
        if (JNIEnv* env = envFor(info)) env->DeleteLocalRef(info.classID);
        // Makes a second call harmless. It also removes the mark of a real method, so make all
        // calls through info before releasing it.
        info.classID = nullptr;
    }
}

std::string JniHelper::jstring2string(JNIEnv* env, jstring str) {
    std::string out;
    if (!env || !str) return out;
    // Java strings are UTF-16; GetStringUTFChars would give modified UTF-8
    // (NUL and characters beyond the BMP encoded differently), so convert
    // the UTF-16 units here.
    jsize length = env->GetStringLength(str);
    const jchar* units = env->GetStringChars(str, nullptr);
    if (!units) {
        takeException(env);
        return out;
    }
    out.reserve(static_cast<size_t>(length));
    for (jsize i = 0; i < length; ++i) {
        uint32_t u = units[i];
        if (utf8::isHighSurrogate(u) && i + 1 < length && utf8::isLowSurrogate(units[i + 1])) {
            // The increment consumes the second unit of the pair: D83D DE00 becomes the single
            // character U+1F600, four bytes in UTF-8. The length test above keeps a high surrogate
            // in last place from reading past the end.
            utf8::append(out, utf8::combineSurrogates(u, units[++i]));
        } else {
            utf8::append(out, u);  // a lone surrogate becomes U+FFFD
        }
    }
    env->ReleaseStringChars(str, units);
    return out;
}

}  // namespace engine
