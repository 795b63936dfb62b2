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
    const char* keyPath = nullptr;
    // Counts as a JDK for "JVM Source".
    bool jdk = false;
    // The runtime lies in the home's jre\ folder (a JDK of Java 8 or older).
    bool appendJre = false;
    HomeValue home = HomeValue::JavaHome;
};

// The sources by kind: a key of JREs, a key of JDKs, and the JavaSoft key
// of JDKs whose runtime lies in their jre\ folder.
constexpr RegistrySource JreSource(const char* keyPath, HomeValue home) {
    RegistrySource source;
    source.keyPath = keyPath;
    source.home = home;
    return source;
}
constexpr RegistrySource JdkSource(const char* keyPath, HomeValue home) {
    RegistrySource source = JreSource(keyPath, home);
    source.jdk = true;
    return source;
}
constexpr RegistrySource ClassicJdkSource(const char* keyPath) {
    RegistrySource source = JdkSource(keyPath, HomeValue::JavaHome);
    source.appendJre = true;
    return source;
}

constexpr const char* kJdkKey = "Software\\JavaSoft\\Java Development Kit\\";
constexpr const char* kJreKey = "Software\\JavaSoft\\Java Runtime Environment\\";

// The two JavaSoft keys of older runtimes.
constexpr std::array<RegistrySource, 2> kClassicRegistrySources{{
    ClassicJdkSource(kJdkKey),
    JreSource(kJreKey, HomeValue::JavaHome),
}};

// Runtimes since Java 9 register under JavaSoft\JDK and JavaSoft\JRE (their
// home is the runtime: no jre\ folder), and the OpenJDK builds' installers
// under their vendor's own key. JDKs first, as with the JavaSoft keys.
constexpr std::array<RegistrySource, 10> kCurrentRegistrySources{{
    JdkSource("Software\\JavaSoft\\JDK\\", HomeValue::JavaHome),
    JdkSource("Software\\Eclipse Adoptium\\JDK\\", HomeValue::MsiPath),
    JdkSource("Software\\Eclipse Foundation\\JDK\\", HomeValue::MsiPath),
    JdkSource("Software\\AdoptOpenJDK\\JDK\\", HomeValue::MsiPath),
    JdkSource("Software\\Microsoft\\JDK\\", HomeValue::MsiPath),
    JdkSource("Software\\Azul Systems\\Zulu\\", HomeValue::InstallationPath),
    JreSource("Software\\JavaSoft\\JRE\\", HomeValue::JavaHome),
    JreSource("Software\\Eclipse Adoptium\\JRE\\", HomeValue::MsiPath),
    JreSource("Software\\Eclipse Foundation\\JRE\\", HomeValue::MsiPath),
    JreSource("Software\\AdoptOpenJDK\\JRE\\", HomeValue::MsiPath),
}};

// Appends the candidates of one key whose version lies in the range and
// whose home is recorded, in the key's order; their libraries are not
// checked yet.
void CollectRegistryCandidates(Os& os, const RuntimeLayout& layout, const SearchCriteria& criteria,
                               const RegistrySource& source, SearchLog& log, std::vector<JreCandidate>& candidates);

// Registry data as text: up to the first NUL, never beyond the data.
std::string TextOfValue(const std::string& data);

}  // namespace launcher
