// The engine's JNI layer: the Java VM captured when the library loads, the calling thread's
// environment, static-method lookup and Java string conversion. Owns only the VM pointer.
#pragma once

#include <jni.h>

#include <string>
#include <string_view>

namespace engine {

// What a static-method lookup hands back: the environment of the calling thread, a local
// reference to the class (the caller deletes it once the call is made) and the method's id.
struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};

class JniHelper {
public:
    // Set by JNI_OnLoad; null before the library is loaded by a VM.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();

    // The environment of the calling thread. A thread the VM does not know yet is attached, and
    // detached again when it ends. Null with no VM or when attaching fails. An environment is only
    // valid on its own thread, so fetch it per call instead of keeping it.
    static JNIEnv* getEnv();

    // Finds a static method by class name in slash form ("com/vantrel/game/HostActivity"), method
    // name and JNI signature. On failure it logs one error line under the tag "JniHelper", leaves
    // no Java exception pending and no reference held, and returns false.
    // Classes are found with FindClass: from a thread that came into native code from Java (the
    // engine's main thread on Android is the GL thread, a Java thread) it sees the application's
    // classes; on a thread attached here it sees what the system class loader sees.
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature);

    // True when a Java exception was pending: it is described on standard error and cleared.
    static bool clearPendingException(JNIEnv* env);

    // A new local Java string holding the UTF-8 text; bytes that are not UTF-8 become U+FFFD.
    // Null (logged) when the VM is out of memory (that error is cleared), or when the text is longer
    // than a Java string can hold, which is refused before anything is made.
    static jstring newJavaString(JNIEnv* env, std::string_view utf8);
    // The string's characters as UTF-8 (a lone surrogate becomes U+FFFD); null gives "".
    static std::string toUtf8(JNIEnv* env, jstring text);
};

} // namespace engine

// The program's native entry point. The program that links this layer defines it; JNI_OnLoad
// calls it once, after capturing the VM and before any view exists, on the loading thread.
void jniMain(JNIEnv* env);
