// The native start hook: the JVM calls JNI_OnLoad once when it loads the
// game's native library. It hands the JavaVM to the engine's Java bridge (so
// that Bannerly reaches the advertising SDK through real JNI) and creates the
// one GameApp; the engine's Android glue then drives its lifecycle.
#include <jni.h>

#include "app/game_app.h"
#include "engine/services/java_bridge.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    engine::JniHelper::setJavaVM(vm);
    runStartHook("JNI_OnLoad");
    return JNI_VERSION_1_6;
}
