// The native start hook: the JVM calls JNI_OnLoad once, when the application
// loads the game's native library with System.loadLibrary("mosaico"). It
// hands the JavaVM to the engine's Java bridge (so that Bannerly reaches the
// advertising SDK through real JNI), creates the one GameApp, and registers
// the native methods of the game's Java class org.mosaico.GameNative.
//
// The library exports JNI_OnLoad and nothing else, so every native method
// is registered here through RegisterNatives rather than found by its
// exported Java_... name.
#include <jni.h>

#include <string>

#include "ads/bannerly.h"
#include "app/game_app.h"
#include "engine/core/application.h"
#include "engine/services/java_bridge.h"
#include "engine/services/log.h"

namespace {

constexpr const char* kGameNativeClass = "org/mosaico/GameNative";

jboolean JNICALL hasGameApp(JNIEnv*, jclass) {
    GameApp* app = applicationOwner().get();
    return app && engine::Application::getInstance() == app ? JNI_TRUE : JNI_FALSE;
}

void JNICALL showTopBanner(JNIEnv*, jclass) {
    Bannerly::showBannerAdsTop();
}

jint JNICALL bannerHeight(JNIEnv*, jclass) {
    return Bannerly::getBannerHeight();
}

// The JDK's jni.h declares the name and signature fields as char*, the
// NDK's as const char*; the JVM never writes through them.
JNINativeMethod nativeMethod(const char* name, const char* signature, void* body) {
    return JNINativeMethod{const_cast<char*>(name), const_cast<char*>(signature), body};
}

void registerGameNatives(JNIEnv* env, jclass gameNative) {
    const JNINativeMethod methods[] = {
        nativeMethod("hasGameApp", "()Z", reinterpret_cast<void*>(&hasGameApp)),
        nativeMethod("showTopBanner", "()V", reinterpret_cast<void*>(&showTopBanner)),
        nativeMethod("bannerHeight", "()I", reinterpret_cast<void*>(&bannerHeight)),
    };
    if (env->RegisterNatives(gameNative, methods, std::size(methods)) == JNI_OK) return;
    // A Java class out of step with the library: the load still succeeds,
    // since the game itself needs none of these methods; a call of one that
    // stayed unregistered throws UnsatisfiedLinkError on the Java side.
    env->ExceptionClear();
    engine::log(engine::LogPriority::error, "main",
                std::string("cannot register the native methods of ") + kGameNativeClass);
}

}  // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    JNIEnv* env = nullptr;
    if (!vm || vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) {
        return JNI_ERR;
    }
    // Here FindClass searches the class loader of the code that loads the
    // library; from the engine's frame-loop thread it would search only the
    // system one. So the bridge keeps the game class's loader for its own
    // lookups. An application without the class loads the library all the
    // same.
    jclass gameNative = env->FindClass(kGameNativeClass);
    if (!gameNative) env->ExceptionClear();
    jobject loader = nullptr;
    if (gameNative) {
        jclass classClass = env->GetObjectClass(gameNative);
        jmethodID getClassLoader =
            env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
        if (getClassLoader) loader = env->CallObjectMethod(gameNative, getClassLoader);
        if (env->ExceptionCheck()) env->ExceptionClear();
        env->DeleteLocalRef(classClass);
    }

    engine::JniHelper::setJavaVM(vm, loader);
    runStartHook("JNI_OnLoad");

    if (gameNative) registerGameNatives(env, gameNative);
    if (loader) env->DeleteLocalRef(loader);
    if (gameNative) env->DeleteLocalRef(gameNative);
    return JNI_VERSION_1_6;
}
