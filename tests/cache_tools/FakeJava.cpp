// A runtime's java.exe for the startup cache's Wine tests. Given
// "@ARGUMENT-FILE" it reads the file as java does (the launcher writes one
// quoted argument a line, '\' escaping '\' and '"'); with -Xshare:dump it
// writes an archive of 4096 bytes to the file -XX:SharedArchiveFile= names.
// It appends to the file that FAKE_JAVA_LOG names: "argument=" and each
// argument, "JDK_JAVA_OPTIONS=" and its value ("<unset>" when unset), then
// "done". Exit code 0, or 2 when the argument file cannot be read or asks
// for no archive.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ReadArguments(const char* path) {
    std::vector<std::string> arguments;
    FILE* file = std::fopen(path, "rb");
    if (!file) return arguments;
    std::string text;
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, got);
    std::fclose(file);
    bool quoted = false, escaped = false, any = false;
    std::string current;
    for (char c : text) {
        if (escaped) {
            current += c == 'n' ? '\n' : c == 'r' ? '\r' : c;
            escaped = false;
        } else if (quoted && c == '\\') {
            escaped = true;
        } else if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == '\n' || c == '\r' || c == ' ')) {
            if (any || !current.empty()) arguments.push_back(current);
            current.clear();
            any = false;
        } else {
            current += c;
        }
    }
    if (any || !current.empty()) arguments.push_back(current);
    return arguments;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] != '@') return 2;
    const std::vector<std::string> arguments = ReadArguments(argv[1] + 1);
    std::string log;
    for (const std::string& argument : arguments) log += "argument=" + argument + "\n";
    char options[4096];
    const DWORD length = GetEnvironmentVariableA("JDK_JAVA_OPTIONS", options, sizeof options);
    log += "JDK_JAVA_OPTIONS=" + (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND
                                      ? std::string("<unset>")
                                      : std::string(options, length < sizeof options ? length : 0)) + "\n";
    int code = 2;
    const std::string prefix = "-XX:SharedArchiveFile=";
    bool dump = false;
    for (const std::string& argument : arguments) dump = dump || argument == "-Xshare:dump";
    for (const std::string& argument : arguments) {
        if (!dump || argument.compare(0, prefix.size(), prefix) != 0) continue;
        FILE* cache = std::fopen(argument.substr(prefix.size()).c_str(), "wb");
        if (!cache) break;
        const std::string bytes(4096, 'a');
        code = std::fwrite(bytes.data(), 1, bytes.size(), cache) == bytes.size() && std::fclose(cache) == 0 ? 0 : 2;
    }
    log += "done\n";
    char logPath[MAX_PATH];
    if (GetEnvironmentVariableA("FAKE_JAVA_LOG", logPath, sizeof logPath) > 0) {
        if (FILE* file = std::fopen(logPath, "ab")) {
            std::fwrite(log.data(), 1, log.size(), file);
            std::fclose(file);
        }
    }
    return code;
}
