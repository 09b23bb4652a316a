// The one JVM of a test program, started in-process through the JNI
// invocation API, for suites that prove the real JNI side.
//
// A process can create a JVM only once, so the first call starts it with
// `classPath` and every later call returns that same JVM (its class path is
// then not looked at). nullptr when the JVM could not be started.
#pragma once

#include <jni.h>

#include <string>

inline JavaVM* inProcessJvm(const char* classPath) {
    static JavaVM* vm = [classPath] {
        std::string classPathOption = std::string("-Djava.class.path=") + classPath;
        JavaVMOption options[2];
        options[0].optionString = classPathOption.data();
        options[1].optionString = const_cast<char*>("-XX:+UseSerialGC");
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* created = nullptr;
        JNIEnv* env = nullptr;
        if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
            return static_cast<JavaVM*>(nullptr);
        }
        return created;
    }();
    return vm;
}
