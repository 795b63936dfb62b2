// The launch sequence: the one place that runs the stages in their order,
// shows their failures and knows the exit code.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "discovery/JavaRuntime.h"
#include "instance/SingleInstance.h"
#include "settings/Settings.h"
#include "support/Os.h"
#include "support/RuntimeLayout.h"
#include "support/Trace.h"
#include "ui/UserInterface.h"
#include "vm/JavaVm.h"
#include "vm/SecondaryMain.h"
#include "vm/ErrorReport.h"
#include "vm/StartupCache.h"
#include "vm/VmOptions.h"

namespace launcher {

// Where this start is: its executable, the folder it lies in (ending in a
// separator) and its settings file.
struct LaunchPlace {
    std::string executable;
    std::string folder;
    std::string settingsFile;
};

// What the launch settled before the VM, handed to the VM's stages.
struct PreparedLaunch {
    Arguments arguments;
    JavaRuntime runtime;
    // Slash form. For a module launch the class "Main Module" names after
    // its '/', empty when the module's own main class is started.
    std::string mainClass;
    // "Main Module"'s module; empty for a class-path launch. With the class
    // above it is what the application was started as ("module" or
    // "module/class"), as `java -m` names it in sun.java.command.
    std::string mainModule;
    // In the runtime's code page.
    VmOptionSet options;
    std::string outputFile;
    std::string errorFile;
};

class Launch {
public:
    Launch(Os& os, const RuntimeLayout& layout, UserInterface& ui, InstanceChannels& channels)
        : os_(os), layout_(layout), ui_(ui), channels_(channels), vm_(os, layout) {}
    Launch(const Launch&) = delete;
    Launch& operator=(const Launch&) = delete;
    // The teardown, on every path: the splash, then the VM (which waits for
    // the application's last thread), then the single-instance objects.
    ~Launch();

    // The whole launch: Prepare, then Start. The process exit code: 0, 1
    // (main threw) or -1.
    int Run();

    // Everything before the VM: the arguments, the settings file, the
    // single-instance set-up, the Java settings, the runtime, the splash and
    // the VM's options. Nothing when the launch ends here: a later start
    // handed its arguments over, or a failure was shown.
    std::optional<PreparedLaunch> Prepare();
    // The VM and main; the exit code: 0, 1 when main threw, -1 on failure.
    int Start(const PreparedLaunch& prepared);

private:
    // The stages of Prepare, in their order.
    std::optional<LaunchPlace> Locate();
    bool SetUpInstance(const LaunchPlace& place, const SettingsFile& settings, const Arguments& arguments);
    std::optional<JavaRuntime> FindJvm(const SearchCriteria& criteria, const LaunchPlace& place,
                                       SettingsFile& settings);
    std::optional<std::string> MainClassFromJar(const std::vector<std::string>& classPath, const JavaRuntime& runtime,
                                                std::vector<std::string>& manifestOptions);
    void SetApplicationId(const SettingsFile& settings);
    void StartSplash(const SettingsFile& settings, const Arguments& arguments);
    // "[Environment]", and what a restart needs to know before anything
    // changes the environment.
    void SetEnvironment(const LaunchPlace& place, const SettingsFile& settings, const Arguments& arguments);
    std::optional<VmOptionSet> BuildOptions(const LaunchPlace& place, const VmSettings& settings,
                                            const PreparedLaunch& prepared,
                                            const std::vector<std::string>& manifestOptions);

    void Show(const Message& message);
    bool MainClassMissing(const LaunchPlace& place);
    static void VmStartFailed(void* context, const Message& failure);
    static void ApplicationExiting(void* context, int code);
    // Whether the application's exit `code` asks for a restart that the
    // guard allows; then `times` is the guard's text for the new start.
    bool RestartWanted(int code, std::string& times) const;
    // The same executable started again with the same arguments and the
    // environment as this start found it, once the instance objects are
    // released.
    void StartAgain(const std::string& times);
    static void VmCrashed(void* context);
    // The startup cache's work after the VM: from the teardown, or from the
    // runtime's exit hook when the application ends the process. A training
    // is kept only from an application that ended normally (exit code 0).
    void FinishCache(bool applicationFailed);

    Os& os_;
    const RuntimeLayout& layout_;
    UserInterface& ui_;
    InstanceChannels& channels_;
    Trace trace_;
    // Decided before the VM; finished after it, or as the application ends
    // the process.
    CachePlan cache_;
    // The fatal error report's file as the VM takes it (%p for the process
    // id); empty: the VM's default place.
    std::string errorReport_;
    bool splashStarted_ = false;
    // "Restart Exit Code", and what a restart starts: this executable with
    // these arguments, and the variables this start changed as they were.
    RestartSettings restart_;
    std::string executable_;
    std::vector<std::string> arguments_;
    struct SavedVariable {
        std::string name;
        bool set = false;
        std::string value;
    };
    std::vector<SavedVariable> savedEnvironment_;
    // The jar that named the main class, and the splash picture its manifest
    // names; shown when the settings name none.
    std::string jar_, jarSplash_;
    // What serves the hand-overs once the VM is up; declared before the
    // dispatcher, whose serving threads call it.
    SecondaryMain secondaryMain_;
    // The VM was created and main was looked for; the code the launch ends
    // with when the application does not end the process itself.
    bool applicationStarted_ = false;
    int exitCode_ = 0;
    // What is wrong with the settings file, shown after the message of a
    // setting that is missing; empty when nothing is.
    std::string settingsMistake_;
    // Declared before the instance objects, whose listener feeds it, so that
    // it outlives the listener.
    HandOverDispatcher handOvers_;
    InstanceSetup instance_;
    JavaVm vm_;
};

// Creates the launch, runs it, tears down, and returns the process exit code
// (0, 1 when main threw, or -1).
int RunLaunch(Os& os, const RuntimeLayout& layout, UserInterface& ui, InstanceChannels& channels);

}  // namespace launcher
