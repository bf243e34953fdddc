// Calls static void Java methods with plain native arguments: builds the JNI signature from the
// argument types, turns strings into Java strings, makes the call and frees the local references
// it made; and static boolean Java methods without arguments. Static functions and templates over one table, localRefs.
// JNI flavour only.
#pragma once

#include "engine/core/log.h"
#include "engine/jni/jni_helper.h"

#include <jni.h>

#include <array>
#include <map>
#include <string>
#include <vector>

class EasyJNI {
public:
    // The Java local references made for the call under way, per environment (one per attached
    // thread). An entry is made on first use and kept; its list is emptied after each call. Not
    // guarded: every caller runs on the engine's main thread.
    inline static std::map<JNIEnv*, std::vector<jobject>> localRefs;

    // --- Section: signatures ---
    static std::string getJNISignature() { return std::string(); }
    static std::string getJNISignature(int) { return "I"; }
    static std::string getJNISignature(bool) { return "Z"; }
    static std::string getJNISignature(long) { return "J"; }
    static std::string getJNISignature(const char*) { return "Ljava/lang/String;"; }
    static std::string getJNISignature(const std::string&) { return "Ljava/lang/String;"; }
    // Two or more arguments, concatenated left to right. A single argument of a type with no
    // overload above fails to compile instead of recursing.
    template <typename First, typename Second, typename... Rest>
    static std::string getJNISignature(const First& first, const Second& second, const Rest&... rest) {
        return getJNISignature(first) + getJNISignature(second, rest...);
    }

    // --- Section: arguments ---
    // A new Java string on the record's environment, recorded in localRefs; null is "". When it
    // cannot be made the call is skipped (logged).
    static jstring convert(engine::JniMethodInfo& info, const char* text) {
        return record(info, engine::JniHelper::newJavaString(info.env, text != nullptr ? text : ""));
    }
    static jstring convert(engine::JniMethodInfo& info, const std::string& text) {
        return record(info, engine::JniHelper::newJavaString(info.env, text));
    }
    // Plain values cross unchanged as their JNI type and record nothing; only the specialisations
    // below (int, bool, long) exist.
    template <typename Value> static auto convert(engine::JniMethodInfo& info, Value value);

    // --- Section: clean-up and errors ---
    // Deletes every reference recorded for the environment, in recording order, and empties its list.
    static void deleteLocalRefs(JNIEnv* env) {
        if (env == nullptr) return;
        std::vector<jobject>& list = localRefs[env];
        for (jobject reference : list)
            env->DeleteLocalRef(reference);
        list.clear();
    }

    static void reportError(const std::string& className, const std::string& methodName, const std::string& signature) {
        engine::androidLog(engine::LogPriority::Error, "EasyJNI",
                           "Failed to find static java method. Class name: %s, method name: %s, signature: %s ",
                           className.c_str(), methodName.c_str(), signature.c_str());
    }

    // --- Section: the call ---
    template <typename... Values>
    static void callStaticVoidMethod(const std::string& className, const std::string& methodName, Values... values) {
        const std::string signature = "(" + getJNISignature(values...) + ")V";
        engine::JniMethodInfo info;
        if (!engine::JniHelper::getStaticMethodInfo(info, className.c_str(), methodName.c_str(), signature.c_str())) {
            reportError(className, methodName, signature);
            return;
        }
        // A braced list is evaluated left to right, so strings are made and recorded in argument order.
        conversionFailed = false;
        const std::array<jvalue, sizeof...(Values)> arguments{toValue(convert(info, values))...};
        if (conversionFailed) {
            // A null in place of a string the method was promised would be a different call (and
            // most Java methods do not expect one): the call is not made.
            engine::androidLog(engine::LogPriority::Error, "EasyJNI",
                               "Skipped static java method, a string argument could not be made. Class name: %s, "
                               "method name: %s, signature: %s",
                               className.c_str(), methodName.c_str(), signature.c_str());
            info.env->DeleteLocalRef(info.classID);
            deleteLocalRefs(info.env);
            return;
        }
        info.env->CallStaticVoidMethodA(info.classID, info.methodID, arguments.data());
        // An exception left pending makes the next JNI call undefined (the VM aborts under
        // -Xcheck:jni), and the game has no use for it: describe it, clear it and say so.
        if (engine::JniHelper::clearPendingException(info.env)) {
            engine::androidLog(engine::LogPriority::Error, "EasyJNI",
                               "Cleared the Java exception thrown by static java method. Class name: %s, method "
                               "name: %s, signature: %s",
                               className.c_str(), methodName.c_str(), signature.c_str());
        }
        info.env->DeleteLocalRef(info.classID);
        deleteLocalRefs(info.env);
    }

    // A static Java method with no arguments that returns a boolean; `otherwise` when the method is
    // missing or throws (the exception cleared and logged).
    static bool callStaticBooleanMethod(const std::string& className, const std::string& methodName, bool otherwise) {
        engine::JniMethodInfo info;
        if (!engine::JniHelper::getStaticMethodInfo(info, className.c_str(), methodName.c_str(), "()Z")) {
            reportError(className, methodName, "()Z");
            return otherwise;
        }
        const jboolean answer = info.env->CallStaticBooleanMethod(info.classID, info.methodID);
        const bool threw = engine::JniHelper::clearPendingException(info.env);
        if (threw) {
            engine::androidLog(engine::LogPriority::Error, "EasyJNI",
                               "Cleared the Java exception thrown by static java method. Class name: %s, method "
                               "name: %s, signature: ()Z",
                               className.c_str(), methodName.c_str());
        }
        info.env->DeleteLocalRef(info.classID);
        if (threw) return otherwise;
        return answer == JNI_TRUE;
    }

private:
    // Set when a string argument of the call under way could not be made (the VM is out of memory,
    // or the text is longer than a Java string holds). Main thread only, as localRefs.
    inline static bool conversionFailed = false;

    static jstring record(engine::JniMethodInfo& info, jstring made) {
        if (made != nullptr)
            localRefs[info.env].push_back(made);
        else
            conversionFailed = true;
        return made;
    }

    // The call goes through a jvalue array: no variadic promotion, so a jlong stays 64 bits even
    // where long is 32.
    static jvalue toValue(jint value) {
        jvalue slot{};
        slot.i = value;
        return slot;
    }
    static jvalue toValue(jboolean value) {
        jvalue slot{};
        slot.z = value;
        return slot;
    }
    static jvalue toValue(jlong value) {
        jvalue slot{};
        slot.j = value;
        return slot;
    }
    static jvalue toValue(jstring value) {
        jvalue slot{};
        slot.l = value;
        return slot;
    }
};

template <> inline auto EasyJNI::convert<int>(engine::JniMethodInfo& /*info*/, int value) {
    return static_cast<jint>(value);
}

template <> inline auto EasyJNI::convert<bool>(engine::JniMethodInfo& /*info*/, bool value) {
    return static_cast<jboolean>(value ? JNI_TRUE : JNI_FALSE);
}

template <> inline auto EasyJNI::convert<long>(engine::JniMethodInfo& /*info*/, long value) {
    return static_cast<jlong>(value);
}
