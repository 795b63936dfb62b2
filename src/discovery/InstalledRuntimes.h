// Runtimes installed in a common folder (/usr/lib/jvm on Linux), the
// counterpart of the registry search on systems without a registry.
#pragma once

#include <vector>

#include "discovery/Candidates.h"
#include "discovery/JvmLibrary.h"

namespace launcher {

// Every folder of the layout's runtimes folder whose release file gives a
// version within the range, each read once: JDKs (a folder with bin/javac)
// first, then JREs, each in name order, as the registry's JDK key is read
// before its JRE key. Their libraries are not checked yet.
std::vector<JreCandidate> CollectInstalledRuntimes(Os& os, const RuntimeLayout& layout,
                                                   const SearchCriteria& criteria, SearchLog& log);

}  // namespace launcher
