// Runtimes registered in the Windows registry: the JavaSoft keys that older
// runtimes use, and, when those name none, the keys of current runtimes.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "discovery/Candidates.h"
#include "discovery/JvmLibrary.h"

namespace launcher {

// Where a registry source keeps a version's home.
enum class HomeValue {
    JavaHome,          // the value "JavaHome" of the version's sub-key
    MsiPath,           // the value "Path" of "<version>\hotspot\MSI" (or openj9, or directly "MSI")
    InstallationPath,  // the value "InstallationPath" of the version's sub-key
};

struct RegistrySource {
    const char* keyPath;
    // Counts as a JDK for "JVM Source".
    bool jdk;
    // The runtime lies in the home's jre\ folder (a JDK of Java 8 or older).
    bool appendJre;
    HomeValue home;
};

constexpr const char* kJdkKey = "Software\\JavaSoft\\Java Development Kit\\";
constexpr const char* kJreKey = "Software\\JavaSoft\\Java Runtime Environment\\";

// The two JavaSoft keys of older runtimes.
constexpr std::array<RegistrySource, 2> kClassicRegistrySources{{
    {kJdkKey, true, true, HomeValue::JavaHome},
    {kJreKey, false, false, HomeValue::JavaHome},
}};

// Runtimes since Java 9 register under JavaSoft\JDK and JavaSoft\JRE (their
// home is the runtime: no jre\ folder), and the OpenJDK builds' installers
// under their vendor's own key. JDKs first, as with the JavaSoft keys.
constexpr std::array<RegistrySource, 10> kCurrentRegistrySources{{
    {"Software\\JavaSoft\\JDK\\", true, false, HomeValue::JavaHome},
    {"Software\\Eclipse Adoptium\\JDK\\", true, false, HomeValue::MsiPath},
    {"Software\\Eclipse Foundation\\JDK\\", true, false, HomeValue::MsiPath},
    {"Software\\AdoptOpenJDK\\JDK\\", true, false, HomeValue::MsiPath},
    {"Software\\Microsoft\\JDK\\", true, false, HomeValue::MsiPath},
    {"Software\\Azul Systems\\Zulu\\", true, false, HomeValue::InstallationPath},
    {"Software\\JavaSoft\\JRE\\", false, false, HomeValue::JavaHome},
    {"Software\\Eclipse Adoptium\\JRE\\", false, false, HomeValue::MsiPath},
    {"Software\\Eclipse Foundation\\JRE\\", false, false, HomeValue::MsiPath},
    {"Software\\AdoptOpenJDK\\JRE\\", false, false, HomeValue::MsiPath},
}};

// Appends the candidates of one key whose version lies in the range and
// whose home is recorded, in the key's order; their libraries are not
// checked yet.
void CollectRegistryCandidates(Os& os, const RuntimeLayout& layout, const SearchCriteria& criteria,
                               const RegistrySource& source, SearchLog& log, std::vector<JreCandidate>& candidates);

// Registry data as text: up to the first NUL, never beyond the data.
std::string TextOfValue(const std::string& data);

}  // namespace launcher
