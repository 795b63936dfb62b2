// The JNI side of the launch: VM creation, stream redirection and main.
#include "vm/JavaVm.h"

#include <algorithm>

#include "discovery/Discovery.h"
#include "resources/strings.h"
#include "support/Printf.h"
#include "support/Text.h"
#include "vm/JarManifest.h"
#include "vm/RuntimeText.h"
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

// What sun.java.launcher names, where java names itself: this launcher.
// It is set once the VM is up rather than given as an option: HotSpot takes
// any launcher name but its default for a VM that java created on a thread
// of its own, and on Linux then gives up its handling of the process's
// first thread, on which this launcher runs main (with an unlimited stack
// limit, a recursion that should end in StackOverflowError grew until the
// system killed the process).
constexpr char kLauncherName[] = "kx-launcher";

// Sets sun.java.launcher unless the options already did.
void NameTheLauncher(JNIEnv* env) {
    jstring given = PropertyOf(env, "sun.java.launcher");
    if (given) {
        env->DeleteLocalRef(given);
        return;
    }
    jclass system = env->FindClass("java/lang/System");
    jmethodID setProperty =
        system ? env->GetStaticMethodID(system, "setProperty",
                                        "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;")
               : nullptr;
    jstring key = setProperty ? env->NewStringUTF("sun.java.launcher") : nullptr;
    jstring value = key ? env->NewStringUTF(kLauncherName) : nullptr;
    if (value) {
        jobject previous = env->CallStaticObjectMethod(system, setProperty, key, value);
        if (previous) env->DeleteLocalRef(previous);
    }
    for (jobject local : {static_cast<jobject>(value), static_cast<jobject>(key), static_cast<jobject>(system)})
        if (local) env->DeleteLocalRef(local);
    // A security manager that refuses it, or no memory: the launch goes on.
    if (env->ExceptionCheck()) env->ExceptionClear();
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

jstring NewJavaText(JNIEnv* env, const std::string& text, bool utf8, jstring encoding) {
    return utf8 ? NewJavaStringFromUtf8(env, text) : NewJavaString(env, text, encoding);
}

jobjectArray NewArgumentArray(JNIEnv* env, const Arguments& arguments, jstring encoding) {
    const std::vector<std::string>& list = arguments.list;
    jclass stringClass = env->FindClass("java/lang/String");
    if (!stringClass) return nullptr;
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(list.size()), stringClass, nullptr);
    env->DeleteLocalRef(stringClass);
    if (!array) return nullptr;
    for (size_t i = 0; i < list.size(); ++i) {
        jstring item = NewJavaText(env, list[i], arguments.utf8, encoding);
        if (!item) {
            env->DeleteLocalRef(array);
            return nullptr;
        }
        env->SetObjectArrayElement(array, static_cast<jsize>(i), item);
        env->DeleteLocalRef(item);
    }
    return array;
}

bool RedirectStream(JNIEnv* env, const std::string& fileName, bool utf8, const char* setter, jstring encoding) {
    auto fail = [env]() {
        DescribePending(env);
        return false;
    };
    jstring name = NewJavaText(env, fileName, utf8, encoding);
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

Status JavaVm::Load(const JavaRuntime& runtime) {
    const std::string& jvmPath = runtime.jvmLibrary;
    runtimeRelease_ = runtime.release;
    // Current runtimes' jvm.dll needs the C runtime that lies in the home's
    // bin folder, which is neither beside jvm.dll nor on the search path.
    const std::string dependencies = runtime.home + layout_.binFolder;
    // The runtime finds its home by the name its library was loaded by, and
    // reads that name in the code page: a path the code page cannot hold is
    // loaded by its short form.
    const Expected<std::string> carried = CarriedPath(os_, jvmPath);
    if (!carried) return Fail(carried.Error());
    SystemError error;
    LibraryHandle library = os_.OpenLibrary(*carried, dependencies, error);
    if (!library) {
        if (!error.reason.empty())
            return Fail(WithTextAndReason(IDS_VM_LIBRARY_NOT_LOADED_BECAUSE, jvmPath, error.reason));
        Message failure = WithTextAndNumber(IDS_VM_LIBRARY_NOT_LOADED, jvmPath, static_cast<int32_t>(error.code));
        // ERROR_BAD_EXE_FORMAT: the file is no DLL this process can load.
        // The search passes over libraries of another processor, so this is
        // one it could not read, or no Windows library at all.
        std::string header;
        if (error.code == 193 && os_.ReadFilePrefix(jvmPath, 4096, header)) NameLibraryKind(header, failure);
        return Fail(failure);
    }
    createJavaVM_ = reinterpret_cast<CreateJavaVMFunction>(os_.FindSymbol(library, "JNI_CreateJavaVM", error));
    // Never called, but a library without it is no JVM library of a kind
    // this launcher knows.
    if (!createJavaVM_ || !os_.FindSymbol(library, "JNI_GetDefaultJavaVMInitArgs", error)) {
        if (!error.reason.empty())
            return Fail(WithTextIdAndReason(IDS_SYSTEM_ERROR_BECAUSE, IDS_NO_CREATE_JAVA_VM, error.reason));
        return Fail(WithTextId(IDS_WINDOWS_EXCEPTION, IDS_NO_CREATE_JAVA_VM, static_cast<int32_t>(error.code)));
    }
    return Status();
}

namespace {

// The one VM of the process, for its hooks, which carry no context.
JavaVm* gActiveVm = nullptr;

}  // namespace

JavaVm::~JavaVm() {
    if (gActiveVm == this) gActiveVm = nullptr;
}

jint JNICALL JavaVm::VfprintfHook(FILE* stream, const char* format, va_list arguments) {
    JavaVm* self = gActiveVm;
    if (!self) return 0;
    const std::string text = FormatArguments(format, arguments);
    if (self->creating_) {
        // Held back while the VM starts: when it cannot, its words are the
        // message, said once.
        self->printed_ += text;
        self->held_.push_back(Printed{stream, text});
    } else {
        self->os_.WriteVmOutput(stream, text);
    }
    return static_cast<jint>(text.size());
}

void JNICALL JavaVm::ExitHook(jint code) {
    JavaVm* self = gActiveVm;
    if (!self) return;
    if (self->creating_) {
        self->StartFailed();
    } else if (self->events_.exiting) {
        self->events_.exiting(self->events_.context, static_cast<int>(code));
    }
}

// Runtimes end with abort, not exit, when the heap cannot be reserved, and
// after the report of a fatal error.
void JNICALL JavaVm::AbortHook() {
    JavaVm* self = gActiveVm;
    if (!self) return;
    if (self->creating_) {
        self->StartFailed();
    } else if (self->events_.crashed) {
        self->events_.crashed(self->events_.context);
    }
}

Message JavaVm::CreationFailure() const {
    Message failure = WithTextId(IDS_JNI_EXCEPTION, IDS_VM_NOT_CREATED);
    failure.detail = printed_;
    // Every line once, without the blank ones the VM prints between them.
    while (!failure.detail.empty() && (failure.detail.back() == '\n' || failure.detail.back() == '\r'))
        failure.detail.pop_back();
    while (!failure.detail.empty() && (failure.detail[0] == '\n' || failure.detail[0] == '\r'))
        failure.detail.erase(0, 1);
    // The main module that neither the module path nor the runtime holds
    // (the VM says so on its own standard output, not through the hook).
    bool sure = false;
    if (!mainModule_.empty() &&
        !ListsModule(runtimeRelease_, mainModule_) &&
        !ModuleOnPath(os_, layout_, modulePath_, mainModule_, sure) && sure)
    {
        Message notFound = WithText(IDS_MODULE_NOT_FOUND, mainModule_);
        notFound.detail = failure.detail;
        return notFound;
    }
    // A 32-bit process has little room for a heap; the user can do something
    // about that.
    if (sizeof(void*) == 4 && failure.detail.find("reserve enough space") != std::string::npos)
        failure.hintId = IDS_HEAP_32_BIT;
    return failure;
}

void JavaVm::StartFailed() {
    if (startFailed_) return;
    startFailed_ = true;
    if (events_.startFailed) events_.startFailed(events_.context, CreationFailure());
    os_.Exit(-1);
}

Status JavaVm::Create(const VmOptionSet& optionSet, const std::string& outputFile, const std::string& errorFile,
                      VmEvents events) {
    const std::vector<std::string> options = OptionTexts(optionSet, layout_);
    // The hooks come first: an option that comes after them may already
    // make the VM print.
    std::vector<JavaVMOption> vmOptions(options.size() + 3);
    vmOptions[0].optionString = const_cast<char*>("vfprintf");
    vmOptions[0].extraInfo = reinterpret_cast<void*>(&JavaVm::VfprintfHook);
    vmOptions[1].optionString = const_cast<char*>("exit");
    vmOptions[1].extraInfo = reinterpret_cast<void*>(&JavaVm::ExitHook);
    vmOptions[2].optionString = const_cast<char*>("abort");
    vmOptions[2].extraInfo = reinterpret_cast<void*>(&JavaVm::AbortHook);
    for (size_t i = 0; i < options.size(); ++i) {
        vmOptions[i + 3].optionString = const_cast<char*>(options[i].c_str());
        vmOptions[i + 3].extraInfo = nullptr;
    }
    JavaVMInitArgs args;
    args.version = JNI_VERSION_1_2;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    args.ignoreUnrecognized = JNI_FALSE;
    events_ = events;
    mainModule_ = optionSet.mainModule;
    modulePath_ = optionSet.modulePath;
    gActiveVm = this;
    creating_ = true;
    printed_.clear();
    JavaVM* vm = nullptr;
    void* env = nullptr;
    const jint result = createJavaVM_(&vm, &env, &args);
    creating_ = false;
    // Already told, and the process would have ended: only a test's system
    // returns from that.
    if (startFailed_) return Fail();
    if (result != 0) return Fail(CreationFailure());
    for (const Printed& printed : held_) os_.WriteVmOutput(printed.stream, printed.text);
    held_.clear();
    vm_ = vm;
    env_ = static_cast<JNIEnv*>(env);
    nativeEncoding_ = launcher::NativeEncoding(env_);
    NameTheLauncher(env_);
    // File names reach Java as its own strings: every character is kept.
    const bool utf8 = os_.TextIsUtf8();
    if (!outputFile.empty()) RedirectStream(env_, outputFile, utf8, "setOut", nativeEncoding_);
    if (!errorFile.empty()) RedirectStream(env_, errorFile, utf8, "setErr", nativeEncoding_);
    return Status();
}

Status JavaVm::CallMain(const std::string& mainClassName, const Arguments& arguments) {
    JNIEnv* env = env_;
    jstring className = NewJavaText(env, mainClassName, os_.TextIsUtf8(), nativeEncoding_);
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
    if (!main && LaunchJavaFx(mainClass, arguments)) {
        if (vm_->DetachCurrentThread() != JNI_OK) return Fail();
        return Status();
    }
    if (!main) {
        // A real runtime leaves NoSuchMethodError pending: it is printed
        // (to the error file, when there is one), and the user, who may
        // have no console to read it on, is told as well.
        DescribePending(env);
        return Fail(Plain(IDS_NO_MAIN_METHOD));
    }
    jobjectArray array = NewArgumentArray(env, arguments, nativeEncoding_);
    if (!array) {
        DescribePending(env);
        return Fail();
    }
    env->CallStaticVoidMethod(mainClass, main, array);
    // As java does: an exception out of main is described, and the process
    // then ends with 1 rather than 0 (decided after the VM has gone, when
    // no other thread ended it first).
    mainThrew_ = env->ExceptionCheck() == JNI_TRUE;
    DescribePending(env);
    if (vm_->DetachCurrentThread() != JNI_OK) return Fail();
    return Status();
}

bool JavaVm::LaunchJavaFx(jclass mainClass, const Arguments& arguments) {
    JNIEnv* env = env_;
    jthrowable missing = env->ExceptionOccurred();
    if (missing) env->ExceptionClear();
    // Found where the application's classes are found: on the module path
    // (javafx.graphics resolved at boot) or on the class path.
    jclass application = env->FindClass("javafx/application/Application");
    if (!application) env->ExceptionClear();
    jmethodID launch = application && env->IsAssignableFrom(mainClass, application)
                           ? env->GetStaticMethodID(application, "launch", "(Ljava/lang/Class;[Ljava/lang/String;)V")
                           : nullptr;
    if (application && !launch) env->ExceptionClear();
    if (!launch) {
        if (application) env->DeleteLocalRef(application);
        // The class is no JavaFX application: its missing main is the news.
        if (missing) {
            env->Throw(missing);
            env->DeleteLocalRef(missing);
        }
        return false;
    }
    if (missing) env->DeleteLocalRef(missing);
    jobjectArray array = NewArgumentArray(env, arguments, nativeEncoding_);
    // Returns when the application's last window has closed (or it called
    // Platform.exit).
    if (array) env->CallStaticVoidMethod(application, launch, mainClass, array);
    mainThrew_ = env->ExceptionCheck() == JNI_TRUE;
    DescribePending(env);
    return true;
}

Expected<std::string> JavaVm::ModuleMainClass(const std::string& moduleName, const std::string& mainClassName) {
    // The local references made here go as the main thread detaches, after
    // main.
    JNIEnv* env = env_;
    const bool utf8 = os_.TextIsUtf8();
    jclass layerClass = env->FindClass("java/lang/ModuleLayer");
    jclass optionalClass = layerClass ? env->FindClass("java/util/Optional") : nullptr;
    jclass moduleClass = optionalClass ? env->FindClass("java/lang/Module") : nullptr;
    jclass descriptorClass = moduleClass ? env->FindClass("java/lang/module/ModuleDescriptor") : nullptr;
    jclass classClass = descriptorClass ? env->FindClass("java/lang/Class") : nullptr;
    jmethodID boot = classClass ? env->GetStaticMethodID(layerClass, "boot", "()Ljava/lang/ModuleLayer;") : nullptr;
    jmethodID findModule =
        boot ? env->GetMethodID(layerClass, "findModule", "(Ljava/lang/String;)Ljava/util/Optional;") : nullptr;
    jmethodID orElse =
        findModule ? env->GetMethodID(optionalClass, "orElse", "(Ljava/lang/Object;)Ljava/lang/Object;") : nullptr;
    jmethodID descriptorOf =
        orElse ? env->GetMethodID(moduleClass, "getDescriptor", "()Ljava/lang/module/ModuleDescriptor;") : nullptr;
    jmethodID mainClassOf =
        descriptorOf ? env->GetMethodID(descriptorClass, "mainClass", "()Ljava/util/Optional;") : nullptr;
    jmethodID forName = mainClassOf ? env->GetStaticMethodID(classClass, "forName",
                                                             "(Ljava/lang/Module;Ljava/lang/String;)Ljava/lang/Class;")
                                    : nullptr;
    jobject name = forName ? NewJavaText(env, moduleName, utf8, nativeEncoding_) : nullptr;
    jobject layer = name ? env->CallStaticObjectMethod(layerClass, boot) : nullptr;
    jobject optional = layer ? env->CallObjectMethod(layer, findModule, name) : nullptr;
    jobject module = optional ? env->CallObjectMethod(optional, orElse, nullptr) : nullptr;
    Message failure = WithText(forName ? IDS_MODULE_NOT_FOUND : IDS_MAIN_CLASS_NOT_LOADED, moduleName);
    std::string className = ReplaceCharacter(mainClassName, '/', '.');
    jobject classText = nullptr;
    if (module && className.empty()) {
        jobject descriptor = env->CallObjectMethod(module, descriptorOf);
        jobject named = descriptor ? env->CallObjectMethod(descriptor, mainClassOf) : nullptr;
        classText = named ? env->CallObjectMethod(named, orElse, nullptr) : nullptr;
        const char* utf = classText ? env->GetStringUTFChars(static_cast<jstring>(classText), nullptr) : nullptr;
        if (utf) {
            className = utf;
            env->ReleaseStringUTFChars(static_cast<jstring>(classText), utf);
        }
        failure.id = IDS_MODULE_WITHOUT_MAIN_CLASS;
    } else if (module) {
        classText = NewJavaText(env, className, utf8, nativeEncoding_);
        failure = WithText(IDS_MAIN_CLASS_NOT_LOADED, mainClassName);
    }
    const std::string slashName = ReplaceCharacter(className, '.', '/');
    // Loaded from the module alone, as `java -m` loads it; null when the
    // module has no such class.
    if (!className.empty() && classText && !env->CallStaticObjectMethod(classClass, forName, module, classText))
        failure = WithText(IDS_MAIN_CLASS_NOT_FOUND, slashName);
    else if (!className.empty() && classText)
        return slashName;
    DescribePending(env);
    return Fail(failure);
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
