// Where the Java VM writes the report of a fatal error (its hs_err file),
// and the per-user folders of an application that it shares with the
// startup cache.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/Os.h"
#include "support/RuntimeLayout.h"

namespace launcher {

// The launcher's per-user folder, ending in a separator: kx-launcher in
// %LOCALAPPDATA% ($XDG_CACHE_HOME, or ~/.cache); empty when the user has
// none (it would be relative).
std::string LauncherDataRoot(Os& os, const RuntimeLayout& layout);
// The name of an application's own folder below it ("startup-cache\<name>",
// "logs\<name>"): the executable's name without its extension, '-', and 16
// hex digits of a hash of its whole path, so that two copies of one
// application keep apart.
std::string ApplicationFolderName(const RuntimeLayout& layout, const std::string& executable);

// The report of a fatal error, as the launch arranges it.
struct ErrorReport {
    // The option the launch adds (-XX:ErrorFile=<folder>hs_err_pid%p.log);
    // empty when the user set -XX:ErrorFile, or there is no folder for it.
    std::string option;
    // The report's file name as the VM takes it (%p for the process id);
    // the user's own when they set one; empty: the VM's default.
    std::string file;
    // Why there is no option of ours, for the trace.
    std::string why;
};

// Unless `parameters` ("Virtual Machine Parameters") or the variables the
// VM reads options from (JAVA_TOOL_OPTIONS, _JAVA_OPTIONS) set -XX:ErrorFile,
// the report goes to the application's log folder (LauncherDataRoot's
// logs\<ApplicationFolderName>\), which is made here: the current folder,
// the VM's default, may be the system's folder or not writable at all.
ErrorReport PlanErrorReport(Os& os, const RuntimeLayout& layout, const std::string& executable,
                            const std::vector<std::string>& parameters);

// The file the VM of process `processId` writes: %p is the process id and
// %% a percent sign, as HotSpot reads its ErrorFile.
std::string ReportFileOf(const std::string& file, uint32_t processId);

}  // namespace launcher
