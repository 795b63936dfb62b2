// The launch sequence: Init, Run and the teardown, in their fixed order.
#include "launcher/Launch.h"

#include "discovery/Discovery.h"
#include "resources/strings.h"
#include "support/CommandLine.h"
#include "vm/VmOptions.h"

namespace launcher {

namespace {

std::string Quoted(const std::vector<std::string>& list) {
    std::string text;
    for (const std::string& item : list) text += (text.empty() ? "\"" : " \"") + item + "\"";
    return text;
}

const char* Outcome(bool ok) { return ok ? "done" : "failed"; }

struct FinderContext {
    Os& os;
    const RuntimeLayout& layout;
    JvmType type;
};

std::string FindLibraryIn(void* context, const std::string& folder) {
    const FinderContext& k = *static_cast<FinderContext*>(context);
    return LocateJvmLibrary(k.os, k.layout, folder, k.type);
}

// The launch whose VM may end the process (one VM per process).
Launch* exitingLaunch = nullptr;

}  // namespace

void Launch::Show(const Message& message) {
    if (message.Shown()) os_.ShowError(ErrorOwner(), MessageText(os_, message));
}

bool Launch::Init() {
    trace_.Start(os_);
    arguments_.list = os_.CommandLineArguments();
    arguments_.utf8 = os_.ArgumentsAreUtf8();
    uint32_t error = 0;
    if (!os_.ModuleFilePath(modulePath_, error)) {
        trace_.Line("launcher: its own path is unavailable");
        Show(WithTextId(IDS_WINDOWS_EXCEPTION, IDS_NO_MODULE_PATH, static_cast<int32_t>(error)));
        return false;
    }
    executableFolder_ = FolderOf(os_, layout_, modulePath_);
    const bool hasSettings = SettingsPathFor(os_, layout_, modulePath_, settingsPath_);
    if (trace_.On()) {
        trace_.Line("launcher " + modulePath_);
        trace_.Line("settings file " + settingsPath_);
        trace_.Line("arguments: " + Quoted(arguments_.list));
    }
    // Without an extension to replace there is no settings file to read.
    if (!hasSettings) return false;

    instance_ = SetupSingleInstance(os_, Settings().ReadInstanceSettings(), modulePath_, arguments_.list,
                                    handOvers_);
    switch (instance_.role) {
    case InstanceRole::HandOverFailed:
        trace_.Line("single instance: hand-over failed");
        return false;
    case InstanceRole::HandedOver:
        // Nothing else is read, searched or loaded.
        trace_.Line("single instance: arguments handed to the first instance");
        return true;
    case InstanceRole::First: trace_.Line("single instance: this is the first instance"); break;
    case InstanceRole::Alone: break;
    }

    Expected<JavaSettings> java = Settings().ReadJavaSettings();
    if (!java) {
        trace_.Line("Java settings: failed");
        Show(java.Error());
        return false;
    }
    java_ = *java;
    const SearchCriteria& criteria = java_.criteria;
    if (trace_.On())
        trace_.Line("Java settings: main class " + java_.mainClass + ", range " + Format(criteria.minVersion) +
                    " to " + Format(criteria.maxVersion) + ", JVM type " + JvmTypeName(criteria.jvmType) +
                    ", preferred versions " + Quoted(criteria.preferredVersions));
    const bool found = FindJvm();
    trace_.Line(found ? "JVM library " + jvmPath_ : "no JVM library");
    return found;
}

// The search, and when it finds nothing the JRE Not Found dialog, whose
// folder is remembered for the next start.
bool Launch::FindJvm() {
    const SearchCriteria& criteria = java_.criteria;
    const RuntimeSearch search = FindRuntime(os_, layout_, criteria, executableFolder_, trace_);
    if (search.Found()) {
        jvmPath_ = search.jvmPath;
        return true;
    }
    const std::string message = NotFoundText(os_, criteria, search.foreignMachine);
    trace_.Line("not found: " + message);
    FinderContext context{os_, layout_, criteria.jvmType};
    std::string folder, jvmPath;
    if (!os_.ShowJreNotFound(message, JvmLibraryFinder{&FindLibraryIn, &context}, folder, jvmPath)) {
        trace_.Line("JRE Not Found dialog: cancelled");
        return false;
    }
    trace_.Line("JRE Not Found dialog: " + folder + " with " + jvmPath);
    jvmPath_ = jvmPath;
    Settings().WriteJrePath(folder);
    return true;
}

// Nothing about the splash stops the launch.
void Launch::StartSplash() {
    const DisplaySettings display = Settings().ReadDisplaySettings();
    if (!display.splashImage.empty())
        splashStarted_ = os_.StartSplash(display.splashImage, display.splashShadow, splashWindow_);
    trace_.Line(splashStarted_ ? "splash: " + display.splashImage : "splash: none");
}

bool Launch::PrepareVm() {
    Expected<VmSettings> settings = Settings().ReadVmSettings();
    if (!settings) {
        trace_.Line("option settings: failed");
        Show(settings.Error());
        return false;
    }
    vmSettings_ = *settings;
    vmOptions_ = BuildVmOptions(os_, layout_, vmSettings_, jvmPath_, executableFolder_);
    if (vmSettings_.startupCache) {
        const size_t keyed = vmOptions_.size() - (vmSettings_.libraryPath.empty() ? 0 : 1);
        cache_ = PrepareStartupCache(os_, layout_, CacheRequest{modulePath_, jvmPath_, java_.mainClass, keyed},
                                     vmOptions_, trace_);
    } else {
        trace_.Line("startup cache: off");
    }
    PrepareEnvironment(os_, layout_, vmSettings_, jvmPath_);
    if (trace_.On()) {
        trace_.Line("VM options:");
        for (const std::string& option : vmOptions_) trace_.Line("  " + option);
    }
    return true;
}

int Launch::Run() {
    if (instance_.role == InstanceRole::HandedOver) return 0;
    if (SplashSuppressed(arguments_.list))
        trace_.Line("splash: none");
    else
        StartSplash();
    if (!PrepareVm()) return -1;

    const Status loaded = vm_.Load(jvmPath_);
    trace_.Line("load " + jvmPath_ + ": " + Outcome(bool(loaded)));
    if (!loaded) {
        Show(loaded.Error());
        return -1;
    }
    if (cache_.action == CacheAction::Train) {
        exitingLaunch = this;
        vm_.SetExitHook(&Launch::OnVmExit);
    }
    const Status created = vm_.Create(vmOptions_, vmSettings_.outputFile, vmSettings_.errorFile);
    trace_.Line(std::string("create the VM: ") + Outcome(bool(created)));
    if (!created) {
        Show(created.Error());
        return -1;
    }
    CheckCacheTaken(os_, cache_, vm_, trace_);
    handOvers_.Open(vm_.Vm(), java_.mainClass, arguments_.utf8, vm_.NativeEncoding());
    const Status ran = vm_.CallMain(java_.mainClass, arguments_);
    trace_.Line("main of " + java_.mainClass + ": " + Outcome(bool(ran)));
    if (!ran) {
        Show(ran.Error());
        return -1;
    }
    return 0;
}

Launch::~Launch() {
    // The splash goes first: it stays up until main has returned or the
    // launch has failed.
    if (splashStarted_) os_.StopSplash();
    splashWindow_.store(nullptr);
    // DestroyJavaVM returns only when the application's last non-daemon
    // thread has ended, so the process lives as long as the application.
    vm_.Destroy();
    // Hand-overs that arrive from here on find no VM and are dropped; then
    // the listener ends and the instance objects are released.
    handOvers_.Close();
    instance_.channel.reset();
    // Once the single-instance objects are released: a start that arrives
    // meanwhile runs the application itself rather than handing over to a
    // process without a VM.
    FinishCache();
    exitingLaunch = nullptr;
}

void Launch::FinishCache() { FinishStartupCache(os_, layout_, cache_, jvmPath_, trace_); }

void JNICALL Launch::OnVmExit(jint) {
    // The process ends right after; the teardown does not run.
    if (exitingLaunch) exitingLaunch->FinishCache();
}

int RunLaunch(Os& os, const RuntimeLayout& layout) {
    Launch launch(os, layout);
    const int exitCode = launch.Init() ? launch.Run() : -1;
    launch.TraceLine("exit code " + std::to_string(exitCode));
    // Teardown follows; it waits for the application's last thread.
    return exitCode;
}

}  // namespace launcher
