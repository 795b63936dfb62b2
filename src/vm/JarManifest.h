// Starting from a jar: the main class, the module options and the splash
// picture its manifest names, as `java -jar` takes them.
#pragma once

#include <string>
#include <vector>

#include "discovery/Release.h"
#include "support/Os.h"
#include "support/RuntimeLayout.h"
#include "vm/RuntimeImage.h"

namespace launcher {

struct JarManifest {
    // "Main-Class", as written (dots).
    std::string mainClass;
    // "SplashScreen-Image": the picture's entry in the jar.
    std::string splashImage;
    // "Add-Opens" and "Add-Exports": module/package pairs, opened or
    // exported to the application's code; "Enable-Native-Access".
    std::vector<std::string> addOpens;
    std::vector<std::string> addExports;
    std::vector<std::string> enableNativeAccess;
};

// The main section of a manifest's text: attribute names compared without
// case, continuation lines (starting with one space) joined, list values
// split at spaces.
JarManifest ParseManifest(const std::string& text);

// The manifest of the jar at `path`; false when the file is no archive or
// holds no readable META-INF/MANIFEST.MF.
bool ReadJarManifest(Os& os, const std::string& path, JarManifest& manifest);

// The bytes of the entry `name` of the jar at `path`, unpacked; false when
// the file is no archive, holds no such entry, or the entry is larger than
// `limit` or cannot be unpacked.
bool ReadJarEntry(Os& os, const std::string& path, const std::string& name, size_t limit, std::string& bytes);

// The module a module-info.class's bytes declare; false when they are no
// module descriptor.
bool ModuleInfoName(const std::string& bytes, std::string& name);

// Whether an entry of the module path holds `module`: a modular jar, an
// exploded module's folder, or a folder of them, by their descriptors.
// `sure` goes false when a module there could have the name unseen (an
// automatic module, a descriptor that does not read).
bool ModuleOnPath(Os& os, const RuntimeLayout& layout, const std::vector<std::string>& modulePath,
                  const std::string& module, bool& sure);

// The VM options the manifest asks for: --add-opens=M/P=ALL-UNNAMED,
// --add-exports=M/P=ALL-UNNAMED and --enable-native-access=ALL-UNNAMED.
// As java -jar does, a runtime takes only what it can: no pair before Java 9
// (`feature`, the runtime's feature version; 0 when unknown takes all), no
// pair whose module the runtime does not have (its release file's list of
// modules; none: every module) or whose package its image does not hold
// (the VM would warn of each), no text that is not a module/package pair,
// and Enable-Native-Access from Java 22 on. What is passed over is added to
// `passedOver`, a line each with the reason.
std::vector<std::string> ManifestOptions(const JarManifest& manifest, int feature = 0,
                                         const ReleaseFile& runtime = ReleaseFile(),
                                         const ImagePackages& packages = ImagePackages(),
                                         std::vector<std::string>* passedOver = nullptr);

}  // namespace launcher
