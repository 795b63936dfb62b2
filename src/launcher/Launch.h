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
    // Slash form.
    std::string mainClass;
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

    // The whole launch: Prepare, then Start. The process exit code: 0 or -1.
    int Run();

    // Everything before the VM: the arguments, the settings file, the
    // single-instance set-up, the Java settings, the runtime, the splash and
    // the VM's options. Nothing when the launch ends here: a later start
    // handed its arguments over, or a failure was shown.
    std::optional<PreparedLaunch> Prepare();
    // The VM and main; the exit code.
    int Start(const PreparedLaunch& prepared);

private:
    // The stages of Prepare, in their order.
    std::optional<LaunchPlace> Locate();
    bool SetUpInstance(const LaunchPlace& place, const SettingsFile& settings, const Arguments& arguments);
    std::optional<JavaRuntime> FindJvm(const SearchCriteria& criteria, const LaunchPlace& place,
                                       SettingsFile& settings);
    std::optional<std::string> MainClassFromJar(const std::vector<std::string>& classPath,
                                                std::vector<std::string>& manifestOptions);
    void SetApplicationId(const SettingsFile& settings);
    void StartSplash(const SettingsFile& settings, const Arguments& arguments);
    std::optional<VmOptionSet> BuildOptions(const LaunchPlace& place, const VmSettings& settings,
                                            const PreparedLaunch& prepared,
                                            const std::vector<std::string>& manifestOptions);

    void Show(const Message& message);
    bool MainClassMissing(const LaunchPlace& place);
    static void VmStartFailed(void* context, const Message& failure);
    static void ApplicationExiting(void* context, int code);
    // The startup cache's work after the VM: from the teardown, or from the
    // runtime's exit hook when the application ends the process.
    void FinishCache();

    Os& os_;
    const RuntimeLayout& layout_;
    UserInterface& ui_;
    InstanceChannels& channels_;
    Trace trace_;
    // Decided before the VM; finished after it, or as the application ends
    // the process.
    CachePlan cache_;
    bool splashStarted_ = false;
    // The jar that named the main class, and the splash picture its manifest
    // names; shown when the settings name none.
    std::string jar_, jarSplash_;
    // What serves the hand-overs once the VM is up; declared before the
    // dispatcher, whose serving threads call it.
    SecondaryMain secondaryMain_;
    // Declared before the instance objects, whose listener feeds it, so that
    // it outlives the listener.
    HandOverDispatcher handOvers_;
    InstanceSetup instance_;
    JavaVm vm_;
};

// Creates the launch, runs it, tears down, and returns the process exit code
// (0 or -1).
int RunLaunch(Os& os, const RuntimeLayout& layout, UserInterface& ui, InstanceChannels& channels);

}  // namespace launcher
