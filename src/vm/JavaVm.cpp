// The JNI side of the launch: VM creation, stream redirection and main.
#include "vm/JavaVm.h"

#include "resources/strings.h"
#include "support/Text.h"
#include "vm/VmOptions.h"

namespace launcher {

namespace {

// A pending exception is printed (to Java's standard error) and cleared.
void DescribePending(JNIEnv* env) {
    if (env->ExceptionOccurred()) env->ExceptionDescribe();
}

jstring NewStringFromBytes(JNIEnv* env, jbyteArray bytes, jstring encoding) {
    jclass stringClass = env->FindClass("java/lang/String");
    if (!stringClass) return nullptr;
    jstring result = nullptr;
    if (encoding) {
        jmethodID init = env->GetMethodID(stringClass, "<init>", "([BLjava/lang/String;)V");
        if (init) result = static_cast<jstring>(env->NewObject(stringClass, init, bytes, encoding));
        // An encoding the runtime cannot decode after all: fall back to its
        // default charset rather than failing the launch.
        if (!result && env->ExceptionCheck()) env->ExceptionClear();
    }
    if (!result) {
        jmethodID init = env->GetMethodID(stringClass, "<init>", "([B)V");
        if (init) result = static_cast<jstring>(env->NewObject(stringClass, init, bytes));
    }
    env->DeleteLocalRef(stringClass);
    return result;
}

// System.getProperty(name) as a local reference; null when absent.
jstring PropertyOf(JNIEnv* env, const char* name) {
    jstring result = nullptr;
    jclass system = env->FindClass("java/lang/System");
    jmethodID getProperty =
        system ? env->GetStaticMethodID(system, "getProperty", "(Ljava/lang/String;)Ljava/lang/String;") : nullptr;
    jstring key = getProperty ? env->NewStringUTF(name) : nullptr;
    if (key) {
        result = static_cast<jstring>(env->CallStaticObjectMethod(system, getProperty, key));
        env->DeleteLocalRef(key);
    }
    if (system) env->DeleteLocalRef(system);
    // Not having the property is no failure.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        if (result) env->DeleteLocalRef(result);
        result = nullptr;
    }
    return result;
}

}  // namespace

jstring NativeEncoding(JNIEnv* env) {
    jstring value = PropertyOf(env, "sun.jnu.encoding");
    if (!value) return nullptr;
    jstring result = static_cast<jstring>(env->NewGlobalRef(value));
    env->DeleteLocalRef(value);
    return result;
}

jstring NewJavaString(JNIEnv* env, const std::string& text, jstring encoding) {
    const jsize length = static_cast<jsize>(text.size());
    jbyteArray bytes = env->NewByteArray(length);
    if (!bytes) return nullptr;
    env->SetByteArrayRegion(bytes, 0, length, reinterpret_cast<const jbyte*>(text.data()));
    jstring result = nullptr;
    if (!env->ExceptionOccurred()) result = NewStringFromBytes(env, bytes, encoding);
    env->DeleteLocalRef(bytes);
    return result;
}

jstring NewJavaStringFromUtf8(JNIEnv* env, const std::string& text) {
    const std::u16string utf16 = Utf8ToUtf16(text);
    return env->NewString(reinterpret_cast<const jchar*>(utf16.data()), static_cast<jsize>(utf16.size()));
}

jobjectArray NewArgumentArray(JNIEnv* env, const Arguments& arguments, jstring encoding) {
    const std::vector<std::string>& list = arguments.list;
    jclass stringClass = env->FindClass("java/lang/String");
    if (!stringClass) return nullptr;
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(list.size()), stringClass, nullptr);
    env->DeleteLocalRef(stringClass);
    if (!array) return nullptr;
    for (size_t i = 0; i < list.size(); ++i) {
        jstring item = arguments.utf8 ? NewJavaStringFromUtf8(env, list[i]) : NewJavaString(env, list[i], encoding);
        if (!item) {
            env->DeleteLocalRef(array);
            return nullptr;
        }
        env->SetObjectArrayElement(array, static_cast<jsize>(i), item);
        env->DeleteLocalRef(item);
    }
    return array;
}

bool RedirectStream(JNIEnv* env, const std::string& fileName, const char* setter, jstring encoding) {
    auto fail = [env]() {
        DescribePending(env);
        return false;
    };
    jstring name = NewJavaString(env, fileName, encoding);
    if (!name) return fail();
    jclass fileClass = env->FindClass("java/io/FileOutputStream");
    if (!fileClass) return fail();
    jmethodID fileInit = env->GetMethodID(fileClass, "<init>", "(Ljava/lang/String;)V");
    if (!fileInit) return fail();
    jobject file = env->NewObject(fileClass, fileInit, name);
    if (!file) return fail();
    jclass printClass = env->FindClass("java/io/PrintStream");
    if (!printClass) return fail();
    jmethodID printInit = env->GetMethodID(printClass, "<init>", "(Ljava/io/OutputStream;)V");
    if (!printInit) return fail();
    jobject stream = env->NewObject(printClass, printInit, file);
    if (!stream) return fail();
    jclass system = env->FindClass("java/lang/System");
    if (!system) return fail();
    jmethodID set = env->GetStaticMethodID(system, setter, "(Ljava/io/PrintStream;)V");
    if (!set) return fail();
    env->CallStaticVoidMethod(system, set, stream);
    if (env->ExceptionOccurred()) return fail();
    return true;
}

Status JavaVm::Load(const std::string& jvmPath) {
    // Current runtimes' jvm.dll needs the C runtime that lies in the home's
    // bin folder, which is neither beside jvm.dll nor on the search path.
    const std::string dependencies = JvmHomeOf(jvmPath, layout_.separator) + layout_.separator + layout_.binFolder;
    uint32_t error = 0;
    LibraryHandle library = os_.OpenLibrary(jvmPath, dependencies, error);
    if (!library) return Fail(WithTextAndNumber(IDS_VM_LIBRARY_NOT_LOADED, jvmPath, static_cast<int32_t>(error)));
    createJavaVM_ = reinterpret_cast<CreateJavaVMFunction>(os_.FindSymbol(library, "JNI_CreateJavaVM", error));
    // Never called, but a library without it is no JVM library of a kind
    // this launcher knows.
    if (!createJavaVM_ || !os_.FindSymbol(library, "JNI_GetDefaultJavaVMInitArgs", error))
        return Fail(WithTextId(IDS_WINDOWS_EXCEPTION, IDS_NO_CREATE_JAVA_VM, static_cast<int32_t>(error)));
    return Status();
}

Status JavaVm::Create(const std::vector<std::string>& options, const std::string& outputFile,
                      const std::string& errorFile) {
    // The exit hook, when set, is one more option: "exit" with the function.
    std::vector<JavaVMOption> vmOptions(options.size() + (exitHook_ ? 1 : 0));
    for (size_t i = 0; i < options.size(); ++i) {
        vmOptions[i].optionString = const_cast<char*>(options[i].c_str());
        vmOptions[i].extraInfo = nullptr;
    }
    if (exitHook_) {
        vmOptions.back().optionString = const_cast<char*>("exit");
        vmOptions.back().extraInfo = reinterpret_cast<void*>(exitHook_);
    }
    JavaVMInitArgs args;
    args.version = JNI_VERSION_1_2;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.empty() ? nullptr : vmOptions.data();
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    void* env = nullptr;
    if (createJavaVM_(&vm, &env, &args) != 0) return Fail(WithTextId(IDS_JNI_EXCEPTION, IDS_VM_NOT_CREATED));
    vm_ = vm;
    env_ = static_cast<JNIEnv*>(env);
    nativeEncoding_ = launcher::NativeEncoding(env_);
    if (!outputFile.empty()) RedirectStream(env_, outputFile, "setOut", nativeEncoding_);
    if (!errorFile.empty()) RedirectStream(env_, errorFile, "setErr", nativeEncoding_);
    return Status();
}

Status JavaVm::CallMain(const std::string& mainClassName, const Arguments& arguments) {
    JNIEnv* env = env_;
    jstring className = NewJavaString(env, mainClassName, nativeEncoding_);
    if (!className) return Fail(WithText(IDS_MAIN_CLASS_NOT_LOADED, mainClassName));
    const char* utf = env->GetStringUTFChars(className, nullptr);
    if (!utf) {
        DescribePending(env);
        return Fail();
    }
    jclass mainClass = env->FindClass(utf);
    env->ReleaseStringUTFChars(className, utf);
    env->DeleteLocalRef(className);
    if (!mainClass) {
        DescribePending(env);
        return Fail(WithText(IDS_MAIN_CLASS_NOT_FOUND, mainClassName));
    }
    jmethodID main = env->GetStaticMethodID(mainClass, "main", "([Ljava/lang/String;)V");
    if (!main) {
        if (env->ExceptionOccurred()) {
            env->ExceptionDescribe();
            return Fail();
        }
        return Fail(Plain(IDS_NO_MAIN_METHOD));
    }
    jobjectArray array = NewArgumentArray(env, arguments, nativeEncoding_);
    if (!array) {
        DescribePending(env);
        return Fail();
    }
    env->CallStaticVoidMethod(mainClass, main, array);
    DescribePending(env);
    if (vm_->DetachCurrentThread() != JNI_OK) return Fail();
    return Status();
}

bool JavaVm::Property(const char* name, std::string& value) const {
    if (!env_) return false;
    jstring found = PropertyOf(env_, name);
    const char* utf = found ? env_->GetStringUTFChars(found, nullptr) : nullptr;
    if (utf) {
        value = utf;
        env_->ReleaseStringUTFChars(found, utf);
    }
    if (found) env_->DeleteLocalRef(found);
    return utf != nullptr;
}

void JavaVm::Destroy() {
    if (vm_) vm_->DestroyJavaVM();
    vm_ = nullptr;
}

}  // namespace launcher
