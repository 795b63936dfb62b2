// The runtime record's views for the stages that take it.
#include "discovery/JavaRuntime.h"

namespace launcher {

std::string HomeFolder(const JavaRuntime& runtime) {
    std::string home = runtime.home;
    if (home.size() > 1 && (home.back() == '\\' || home.back() == '/')) home.pop_back();
    return home;
}

const char* OriginName(RuntimeOrigin origin) {
    switch (origin) {
    case RuntimeOrigin::JrePath: return "JRE Path";
    case RuntimeOrigin::BesideExecutable: return "beside the executable";
    case RuntimeOrigin::Installed: return "installed";
    case RuntimeOrigin::JavaHome: return "JAVA_HOME";
    case RuntimeOrigin::ChosenByUser: return "chosen in the JRE Not Found dialog";
    }
    return "";
}

std::string DescribeRuntime(const JavaRuntime& runtime) {
    std::string text = runtime.jvmLibrary + " (" + OriginName(runtime.origin) + ", version ";
    text += runtime.version.count == 0 ? std::string("unknown") : runtime.version.Text();
    text += runtime.jdk ? ", JDK" : ", JRE";
    if (runtime.serverVm) text += ", server VM";
    if (!runtime.release.vmVariant.empty()) text += ", " + runtime.release.vmVariant;
    return text + ")";
}

}  // namespace launcher
