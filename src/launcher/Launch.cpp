// The launch sequence: Prepare, Start and the teardown, in their fixed order.
#include "launcher/Launch.h"

#include "discovery/Discovery.h"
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
    self.trace_.Line("exit code " + std::to_string(code) + " (System.exit)");
    // The process ends right after; the teardown does not run.
    self.FinishCache();
}

void Launch::Show(const Message& message) {
    if (message.Shown()) ui_.ShowError(MessageText(ui_, message));
}

int Launch::Run() {
    const std::optional<PreparedLaunch> prepared = Prepare();
    const int exitCode = prepared                                      ? Start(*prepared)
                         : instance_.role == InstanceRole::HandedOver ? 0
                                                                      : -1;
    trace_.Line("exit code " + std::to_string(exitCode));
    return exitCode;
}

std::optional<PreparedLaunch> Launch::Prepare() {
    trace_.Start(os_);
    PreparedLaunch prepared;
    prepared.arguments.list = os_.CommandLineArguments();
    prepared.arguments.utf8 = os_.TextIsUtf8();
    const std::optional<LaunchPlace> place = Locate();
    if (!place) return std::nullopt;
    if (trace_.On()) trace_.Line("arguments: " + Quoted(prepared.arguments.list));
    // Without an extension to replace there is no settings file to read.
    if (place->settingsFile.empty()) return std::nullopt;
    SettingsFile settings(os_, place->settingsFile);

    if (!SetUpInstance(*place, settings, prepared.arguments)) return std::nullopt;
    SetApplicationId(settings);

    const JavaSettings java = settings.ReadJavaSettings();
    VmSettings vmSettings = settings.ReadVmSettings();
    prepared.mainClass = java.mainClass;
    // Without a main class or a class path whose first jar could name one,
    // nothing is searched.
    if (prepared.mainClass.empty() && vmSettings.classPath.empty() && MainClassMissing(*place)) return std::nullopt;
    const SearchCriteria& criteria = java.criteria;
    if (trace_.On())
        trace_.Line("Java settings: main class " +
                    (prepared.mainClass.empty() ? std::string("from the first class-path jar") : prepared.mainClass) +
                    ", range " + Bound(criteria.minVersion, "no lower limit") + " to " +
                    Bound(criteria.maxVersion, "no upper limit") + ", JVM type " + JvmTypeName(criteria.jvmType) +
                    ", preferred versions " + Quoted(criteria.preferredVersions));
    std::optional<JavaRuntime> runtime = FindJvm(criteria, *place, settings);
    if (!runtime) return std::nullopt;
    prepared.runtime = std::move(*runtime);

    // The runtime's variables first, so that the class path and the options
    // can name them; the class path is expanded once, here.
    SetRuntimeVariables(os_, prepared.runtime);
    const std::vector<std::string> classPath =
        ClassPathEntries(os_, layout_, os_.ExpandEnvironment(vmSettings.classPath));
    std::vector<std::string> manifestOptions;
    if (prepared.mainClass.empty()) {
        std::optional<std::string> fromJar = MainClassFromJar(classPath, manifestOptions);
        if (!fromJar) {
            MainClassMissing(*place);
            return std::nullopt;
        }
        prepared.mainClass = std::move(*fromJar);
    }

    StartSplash(settings, prepared.arguments);

    std::string userSettings;
    if (UserSettingsPathFor(os_, layout_, place->executable, userSettings) && os_.PathExists(userSettings)) {
        vmSettings.userParameters = SettingsFile(os_, userSettings).Read(kJavaSection, "Virtual Machine Parameters");
        trace_.Line("user settings file " + userSettings);
    }
    if (vmSettings.classPath.empty()) {
        trace_.Line("option settings: failed");
        Show(Plain(IDS_NO_CLASS_PATH));
        return std::nullopt;
    }
    VmOptionSet options = BuildVmOptions(
        os_, layout_, OptionSources{vmSettings, classPath, prepared.runtime, place->folder, manifestOptions});
    // The search path grows only after the library path took it as it was.
    ExtendSearchPath(os_, layout_, vmSettings);
    if (vmSettings.startupCache) {
        cache_ = PrepareStartupCache(
            os_, layout_, CacheRequest{place->executable, prepared.runtime, prepared.mainClass, options}, trace_);
        options.cache = cache_.options;
    } else {
        trace_.Line("startup cache: off");
    }
    if (trace_.On()) {
        trace_.Line("class path:");
        for (const std::string& entry : options.classPath)
            trace_.Line("  " + entry + (os_.PathExists(entry) ? "" : " (does not exist)"));
        trace_.Line("VM options:");
        for (const std::string& option : OptionTexts(options, layout_)) trace_.Line("  " + option);
    }
    Expected<VmOptionSet> carried = RuntimeOptions(os_, layout_, options, trace_);
    if (!carried) {
        Show(carried.Error());
        return std::nullopt;
    }
    prepared.options = std::move(*carried);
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
        trace_.Line("launcher " + place.executable);
        trace_.Line("settings file " + place.settingsFile +
                    (os_.PathExists(place.settingsFile) ? "" : " (does not exist)"));
        trace_.Line("current directory " + os_.CurrentDirectory());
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
    Show(failure);
    return true;
}

// Without a "Main Class": the one the first class-path entry names in its
// manifest, when it is a jar, as `java -jar` would take it, with the options
// its manifest asks for.
std::optional<std::string> Launch::MainClassFromJar(const std::vector<std::string>& classPath,
                                                    std::vector<std::string>& manifestOptions) {
    JarManifest manifest;
    if (classPath.empty() || !ReadJarManifest(os_, classPath[0], manifest) || manifest.mainClass.empty())
        return std::nullopt;
    manifestOptions = ManifestOptions(manifest);
    jar_ = classPath[0];
    jarSplash_ = manifest.splashImage;
    trace_.Line("main class " + manifest.mainClass + " from the manifest of " + classPath[0]);
    return ReplaceCharacter(manifest.mainClass, '.', '/');
}

// The search, and when it finds nothing the JRE Not Found dialog, whose
// folder is remembered for the next start.
std::optional<JavaRuntime> Launch::FindJvm(const SearchCriteria& criteria, const LaunchPlace& place,
                                           SettingsFile& settings) {
    RuntimeSearch search = FindRuntime(os_, layout_, criteria, place.folder, trace_);
    if (search.Found()) {
        trace_.Line("JVM library " + search.runtime.jvmLibrary);
        trace_.Line("runtime: " + DescribeRuntime(search.runtime));
        return std::move(search.runtime);
    }
    trace_.Line("no JVM library");
    const std::string message = NotFoundText(ui_, criteria, search.foreign);
    trace_.Line("not found: " + message + " " DOWNLOAD_ADDRESS);
    FinderContext context{os_, layout_, criteria.jvmType, JvmLibraryFile()};
    std::string folder, jvmPath;
    if (!ui_.ShowJreNotFound(message, JvmLibraryFinder{&FindLibraryIn, &context}, folder, jvmPath)) {
        trace_.Line("JRE Not Found dialog: cancelled");
        return std::nullopt;
    }
    trace_.Line("JRE Not Found dialog: " + folder + " with " + jvmPath);
    if (context.found.path != jvmPath) context.found = FindJvmLibrary(os_, layout_, folder, criteria.jvmType);
    JavaRuntime runtime = RuntimeAt(os_, layout_, folder, context.found, RuntimeOrigin::ChosenByUser);
    trace_.Line(settings.WriteJrePath(folder) ? "JRE Path stored" : "JRE Path not stored");
    return runtime;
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
    trace_.Line(splashStarted_ ? "splash: " + shown : "splash: none");
}

int Launch::Start(const PreparedLaunch& prepared) {
    const JavaRuntime& runtime = prepared.runtime;
    const Status loaded = vm_.Load(runtime);
    trace_.Line("load " + runtime.jvmLibrary + ": " + Outcome(bool(loaded)));
    if (!loaded) {
        Show(loaded.Error());
        return -1;
    }
    VmEvents events;
    events.startFailed = &Launch::VmStartFailed;
    events.exiting = &Launch::ApplicationExiting;
    events.context = this;
    const Status created = vm_.Create(prepared.options, prepared.outputFile, prepared.errorFile, events);
    trace_.Line(std::string("create the VM: ") + Outcome(bool(created)));
    if (!created) {
        Show(created.Error());
        return -1;
    }
    CheckCacheTaken(os_, cache_, vm_, trace_);
    secondaryMain_ = SecondaryMain{vm_.Vm(), prepared.mainClass, prepared.arguments.utf8, vm_.NativeEncoding()};
    handOvers_.Open(&SecondaryMain::Call, &secondaryMain_);
    const Status ran = vm_.CallMain(prepared.mainClass, prepared.arguments);
    trace_.Line("main of " + prepared.mainClass + ": " + Outcome(bool(ran)));
    if (!ran) {
        Show(ran.Error());
        return -1;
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
    FinishCache();
}

void Launch::FinishCache() { FinishStartupCache(os_, cache_, trace_); }

int RunLaunch(Os& os, const RuntimeLayout& layout, UserInterface& ui, InstanceChannels& channels) {
    Launch launch(os, layout, ui, channels);
    const int exitCode = launch.Run();
    // The teardown follows; it waits for the application's last thread.
    return exitCode;
}

}  // namespace launcher
