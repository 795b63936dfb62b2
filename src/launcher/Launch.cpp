// The launch sequence: Prepare, Start and the teardown, in their fixed order.
#include "launcher/Launch.h"

#include "discovery/Discovery.h"
#include "launcher/Restart.h"
#include "resources/strings.h"
#include "support/CommandLine.h"
#include "support/Text.h"
#include "vm/JarManifest.h"
#include "vm/RuntimeText.h"

namespace launcher {

namespace {

std::string Quoted(const std::vector<std::string>& list) {
    std::string text;
    for (const std::string& item : list) text += (text.empty() ? "\"" : " \"") + item + "\"";
    return text;
}

const char* Outcome(bool ok) { return ok ? "done" : "failed"; }

// What the JRE Not Found dialog asks of each folder the user browses to; the
// library it found last is the one taken when the user says OK.
struct FinderContext {
    Os& os;
    const RuntimeLayout& layout;
    JvmType type;
    JvmLibraryFile found;
};

std::string FindLibraryIn(void* context, const std::string& folder) {
    FinderContext& k = *static_cast<FinderContext*>(context);
    k.found = FindJvmLibrary(k.os, k.layout, folder, k.type);
    return k.found.path;
}

std::string Bound(const JreVersion& version, const char* open) { return version.IsOpenBound() ? open : version.Text(); }

}  // namespace

void Launch::VmStartFailed(void* context, const Message& failure) {
    Launch& self = *static_cast<Launch*>(context);
    self.trace_.Line("create the VM: the VM ended the process while it started");
    self.Show(failure);
    self.trace_.Line("exit code -1");
}

void Launch::ApplicationExiting(void* context, int code) {
    Launch& self = *static_cast<Launch*>(context);
    self.trace_.Line({"exit code ", std::to_string(code), " (System.exit)"});
    std::string times;
    const bool restart = self.RestartWanted(code, times);
    if (restart) {
        // The VM has stopped the application's threads: the new start finds
        // no first instance and becomes it, and no hand-over reaches this
        // one meanwhile.
        self.handOvers_.Close();
        self.instance_.channel.reset();
    }
    // The process ends right after; the teardown does not run.
    self.FinishCache(code != 0);
    if (restart) self.StartAgain(times);
}

bool Launch::RestartWanted(int code, std::string& times) const {
    if (!restart_.on || code != restart_.exitCode) return false;
    std::string earlier;
    os_.GetEnv(kRestartVariable, earlier);
    if (NextRestart(earlier, os_.CurrentTime(), times)) return true;
    trace_.Line("restart: not again, restarted too often within a minute");
    return false;
}

void Launch::StartAgain(const std::string& times) {
    for (const SavedVariable& variable : savedEnvironment_) {
        if (variable.set) {
            os_.SetEnv(variable.name, variable.value);
        } else {
            os_.UnsetEnv(variable.name);
        }
    }
    os_.SetEnv(kRestartVariable, times);
    const bool started = os_.StartProcess(executable_, arguments_);
    trace_.Line(started ? "restart: started again" : "restart: could not start again");
}

void Launch::VmCrashed(void* context) {
    Launch& self = *static_cast<Launch*>(context);
    StartupCacheCrashed(self.os_, self.cache_, self.trace_);
    const std::string report =
        self.errorReport_.empty() ? std::string() : ReportFileOf(self.errorReport_, self.os_.ProcessId());
    const bool written = !report.empty() && self.os_.PathExists(report);
    self.trace_.Line({"the VM met a fatal error; its report: ", report.empty() ? "not known" : std::string_view(report),
                      written || report.empty() ? "" : " (not written)"});
    // The process ends with the VM's own exit code right after.
    self.Show(written ? WithText(IDS_VM_CRASHED_REPORT, report) : Plain(IDS_VM_CRASHED));
}

void Launch::Show(const Message& message) {
    if (message.Shown()) ui_.ShowError(MessageText(ui_, message));
}

int Launch::Run() {
    const std::optional<PreparedLaunch> prepared = Prepare();
    const int exitCode = prepared                                      ? Start(*prepared)
                         : instance_.role == InstanceRole::HandedOver ? 0
                                                                      : -1;
    trace_.Line({"exit code ", std::to_string(exitCode)});
    exitCode_ = exitCode;
    return exitCode;
}

std::optional<PreparedLaunch> Launch::Prepare() {
    trace_.Start(os_);
    PreparedLaunch prepared;
    prepared.arguments.list = os_.CommandLineArguments();
    prepared.arguments.utf8 = os_.TextIsUtf8();
    const std::optional<LaunchPlace> place = Locate();
    if (!place) return std::nullopt;
    if (trace_.On()) trace_.Line({"arguments: ", Quoted(prepared.arguments.list)});
    // Without an extension to replace there is no settings file to read.
    if (place->settingsFile.empty()) return std::nullopt;
    SettingsFile settings(os_, place->settingsFile);
    settingsMistake_ = settings.Mistake(ui_);
    if (!settingsMistake_.empty()) trace_.Line(settingsMistake_);
    SetEnvironment(*place, settings, prepared.arguments);

    if (!SetUpInstance(*place, settings, prepared.arguments)) return std::nullopt;
    SetApplicationId(settings);

    const JavaSettings java = settings.ReadJavaSettings();
    VmSettings vmSettings = settings.ReadVmSettings();
    prepared.mainClass = java.mainClass;
    if (!java.mainModule.empty()) {
        const MainModule main = MainModuleFrom(java.mainModule);
        prepared.mainModule = main.module;
        prepared.mainClass = main.mainClass;
        trace_.Line({"main module ", java.mainModule, java.mainClass.empty() ? "" : "; \"Main Class\" not used"});
    }
    // Without a main class or a class path whose first jar could name one,
    // nothing is searched.
    if (prepared.mainModule.empty() && prepared.mainClass.empty() && vmSettings.classPath.empty() &&
        MainClassMissing(*place))
        return std::nullopt;
    const SearchCriteria& criteria = java.criteria;
    if (trace_.On()) {
        const bool ofModule = !prepared.mainModule.empty() && prepared.mainClass.empty();
        const std::string_view mainClass = ofModule                     ? prepared.mainModule
                                           : prepared.mainClass.empty() ? "from the first class-path jar"
                                                                        : std::string_view(prepared.mainClass);
        trace_.Line({"Java settings: main class ", ofModule ? "of module " : "", mainClass,
                     ", range ", Bound(criteria.minVersion, "no lower limit"), " to ",
                     Bound(criteria.maxVersion, "no upper limit"), ", JVM type ", JvmTypeName(criteria.jvmType),
                     ", preferred versions ", Quoted(criteria.preferredVersions)});
    }
    std::optional<JavaRuntime> runtime = FindJvm(criteria, *place, settings);
    if (!runtime) return std::nullopt;
    prepared.runtime = std::move(*runtime);

    // The runtime's variables first, so that the class path and the options
    // can name them; the class path is expanded once, here.
    SetRuntimeVariables(os_, prepared.runtime);
    std::vector<std::string> classPath = ClassPathEntries(os_, layout_, os_.ExpandEnvironment(vmSettings.classPath));
    // Never the current folder: a class path without entries (a wildcard
    // without jars, a variable that expands to nothing, or none at all in a
    // module launch) names nothing.
    if (classPath.empty() || (classPath.size() == 1 && classPath[0].empty()))
        classPath.assign(1, EntryNamingNothing(layout_, place->executable));
    std::vector<std::string> manifestOptions;
    // What the launch names in sun.java.command, as java does: the main
    // class, in jar mode the jar, or the module as "Main Module" gives it.
    std::string launched = ReplaceCharacter(prepared.mainClass, '/', '.');
    if (!prepared.mainModule.empty())
        launched = prepared.mainModule + (launched.empty() ? std::string() : "/" + launched);
    if (prepared.mainClass.empty() && prepared.mainModule.empty()) {
        std::optional<std::string> fromJar = MainClassFromJar(classPath, prepared.runtime, manifestOptions);
        if (!fromJar) {
            MainClassMissing(*place);
            return std::nullopt;
        }
        prepared.mainClass = std::move(*fromJar);
        launched = classPath[0];
    }

    StartSplash(settings, prepared.arguments);

    std::string userSettings;
    if (UserSettingsPathFor(os_, layout_, place->executable, userSettings) && os_.PathExists(userSettings)) {
        vmSettings.userParameters = SettingsFile(os_, userSettings).Read(kJavaSection, "Virtual Machine Parameters");
        trace_.Line({"user settings file ", userSettings});
    }
    // A module launch may have everything in modules.
    if (vmSettings.classPath.empty() && prepared.mainModule.empty()) {
        trace_.Line("option settings: failed");
        Message failure = Plain(IDS_NO_CLASS_PATH);
        failure.detail = settingsMistake_;
        Show(failure);
        return std::nullopt;
    }
    VmOptionSet options = BuildVmOptions(
        os_, layout_, OptionSources{vmSettings, classPath, prepared.runtime, place->folder, manifestOptions});
    options.mainModule = prepared.mainModule;
    options.command = JavaCommand(launched, prepared.arguments.list);
    // The search path grows only after the library path took it as it was.
    for (const std::string& folder : ExtendSearchPath(os_, layout_, vmSettings))
        trace_.Line({"System Path: ", folder, " cannot serve native libraries' dependencies"});
    if (vmSettings.startupCache) {
        cache_ = PrepareStartupCache(
            os_, layout_, CacheRequest{place->executable, prepared.runtime, prepared.mainClass, options}, trace_);
        options.cache = cache_.options;
    } else {
        trace_.Line("startup cache: off");
    }
    const ErrorReport report = PlanErrorReport(os_, layout_, place->executable, options.parameters);
    if (!report.option.empty()) options.errorReport = {report.option};
    trace_.Line({"fatal error report: ", report.file.empty() ? "the VM's default place" : std::string_view(report.file),
                 report.why.empty() ? "" : ", ", report.why});
    if (trace_.On()) {
        trace_.Line("class path:");
        for (const std::string& entry : options.classPath)
            trace_.Line({"  ", entry, os_.PathExists(entry) ? "" : " (does not exist)"});
        if (!options.modulePath.empty()) trace_.Line("module path:");
        for (const std::string& entry : options.modulePath)
            trace_.Line({"  ", entry, os_.PathExists(entry) ? "" : " (does not exist)"});
        trace_.Line("VM options:");
        for (const std::string& option : OptionTexts(options, layout_)) trace_.Line({"  ", option});
    }
    Expected<VmOptionSet> carried = RuntimeOptions(os_, layout_, options, trace_);
    if (!carried) {
        Show(carried.Error());
        return std::nullopt;
    }
    prepared.options = std::move(*carried);
    // Left out when the code page could not carry it: the VM's default place.
    errorReport_ = options.errorReport.size() == prepared.options.errorReport.size() ? report.file : std::string();
    prepared.outputFile = vmSettings.outputFile;
    prepared.errorFile = vmSettings.errorFile;
    return prepared;
}

std::optional<LaunchPlace> Launch::Locate() {
    LaunchPlace place;
    uint32_t error = 0;
    if (!os_.ModuleFilePath(place.executable, error)) {
        trace_.Line("launcher: its own path is unavailable");
        Show(WithTextId(IDS_WINDOWS_EXCEPTION, IDS_NO_MODULE_PATH, static_cast<int32_t>(error)));
        return std::nullopt;
    }
    place.folder = FolderOf(layout_, place.executable);
    // Before any setting is expanded: paths can start from the executable's
    // folder, whatever the current one.
    SetApplicationHome(os_, layout_, place.folder);
    if (!SettingsPathFor(layout_, place.executable, place.settingsFile)) place.settingsFile.clear();
    if (trace_.On()) {
        trace_.Line({"launcher ", place.executable});
        trace_.Line({"settings file ", place.settingsFile,
                     os_.PathExists(place.settingsFile) ? "" : " (does not exist)"});
        trace_.Line({"current directory ", os_.CurrentDirectory()});
    }
    return place;
}

bool Launch::SetUpInstance(const LaunchPlace& place, const SettingsFile& settings, const Arguments& arguments) {
    instance_ = SetupSingleInstance(channels_, settings.ReadInstanceSettings(), place.executable, arguments.list,
                                    handOvers_);
    switch (instance_.role) {
    case InstanceRole::HandOverFailed: trace_.Line("single instance: hand-over failed"); return false;
    case InstanceRole::HandedOver:
        // Nothing else is read, searched or loaded.
        trace_.Line("single instance: arguments handed to the first instance");
        return false;
    case InstanceRole::First: trace_.Line("single instance: this is the first instance"); break;
    case InstanceRole::Alone: break;
    }
    return true;
}

// "Main class was not specified", with a line naming the settings file when
// there is none. Always true: the launch ends.
bool Launch::MainClassMissing(const LaunchPlace& place) {
    trace_.Line("Java settings: no main class");
    Message failure = Plain(IDS_NO_MAIN_CLASS);
    if (!os_.PathExists(place.settingsFile))
        failure.detail = FormatText(ui_.LoadText(IDS_NO_SETTINGS_FILE), {place.settingsFile});
    else
        failure.detail = settingsMistake_;
    Show(failure);
    return true;
}

// Without a "Main Class": the one the first class-path entry names in its
// manifest, when it is a jar, as `java -jar` would take it, with the options
// its manifest asks for.
std::optional<std::string> Launch::MainClassFromJar(const std::vector<std::string>& classPath,
                                                    const JavaRuntime& runtime,
                                                    std::vector<std::string>& manifestOptions) {
    JarManifest manifest;
    if (classPath.empty() || !ReadJarManifest(os_, classPath[0], manifest) || manifest.mainClass.empty())
        return std::nullopt;
    // The image's packages are read only for a manifest that names some.
    const ImagePackages packages = manifest.addOpens.empty() && manifest.addExports.empty()
                                       ? ImagePackages()
                                       : ReadImagePackages(os_, layout_, runtime.home);
    std::vector<std::string> passedOver;
    manifestOptions = ManifestOptions(manifest, runtime.version.Feature(), runtime.release, packages, &passedOver);
    for (const std::string& line : passedOver) trace_.Line({"manifest: ", line});
    jar_ = classPath[0];
    jarSplash_ = manifest.splashImage;
    trace_.Line({"main class ", manifest.mainClass, " from the manifest of ", classPath[0]});
    return ReplaceCharacter(manifest.mainClass, '.', '/');
}

// The search, and when it finds nothing the JRE Not Found dialog, whose
// folder is remembered for the next start.
std::optional<JavaRuntime> Launch::FindJvm(const SearchCriteria& criteria, const LaunchPlace& place,
                                           SettingsFile& settings) {
    RuntimeSearch search = FindRuntime(os_, layout_, criteria, place.folder, trace_);
    if (search.Found()) {
        trace_.Line({"JVM library ", search.runtime.jvmLibrary});
        if (trace_.On()) trace_.Line({"runtime: ", DescribeRuntime(search.runtime)});
        return std::move(search.runtime);
    }
    trace_.Line("no JVM library");
    const std::string message = NotFoundText(ui_, criteria, search.foreign);
    trace_.Line({"not found: ", message, " " DOWNLOAD_ADDRESS});
    FinderContext context{os_, layout_, criteria.jvmType, JvmLibraryFile()};
    std::string folder, jvmPath;
    if (!ui_.ShowJreNotFound(message, JvmLibraryFinder{&FindLibraryIn, &context}, folder, jvmPath)) {
        trace_.Line("JRE Not Found dialog: cancelled");
        return std::nullopt;
    }
    trace_.Line({"JRE Not Found dialog: ", folder, " with ", jvmPath});
    if (context.found.path != jvmPath) context.found = FindJvmLibrary(os_, layout_, folder, criteria.jvmType);
    JavaRuntime runtime = RuntimeAt(os_, layout_, folder, context.found, RuntimeOrigin::ChosenByUser);
    trace_.Line(settings.WriteJrePath(folder) ? "JRE Path stored" : "JRE Path not stored");
    return runtime;
}

void Launch::SetEnvironment(const LaunchPlace& place, const SettingsFile& settings, const Arguments& arguments) {
    restart_ = settings.ReadRestartSettings();
    const EnvironmentSettings environment = settings.ReadEnvironment();
    if (restart_.on) {
        executable_ = place.executable;
        arguments_ = arguments.list;
        // What this start changes is handed back as it found it: the new
        // start changes it again.
        savedEnvironment_.resize(environment.size() + 1);
        for (size_t i = 0; i < savedEnvironment_.size(); ++i) {
            SavedVariable& saved = savedEnvironment_[i];
            saved.name = i == 0 ? layout_.pathVariable : environment[i - 1].first;
            saved.set = os_.GetEnv(saved.name, saved.value);
        }
    }
    SetEnvironmentSettings(os_, environment);
    if (trace_.On()) {
        std::string names;
        for (const auto& variable : environment) (names += ' ') += variable.first;
        if (!names.empty()) trace_.Line({"environment set:", names});
    }
}

// Before any window of the process: the taskbar groups them all by it.
void Launch::SetApplicationId(const SettingsFile& settings) {
    const std::string id = settings.ReadDisplaySettings().applicationId;
    if (!id.empty()) trace_.Line("application ID " + id + ": " + Outcome(ui_.SetApplicationId(id)));
}

// Nothing about the splash stops the launch. The settings' picture, or else
// the one the manifest of the jar that named the main class names.
void Launch::StartSplash(const SettingsFile& settings, const Arguments& arguments) {
    if (SplashSuppressed(arguments.list)) {
        trace_.Line("splash: none");
        return;
    }
    const DisplaySettings display = settings.ReadDisplaySettings();
    SplashPicture picture;
    picture.path = display.splashImage;
    std::string shown = picture.path;
    // A splash picture is a few hundred kilobytes; a larger entry is not read.
    constexpr size_t kPictureLimit = 32 * 1024 * 1024;
    if (picture.path.empty() && !jarSplash_.empty() &&
        ReadJarEntry(os_, jar_, jarSplash_, kPictureLimit, picture.bytes))
        shown = jarSplash_ + " in " + jar_;
    if (!picture.path.empty() || !picture.bytes.empty()) splashStarted_ = ui_.StartSplash(picture, display.splashShadow);
    trace_.Line({"splash: ", splashStarted_ ? std::string_view(shown) : "none"});
}

int Launch::Start(const PreparedLaunch& prepared) {
    const JavaRuntime& runtime = prepared.runtime;
    const Status loaded = vm_.Load(runtime);
    trace_.Line({"load ", runtime.jvmLibrary, ": ", Outcome(bool(loaded))});
    if (!loaded) {
        Show(loaded.Error());
        return -1;
    }
    VmEvents events;
    events.startFailed = &Launch::VmStartFailed;
    events.exiting = &Launch::ApplicationExiting;
    events.crashed = &Launch::VmCrashed;
    events.context = this;
    const Status created = vm_.Create(prepared.options, prepared.outputFile, prepared.errorFile, events);
    trace_.Line({"create the VM: ", Outcome(bool(created))});
    if (!created) {
        Show(created.Error());
        return -1;
    }
    applicationStarted_ = true;
    CheckCacheTaken(os_, cache_, vm_, trace_);
    std::string mainClass = prepared.mainClass;
    if (!prepared.mainModule.empty()) {
        Expected<std::string> resolved = vm_.ModuleMainClass(prepared.mainModule, prepared.mainClass);
        trace_.Line({"main class of module ", prepared.mainModule, ": ", resolved ? std::string_view(*resolved) : "failed"});
        if (!resolved) {
            Show(resolved.Error());
            return -1;
        }
        mainClass = std::move(*resolved);
    }
    secondaryMain_ = SecondaryMain{vm_.Vm(), mainClass, prepared.arguments.utf8, vm_.NativeEncoding()};
    handOvers_.Open(&SecondaryMain::Call, &secondaryMain_);
    const Status ran = vm_.CallMain(mainClass, prepared.arguments);
    trace_.Line({"main of ", mainClass, ": ", Outcome(bool(ran))});
    if (!ran) {
        Show(ran.Error());
        return -1;
    }
    // java ends with 1 when main threw: scripts and installers must not take
    // that for success. An application thread that calls System.exit later
    // still decides the code.
    if (vm_.MainThrew()) {
        trace_.Line({"main of ", mainClass, " ended with an exception"});
        return 1;
    }
    return 0;
}

Launch::~Launch() {
    // The splash goes first, when the application's first window or a
    // failure's message has not ended it already: it stays up no longer
    // than main runs.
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
    FinishCache(applicationStarted_ && exitCode_ != 0);
}

void Launch::FinishCache(bool applicationFailed) { FinishStartupCache(os_, cache_, trace_, applicationFailed); }

int RunLaunch(Os& os, const RuntimeLayout& layout, UserInterface& ui, InstanceChannels& channels) {
    Launch launch(os, layout, ui, channels);
    const int exitCode = launch.Run();
    // The teardown follows; it waits for the application's last thread.
    return exitCode;
}

}  // namespace launcher
