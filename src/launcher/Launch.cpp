// The launch sequence: Init, Run and the teardown, in their fixed order.
#include "launcher/Launch.h"

#include "discovery/Discovery.h"
#include "resources/strings.h"
#include "support/CommandLine.h"
#include "support/Text.h"
#include "vm/JarManifest.h"
#include "vm/RuntimeText.h"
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

std::string Bound(const JreVersion& version, const char* open) { return IsOpenBound(version) ? open : Format(version); }

}  // namespace

void Launch::VmStartFailed(void* context, const Message& failure) {
    Launch& self = *static_cast<Launch*>(context);
    self.trace_.Line("create the VM: the VM ended the process while it started");
    self.Show(failure);
    self.trace_.Line("exit code -1");
}

void Launch::ApplicationExiting(void* context, int code) {
    Launch& self = *static_cast<Launch*>(context);
    self.trace_.Line("exit code " + std::to_string(code) + " (System.exit)");
    // The process ends right after; the teardown does not run.
    self.FinishCache();
}

void Launch::Show(const Message& message) {
    if (message.Shown()) ui_.ShowError(MessageText(ui_, message));
}

bool Launch::Init() {
    trace_.Start(os_);
    arguments_.list = os_.CommandLineArguments();
    arguments_.utf8 = os_.TextIsUtf8();
    uint32_t error = 0;
    if (!os_.ModuleFilePath(modulePath_, error)) {
        trace_.Line("launcher: its own path is unavailable");
        Show(WithTextId(IDS_WINDOWS_EXCEPTION, IDS_NO_MODULE_PATH, static_cast<int32_t>(error)));
        return false;
    }
    executableFolder_ = FolderOf(layout_, modulePath_);
    // Before any setting is expanded: paths can start from the executable's
    // folder, whatever the current one.
    SetApplicationHome(os_, layout_, executableFolder_);
    const bool hasSettings = SettingsPathFor(layout_, modulePath_, settingsPath_);
    if (trace_.On()) {
        trace_.Line("launcher " + modulePath_);
        trace_.Line("settings file " + settingsPath_ + (os_.PathExists(settingsPath_) ? "" : " (does not exist)"));
        trace_.Line("current directory " + os_.CurrentDirectory());
        trace_.Line("arguments: " + Quoted(arguments_.list));
    }
    // Without an extension to replace there is no settings file to read.
    if (!hasSettings) return false;
    settings_.Open(settingsPath_);

    instance_ = SetupSingleInstance(channels_, Settings().ReadInstanceSettings(), modulePath_, arguments_.list,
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

    java_ = Settings().ReadJavaSettings();
    if (java_.mainClass.empty() && !MainClassFromJar()) {
        trace_.Line("Java settings: no main class");
        Message failure = Plain(IDS_NO_MAIN_CLASS);
        if (!os_.PathExists(settingsPath_))
            failure.detail = FormatText(ui_.LoadText(IDS_NO_SETTINGS_FILE), settingsPath_);
        Show(failure);
        return false;
    }
    const SearchCriteria& criteria = java_.criteria;
    if (trace_.On())
        trace_.Line("Java settings: main class " + java_.mainClass + ", range " +
                    Bound(criteria.minVersion, "no lower limit") + " to " +
                    Bound(criteria.maxVersion, "no upper limit") + ", JVM type " + JvmTypeName(criteria.jvmType) +
                    ", preferred versions " + Quoted(criteria.preferredVersions));
    const bool found = FindJvm();
    trace_.Line(found ? "JVM library " + jvmPath_ : "no JVM library");
    return found;
}

// Without a "Main Class": the one the first class-path entry names in its
// manifest, when it is a jar, as `java -jar` would take it.
bool Launch::MainClassFromJar() {
    Expected<VmSettings> vm = Settings().ReadVmSettings();
    if (!vm) return false;
    const std::vector<std::string> entries =
        ClassPathEntries(os_, layout_, os_.ExpandEnvironment(vm->classPath));
    JarManifest manifest;
    if (entries.empty() || !ReadJarManifest(os_, entries[0], manifest) || manifest.mainClass.empty()) return false;
    java_.mainClass = ReplaceCharacter(manifest.mainClass, '.', '/');
    jarOptions_ = ManifestOptions(manifest);
    trace_.Line("main class from the manifest of " + entries[0]);
    return true;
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
    const std::string message = NotFoundText(ui_, criteria, search.foreignMachine);
    trace_.Line("not found: " + message + " " DOWNLOAD_ADDRESS);
    FinderContext context{os_, layout_, criteria.jvmType};
    std::string folder, jvmPath;
    if (!ui_.ShowJreNotFound(message, JvmLibraryFinder{&FindLibraryIn, &context}, folder, jvmPath)) {
        trace_.Line("JRE Not Found dialog: cancelled");
        return false;
    }
    trace_.Line("JRE Not Found dialog: " + folder + " with " + jvmPath);
    jvmPath_ = jvmPath;
    trace_.Line(Settings().WriteJrePath(folder) ? "JRE Path stored" : "JRE Path not stored");
    return true;
}

// Nothing about the splash stops the launch.
void Launch::StartSplash() {
    const DisplaySettings display = Settings().ReadDisplaySettings();
    if (!display.splashImage.empty())
        splashStarted_ = ui_.StartSplash(display.splashImage, display.splashShadow);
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
    std::string userSettings;
    if (UserSettingsPathFor(os_, layout_, modulePath_, userSettings) && os_.PathExists(userSettings)) {
        vmSettings_.userParameters = SettingsFile(os_, userSettings).Read(kJavaSection, "Virtual Machine Parameters");
        trace_.Line("user settings file " + userSettings);
    }
    // The runtime's variables first, so that the options can name them; the
    // search path grows only after the library path took it as it was.
    SetRuntimeVariables(os_, layout_, jvmPath_);
    vmOptions_ = BuildVmOptions(os_, layout_, vmSettings_, jvmPath_, executableFolder_, jarOptions_);
    ExtendSearchPath(os_, layout_, vmSettings_);
    if (vmSettings_.startupCache) {
        // The library path names the current folder and the search path; it
        // does not decide what the cache holds.
        const size_t keyed = vmOptions_.size() - (vmSettings_.libraryPath.empty() ? 0 : 1);
        cache_ = PrepareStartupCache(os_, layout_, CacheRequest{modulePath_, jvmPath_, java_.mainClass, keyed},
                                     vmOptions_, trace_);
    } else {
        trace_.Line("startup cache: off");
    }
    if (trace_.On()) {
        trace_.Line("class path:");
        for (const std::string& entry :
             ClassPathEntries(os_, layout_, os_.ExpandEnvironment(vmSettings_.classPath)))
            trace_.Line("  " + entry + (os_.PathExists(entry) ? "" : " (does not exist)"));
        trace_.Line("VM options:");
        for (const std::string& option : vmOptions_) trace_.Line("  " + option);
    }
    Expected<std::vector<std::string>> runtimeOptions = RuntimeOptions(os_, layout_, vmOptions_, trace_);
    if (!runtimeOptions) {
        Show(runtimeOptions.Error());
        return false;
    }
    runtimeOptions_ = *runtimeOptions;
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
    VmEvents events;
    events.startFailed = &Launch::VmStartFailed;
    events.exiting = &Launch::ApplicationExiting;
    events.context = this;
    const Status created = vm_.Create(runtimeOptions_, vmSettings_.outputFile, vmSettings_.errorFile, events);
    trace_.Line(std::string("create the VM: ") + Outcome(bool(created)));
    if (!created) {
        Show(created.Error());
        return -1;
    }
    CheckCacheTaken(os_, cache_, vm_, trace_);
    secondaryMain_ = SecondaryMain{vm_.Vm(), java_.mainClass, arguments_.utf8, vm_.NativeEncoding()};
    handOvers_.Open(&SecondaryMain::Call, &secondaryMain_);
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
    if (splashStarted_) ui_.StopSplash();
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
}

void Launch::FinishCache() { FinishStartupCache(os_, layout_, cache_, jvmPath_, trace_); }

int RunLaunch(Os& os, const RuntimeLayout& layout, UserInterface& ui, InstanceChannels& channels) {
    Launch launch(os, layout, ui, channels);
    const int exitCode = launch.Init() ? launch.Run() : -1;
    launch.TraceLine("exit code " + std::to_string(exitCode));
    // Teardown follows; it waits for the application's last thread.
    return exitCode;
}

}  // namespace launcher
