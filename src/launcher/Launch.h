// The launch sequence: the one place that runs the stages in their order,
// shows their failures and knows the exit code.
#pragma once

#include <string>
#include <vector>

#include "instance/SingleInstance.h"
#include "settings/Settings.h"
#include "support/Os.h"
#include "support/RuntimeLayout.h"
#include "support/Trace.h"
#include "ui/UserInterface.h"
#include "vm/JavaVm.h"
#include "vm/SecondaryMain.h"
#include "vm/StartupCache.h"

namespace launcher {

class Launch {
public:
    Launch(Os& os, const RuntimeLayout& layout, UserInterface& ui, InstanceChannels& channels)
        : os_(os), layout_(layout), ui_(ui), channels_(channels), settings_(os), vm_(os, layout) {}
    Launch(const Launch&) = delete;
    Launch& operator=(const Launch&) = delete;
    // The teardown, on every path: the splash, then the VM (which waits for
    // the application's last thread), then the single-instance objects.
    ~Launch();

    // The arguments, the settings file, the single-instance set-up, the Java
    // settings and the runtime. True when Run follows; a later start that
    // handed its arguments over is done at once.
    bool Init();
    // The splash, the VM's options and environment, the VM and main. The
    // process exit code: 0 or -1.
    int Run();

    // The part of Run before the VM: the option settings, the options and
    // the environment. False when the settings are incomplete.
    bool PrepareVm();
    // The library Init settled on.
    const std::string& JvmPath() const { return jvmPath_; }
    // Adds a line to the decision trace.
    void TraceLine(const std::string& line) const { trace_.Line(line); }

private:
    void Show(const Message& message);
    SettingsFile& Settings() { return settings_; }
    bool MainClassFromJar();
    bool FindJvm();
    void StartSplash();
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
    Arguments arguments_;
    std::string modulePath_;
    std::string executableFolder_;
    std::string settingsPath_;
    // Read once, in Init.
    SettingsFile settings_;
    JavaSettings java_;
    // The options a jar's manifest asks for, when the main class came from it.
    std::vector<std::string> jarOptions_;
    std::string jvmPath_;
    VmSettings vmSettings_;
    std::vector<std::string> vmOptions_;
    // The same options as the runtime reads them (its code page).
    std::vector<std::string> runtimeOptions_;
    CachePlan cache_;
    bool splashStarted_ = false;
    // What serves the hand-overs once the VM is up; declared before the
    // dispatcher, whose serving threads call it.
    SecondaryMain secondaryMain_;
    // Declared before the instance objects, whose listener feeds it, so that
    // it outlives the listener.
    HandOverDispatcher handOvers_;
    InstanceSetup instance_;
    JavaVm vm_;
};

// Creates the launch, runs Init and Run, tears down, and returns the process
// exit code (0 or -1).
int RunLaunch(Os& os, const RuntimeLayout& layout, UserInterface& ui, InstanceChannels& channels);

}  // namespace launcher
