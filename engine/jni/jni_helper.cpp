// The engine's JNI layer: JNI_OnLoad, the VM, per-thread environments (attaching native threads),
// static-method lookup and UTF-8 <-> UTF-16 conversion of Java strings.
#include "engine/jni/jni_helper.h"

#include "engine/core/log.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <vector>

namespace engine {

namespace {

constexpr const char* kTag = "JniHelper";
constexpr char32_t kReplacement = 0xFFFD;

std::atomic<JavaVM*> javaVM{nullptr};

// Detaches a thread that getEnv() attached, when the thread ends: a thread left attached keeps
// the VM from shutting down.
struct AttachedThread {
    JavaVM* vm = nullptr;
    AttachedThread() = default;
    AttachedThread(const AttachedThread&) = delete;
    AttachedThread& operator=(const AttachedThread&) = delete;
    ~AttachedThread() {
        if (vm != nullptr) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread attachedThread;

// --- Section: UTF-8 and UTF-16 ---

void appendUtf16(std::u16string& out, char32_t codePoint) {
    if (codePoint < 0x10000) {
        out.push_back(static_cast<char16_t>(codePoint));
        return;
    }
    const char32_t offset = codePoint - 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
}

// Strict decoding: overlong forms, surrogates and values past U+10FFFF are not UTF-8. Each code
// point goes to `emit`; a bad byte becomes one U+FFFD, which keeps the decoder moving without
// skipping good text.
template <typename Emit> void decodeUtf8(std::string_view text, Emit emit) {
    std::size_t index = 0;
    while (index < text.size()) {
        const auto lead = static_cast<unsigned char>(text[index]);
        std::size_t length = 0;
        char32_t codePoint = 0;
        char32_t smallest = 0;
        if (lead < 0x80) {
            length = 1;
            codePoint = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            codePoint = lead & 0x1Fu;
            smallest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            codePoint = lead & 0x0Fu;
            smallest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            codePoint = lead & 0x07u;
            smallest = 0x10000;
        }
        bool valid = length > 0 && index + length <= text.size();
        for (std::size_t next = 1; valid && next < length; ++next) {
            const auto byte = static_cast<unsigned char>(text[index + next]);
            valid = (byte & 0xC0u) == 0x80u;
            codePoint = (codePoint << 6) | (byte & 0x3Fu);
        }
        valid = valid && codePoint >= smallest && codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
        if (valid) {
            emit(codePoint);
            index += length;
        } else {
            emit(kReplacement);
            ++index;
        }
    }
}

// The UTF-16 length of the text, counted without making it.
std::size_t utf16Length(std::string_view text) {
    std::size_t units = 0;
    decodeUtf8(text, [&units](char32_t codePoint) { units += codePoint < 0x10000 ? 1 : 2; });
    return units;
}

std::u16string utf8ToUtf16(std::string_view text, std::size_t units) {
    std::u16string out;
    out.reserve(units);
    decodeUtf8(text, [&out](char32_t codePoint) { appendUtf16(out, codePoint); });
    return out;
}

void appendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

std::string utf16ToUtf8(const std::vector<jchar>& units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t index = 0; index < units.size(); ++index) {
        const char32_t unit = units[index];
        if (unit >= 0xD800 && unit <= 0xDBFF && index + 1 < units.size() && units[index + 1] >= 0xDC00 &&
            units[index + 1] <= 0xDFFF) {
            const char32_t low = units[index + 1];
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
            ++index;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

} // namespace

// --- Section: the VM and environments ---

void JniHelper::setJavaVM(JavaVM* vm) { javaVM.store(vm); }

JavaVM* JniHelper::getJavaVM() { return javaVM.load(); }

JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = javaVM.load();
    if (vm == nullptr) return nullptr;
    void* known = nullptr;
    const jint status = vm->GetEnv(&known, JNI_VERSION_1_6);
    if (status == JNI_OK) return static_cast<JNIEnv*>(known);
    if (status != JNI_EDETACHED) {
        androidLog(LogPriority::Error, kTag, "GetEnv failed with %d", static_cast<int>(status));
        return nullptr;
    }
    JNIEnv* env = nullptr;
    // The NDK's jni.h and the JDK's declare the first parameter differently.
#ifdef __ANDROID__
    const jint attached = vm->AttachCurrentThread(&env, nullptr);
#else
    const jint attached = vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
#endif
    if (attached != JNI_OK || env == nullptr) {
        androidLog(LogPriority::Error, kTag, "AttachCurrentThread failed with %d", static_cast<int>(attached));
        return nullptr;
    }
    attachedThread.vm = vm;
    return env;
}

// --- Section: lookup ---

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature) {
    if (className == nullptr || methodName == nullptr || signature == nullptr) {
        androidLog(LogPriority::Error, kTag, "Static method lookup without a class name, method name or signature");
        return false;
    }
    JNIEnv* env = getEnv();
    if (env == nullptr) {
        androidLog(LogPriority::Error, kTag, "No JNI environment to find %s.%s%s", className, methodName, signature);
        return false;
    }
    jclass classID = env->FindClass(className);
    if (classID == nullptr) {
        // NoClassDefFoundError (or an error of the class's initialiser) would poison the next JNI call.
        env->ExceptionClear();
        androidLog(LogPriority::Error, kTag, "Failed to find class %s", className);
        return false;
    }
    jmethodID methodID = env->GetStaticMethodID(classID, methodName, signature);
    if (methodID == nullptr) {
        env->ExceptionClear();
        env->DeleteLocalRef(classID);
        androidLog(LogPriority::Error, kTag, "Failed to find static method id of %s.%s%s", className, methodName,
                   signature);
        return false;
    }
    info.env = env;
    info.classID = classID;
    info.methodID = methodID;
    return true;
}

bool JniHelper::clearPendingException(JNIEnv* env) {
    if (env == nullptr || !env->ExceptionCheck()) return false;
    env->ExceptionDescribe();
    env->ExceptionClear();
    return true;
}

// --- Section: strings ---

jstring JniHelper::newJavaString(JNIEnv* env, std::string_view utf8) {
    if (env == nullptr) return nullptr;
    // A Java string's length is a jsize; a longer text would cross as a negative length.
    const std::size_t length = utf16Length(utf8);
    if (length > static_cast<std::size_t>(std::numeric_limits<jsize>::max())) {
        androidLog(LogPriority::Error, kTag, "Refused to make a Java string of %zu UTF-16 units: longer than %d",
                   length, static_cast<int>(std::numeric_limits<jsize>::max()));
        return nullptr;
    }
    // NewStringUTF expects modified UTF-8, which differs from UTF-8 for NUL and for characters
    // beyond U+FFFF, so the text crosses as UTF-16.
    const std::u16string units = utf8ToUtf16(utf8, length);
    static_assert(sizeof(char16_t) == sizeof(jchar), "jchar is a UTF-16 code unit");
    jstring made = env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (made == nullptr) {
        env->ExceptionClear();
        androidLog(LogPriority::Error, kTag, "Failed to make a Java string of %zu bytes", utf8.size());
    }
    return made;
}

std::string JniHelper::toUtf8(JNIEnv* env, jstring text) {
    if (env == nullptr || text == nullptr) return std::string();
    const jsize length = env->GetStringLength(text);
    std::vector<jchar> units(static_cast<std::size_t>(length > 0 ? length : 0));
    if (!units.empty()) env->GetStringRegion(text, 0, length, units.data());
    return utf16ToUtf8(units);
}

} // namespace engine

// --- Section: library load ---

// Defined here, beside the lookup every JNI caller uses, so that linking the layer always keeps it.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    engine::JniHelper::setJavaVM(vm);
    JNIEnv* env = engine::JniHelper::getEnv();
    if (env == nullptr) return JNI_ERR;
    jniMain(env);
    return JNI_VERSION_1_6;
}
