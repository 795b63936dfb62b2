// The Java VM of a launch, from loading its library to its destruction.
#pragma once

#include <jni.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "discovery/JavaRuntime.h"
#include "support/Os.h"
#include "support/Result.h"
#include "support/RuntimeLayout.h"
#include "vm/VmOptions.h"

namespace launcher {

// What `main` receives: the arguments, UTF-8 (Windows) or in the system's
// native encoding.
struct Arguments {
    std::vector<std::string> list;
    bool utf8 = false;
};

// What the VM does that the launch must hear of at once: it ends the
// process from inside, through its exit and abort hooks.
struct VmEvents {
    // The VM gives up while it is being created: `failure` says why, in the
    // VM's own words. The process ends with -1 when this returns.
    void (*startFailed)(void* context, const Message& failure) = nullptr;
    // The application ends the process (System.exit): with `code`, once
    // this returns.
    void (*exiting)(void* context, int code) = nullptr;
    // The VM dies of a fatal error after it was created, its report (the
    // hs_err file) written: the process ends once this returns, with the
    // code the VM gives it.
    void (*crashed)(void* context) = nullptr;
    void* context = nullptr;
};

// Owns the VM's whole life: load the library, create the VM (and redirect
// its standard streams), call `main`, destroy. Each step fails with the
// message to show; the library, once loaded, is never unloaded. One per
// process: the VM's hooks find it through a process-wide pointer.
class JavaVm {
public:
    JavaVm(Os& os, const RuntimeLayout& layout) : os_(os), layout_(layout) {}
    ~JavaVm();
    JavaVm(const JavaVm&) = delete;
    JavaVm& operator=(const JavaVm&) = delete;

    // Loads the JVM library (by its short form when the code page cannot
    // hold its path; 226 when it has none) with its home's bin folder
    // searched for the libraries it needs, and finds JNI_CreateJavaVM and
    // JNI_GetDefaultJavaVMInitArgs (222; 202 with 212).
    Status Load(const JavaRuntime& runtime);
    // Creates the VM with `options`, in the runtime's code page, flattened
    // here into the VM's option strings (203 with 213, followed by what the
    // VM printed while it started), then replaces System.out and System.err by
    // the files named, when they are named; a redirection that fails is
    // printed by Java and changes nothing else. `events` hears of the VM
    // ending the process, during creation and after it.
    Status Create(const VmOptionSet& options, const std::string& outputFile, const std::string& errorFile,
                  VmEvents events = VmEvents());
    // Runs `mainClass`'s main (slash form) on this thread and detaches it;
    // fails with 211, 215, 216 or without a message. A pending exception is
    // printed before the message. An exception out of main is printed and
    // is no failure of the launch: MainThrew tells of it. A class without
    // main that extends javafx.application.Application starts as `java`
    // starts it: through Application.launch with the arguments.
    Status CallMain(const std::string& mainClass, const Arguments& arguments);
    // The main class (slash form) of `module`, a module of the VM's boot
    // layer: `mainClass` when given, else the one the module's descriptor
    // names; it must lie in the module. Fails with 234, 235, 215 or 211.
    Expected<std::string> ModuleMainClass(const std::string& module, const std::string& mainClass);
    // Main ended with an exception.
    bool MainThrew() const { return mainThrew_; }
    // DestroyJavaVM: returns when the application's last non-daemon thread
    // has ended. Nothing when no VM was created.
    void Destroy();

    // A system property of the created VM; false when it has none.
    bool Property(const char* name, std::string& value) const;

    // The VM, for the threads that serve hand-overs; null until created.
    JavaVM* Vm() const { return vm_; }
    // The runtime's name for the native encoding (a global reference), or
    // null when it does not say.
    jstring NativeEncoding() const { return nativeEncoding_; }

private:
    using CreateJavaVMFunction = jint(JNICALL*)(JavaVM**, void**, void*);

    static jint JNICALL VfprintfHook(FILE* stream, const char* format, va_list arguments);
    static void JNICALL ExitHook(jint code);
    static void JNICALL AbortHook();
    // The VM ends the process while it starts: the user is told, then the
    // process ends with -1.
    void StartFailed();
    Message CreationFailure() const;
    // A class without main that extends javafx.application.Application:
    // launched. False, with the NoSuchMethodError still pending, for any
    // other class.
    bool LaunchJavaFx(jclass mainClass, const Arguments& arguments);

    Os& os_;
    const RuntimeLayout& layout_;
    CreateJavaVMFunction createJavaVM_ = nullptr;
    JavaVM* vm_ = nullptr;
    JNIEnv* env_ = nullptr;
    jstring nativeEncoding_ = nullptr;
    VmEvents events_;
    // The main module the VM resolves at boot, where it looks for it (in
    // the runtime's code page), and the modules of the runtime's image: when
    // the VM does not start, whether the module was there to be found.
    std::string mainModule_;
    std::vector<std::string> modulePath_;
    ReleaseFile runtimeRelease_;
    // While the VM is being created: what it printed, and whether it ended
    // the process (only a test's system lets it go on).
    bool creating_ = false;
    bool startFailed_ = false;
    bool mainThrew_ = false;
    std::string printed_;
    struct Printed {
        FILE* stream;
        std::string text;
    };
    std::vector<Printed> held_;
};

// The system's native encoding as the runtime names it ("sun.jnu.encoding"),
// as a global reference; null on a runtime without the property.
jstring NativeEncoding(JNIEnv* env);
// Launcher text to a java.lang.String, decoded with `encoding` (the native
// encoding) or, when null, with the runtime's default charset.
jstring NewJavaString(JNIEnv* env, const std::string& text, jstring encoding);
// UTF-8 text to a java.lang.String made from its UTF-16.
jstring NewJavaStringFromUtf8(JNIEnv* env, const std::string& text);
// Launcher text to a java.lang.String: from UTF-8 when it is, else decoded
// with `encoding` as NewJavaString does.
jstring NewJavaText(JNIEnv* env, const std::string& text, bool utf8, jstring encoding);
// The arguments as a String[]: from UTF-8 when they are, else decoded with
// the native encoding.
jobjectArray NewArgumentArray(JNIEnv* env, const Arguments& arguments, jstring encoding);
// Replaces System.out ("setOut") or System.err ("setErr") by a PrintStream
// over a new FileOutputStream of `fileName` (launcher text, UTF-8 or not).
bool RedirectStream(JNIEnv* env, const std::string& fileName, bool utf8, const char* setter, jstring encoding);

}  // namespace launcher
