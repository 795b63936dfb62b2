// The JVM option list and the process environment prepared for the VM.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "settings/Settings.h"
#include "support/Os.h"
#include "support/RuntimeLayout.h"

namespace launcher {

// The options the VM is created with, in order: the class path, each of the
// "Virtual Machine Parameters" (quotes stripped, memory percentages
// rewritten), both environment-expanded, then the library path when one is
// set: the setting, `executableFolder`, the current folder, the search path
// and the runtime's lib folder.
std::vector<std::string> BuildVmOptions(Os& os, const RuntimeLayout& layout, const VmSettings& settings,
                                        const std::string& jvmPath, const std::string& executableFolder);

// The environment the VM and the application's processes see: "System Path"
// added to the search path, and KX_JVM_PATH and KX_JVM_HOME naming the
// runtime. Call after BuildVmOptions.
void PrepareEnvironment(Os& os, const RuntimeLayout& layout, const VmSettings& settings, const std::string& jvmPath);

// jvmPath without its last three components (bin, variant, library): the
// runtime's home, without a trailing separator.
std::string JvmHomeOf(const std::string& jvmPath, char separator);

// The pieces of "Virtual Machine Parameters", appended to `parameters`, each
// with its quotes stripped and a memory percentage rewritten.
void SplitVmParameters(const std::string& text, uint64_t physicalMemory, std::vector<std::string>& parameters);
size_t FindParameterEnd(const std::string& text, size_t start);
std::string StripQuotes(const std::string& parameter);
bool IsMemoryPercentage(const std::string& parameter);
// -Xmx25P -> -Xmx131072K with 512 MB of physical memory.
std::string ApplyMemoryPercentage(const std::string& parameter, uint64_t physicalMemory);

}  // namespace launcher
