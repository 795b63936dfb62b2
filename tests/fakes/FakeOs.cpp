// The tests' in-memory operating system.
#include "fakes/FakeOs.h"

#include "support/ExpandText.h"
#include "support/Text.h"

namespace launcher {

namespace {

std::string WithoutTrailingBackslash(std::string key) {
    while (!key.empty() && key.back() == '\\') key.pop_back();
    return key;
}

std::string WithoutTrailingSeparator(std::string path) {
    while (path.size() > 1 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    return path;
}

std::string ParentOf(const std::string& path) {
    const size_t cut = WithoutTrailingSeparator(path).find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

void FakeOs::AddFiles(const std::string& home, const std::vector<std::string>& relative) {
    for (const std::string& r : relative) paths.insert(home + r);
}

std::vector<std::string> FakeOs::CommandLineArguments() {
    calls.push_back("CommandLineArguments");
    return arguments;
}

bool FakeOs::ModuleFilePath(std::string& path, uint32_t& error) {
    calls.push_back("ModuleFilePath");
    if (modulePathFails) {
        error = modulePathError;
        return false;
    }
    path = modulePath;
    return true;
}

bool FakeOs::RegistrySubKeys(const std::string& keyPath, std::vector<std::string>& names) {
    calls.push_back("RegistrySubKeys " + WithoutTrailingBackslash(keyPath));
    auto it = registryKeys.find(WithoutTrailingBackslash(keyPath));
    if (it == registryKeys.end()) return false;
    names = it->second;
    return true;
}

bool FakeOs::RegistryValue(const std::string& keyPath, const std::string& valueName, std::string& data) {
    auto it = registryValues.find(WithoutTrailingBackslash(keyPath) + "|" + valueName);
    if (it == registryValues.end()) return false;
    data = it->second;
    return true;
}

bool FakeOs::PathExists(const std::string& path) {
    pathsAsked.push_back(path);
    return paths.count(path) != 0 || files.count(path) != 0 || unreadable.count(path) != 0;
}

bool FakeOs::ListDirectory(const std::string& folder, std::vector<std::string>& names) {
    calls.push_back("ListDirectory " + folder);
    std::string prefix = folder;
    if (!prefix.empty() && prefix.back() != '/' && prefix.back() != '\\')
        prefix += folder.find('\\') != std::string::npos ? '\\' : '/';
    std::set<std::string> found;
    bool any = folders.count(WithoutTrailingSeparator(folder)) != 0;
    auto consider = [&](const std::string& p) {
        if (p.compare(0, prefix.size(), prefix) != 0) return;
        any = true;
        std::string rest = p.substr(prefix.size());
        const size_t slash = rest.find_first_of("/\\");
        if (slash != std::string::npos) rest = rest.substr(0, slash);
        if (!rest.empty()) found.insert(rest);
    };
    for (const std::string& p : paths) consider(p);
    for (const auto& f : files) consider(f.first);
    for (const std::string& f : folders) consider(f);
    if (!any) return false;
    names.assign(found.begin(), found.end());
    return true;
}

bool FakeOs::ReadFilePrefix(const std::string& path, size_t limit, std::string& contents) {
    calls.push_back("ReadFilePrefix " + path);
    auto it = files.find(path);
    if (it == files.end()) return false;
    contents = it->second.substr(0, limit);
    return true;
}

bool FakeOs::ReadFailure(const std::string& path, SystemError& error) {
    calls.push_back("ReadFailure " + path);
    if (files.count(path)) return false;
    auto it = unreadable.find(path);
    error = it != unreadable.end() ? it->second : SystemError{2, "No such file or directory"};
    return true;
}

bool FakeOs::ReadFileAt(const std::string& path, uint64_t offset, size_t limit, std::string& contents,
                        uint64_t& fileSize) {
    calls.push_back("ReadFileAt " + path);
    auto it = files.find(path);
    if (it == files.end()) return false;
    fileSize = it->second.size();
    contents = offset < fileSize ? it->second.substr(static_cast<size_t>(offset), limit) : std::string();
    return true;
}

bool FakeOs::AppendToFile(const std::string& path, const std::string& text) {
    files[path] += text;
    return true;
}

bool FakeOs::RewriteFile(const std::string& path, const std::string& contents) {
    calls.push_back("RewriteFile " + path);
    if (replaceFails) return false;
    replaced.push_back(path);
    files[path] = contents;
    return true;
}

bool FakeOs::ShortPath(const std::string& path, std::string& shortPath) {
    auto it = shortPaths.find(path);
    if (it == shortPaths.end()) return false;
    shortPath = it->second;
    return true;
}

std::string FakeOs::TextFrom(Charset charset, const std::string& bytes) {
    if (!textUtf8 || charset == Charset::Utf8) return bytes;
    std::u16string units;
    for (const char c : bytes) units += static_cast<char16_t>(static_cast<unsigned char>(c));
    return Utf16ToUtf8(units);
}

bool FakeOs::TextTo(Charset charset, const std::string& text, std::string& bytes) {
    if (!textUtf8 || charset == Charset::Utf8) {
        bytes = text;
        return charset == Charset::CodePage || IsUtf8(text);
    }
    bytes.clear();
    if (!IsUtf8(text)) return false;
    for (const char16_t unit : Utf8ToUtf16(text)) {
        if (unit > 0xFF) return false;
        bytes += static_cast<char>(unit);
    }
    return true;
}

bool FakeOs::StatusOf(const std::string& path, FileStatus& status) {
    status = FileStatus();
    auto file = files.find(path);
    if (file != files.end()) {
        status.size = file->second.size();
    } else if (folders.count(WithoutTrailingSeparator(path))) {
        status.folder = true;
    } else if (!paths.count(path)) {
        return false;
    }
    auto time = fileTimes.find(path);
    status.modified = time == fileTimes.end() ? now : time->second;
    return true;
}

namespace {

bool Below(const std::set<std::string>& roots, const std::string& path) {
    for (const std::string& root : roots)
        if (path.compare(0, root.size(), root) == 0) return true;
    return false;
}

}  // namespace

bool FakeOs::MakeFolders(const std::string& folder) {
    calls.push_back("MakeFolders " + folder);
    const std::string made = WithoutTrailingSeparator(folder);
    if (folders.count(made)) return true;
    if (Below(readOnlyFolders, made)) return false;
    for (std::string up = made; !up.empty(); up = ParentOf(up)) folders.insert(up);
    return true;
}

bool FakeOs::WriteNewFile(const std::string& path, const std::string& contents) {
    calls.push_back("WriteNewFile " + path);
    if (!folders.count(ParentOf(path)) || Below(readOnlyFolders, path) || files.count(path) || paths.count(path))
        return false;
    files[path] = contents;
    fileTimes[path] = now;
    return true;
}

bool FakeOs::RenameFile(const std::string& from, const std::string& to) {
    calls.push_back("RenameFile " + from + " " + to);
    auto file = files.find(from);
    if (file == files.end() || Below(readOnlyFolders, from) || Below(readOnlyFolders, to)) return false;
    files[to] = file->second;
    fileTimes[to] = fileTimes.count(from) ? fileTimes[from] : now;
    files.erase(from);
    fileTimes.erase(from);
    return true;
}

bool FakeOs::RemoveFile(const std::string& path) {
    calls.push_back("RemoveFile " + path);
    if (Below(readOnlyFolders, path)) return false;
    fileTimes.erase(path);
    if (folders.count(path)) {
        std::vector<std::string> inside;
        if (ListDirectory(path, inside) && !inside.empty()) return false;
        return folders.erase(path) != 0;
    }
    return files.erase(path) + paths.erase(path) != 0;
}

uint64_t FakeOs::FreeSpace(const std::string&) { return freeSpace; }

uint32_t FakeOs::StartBackgroundProcess(const std::string& program, const std::vector<std::string>& arguments,
                                        const std::string& variable) {
    calls.push_back("StartBackgroundProcess " + program);
    started.push_back(Started{program, arguments, variable, listening});
    if (!processesStart) return 0;
    running.insert(nextProcessId);
    return nextProcessId++;
}

bool FakeOs::StartProcess(const std::string& program, const std::vector<std::string>& arguments) {
    calls.push_back("StartProcess " + program);
    userStarts.push_back(UserStart{program, arguments, environment, listening});
    return processesStart;
}

bool FakeOs::UnsetEnv(const std::string& name) {
    calls.push_back("UnsetEnv " + name);
    for (auto e = environment.begin(); e != environment.end(); ++e)
        if (Lower(e->first) == Lower(name)) {
            environment.erase(e);
            break;
        }
    return true;
}

bool FakeOs::GetEnv(const std::string& name, std::string& value) {
    for (const auto& e : environment)
        if (Lower(e.first) == Lower(name)) {
            value = e.second;
            return true;
        }
    return false;
}

bool FakeOs::SetEnv(const std::string& name, const std::string& value) {
    calls.push_back("SetEnv " + name);
    for (auto& e : environment)
        if (Lower(e.first) == Lower(name)) {
            e.second = value;
            return true;
        }
    environment[name] = value;
    return true;
}

std::string FakeOs::ExpandEnvironment(const std::string& text) {
    return ExpandReferences(text, [this](const std::string& name, std::string& value) { return GetEnv(name, value); });
}

uint64_t FakeOs::PhysicalMemory() { return physicalMemory; }

std::string FakeOs::CurrentDirectory() { return currentDirectory; }

LibraryHandle FakeOs::OpenLibrary(const std::string& path, const std::string& dependencyFolder, SystemError& error) {
    calls.push_back("OpenLibrary");
    loaded.push_back(path);
    dependencyFolders.push_back(dependencyFolder);
    auto it = libraries.find(path);
    if (it == libraries.end()) {
        error.code = loadError;
        error.reason = loadReason;
        return nullptr;
    }
    return &it->second;
}

bool FakeOs::AddLibraryFolder(const std::string& folder) {
    calls.push_back("AddLibraryFolder");
    if (unaddableFolders.count(folder)) return false;
    libraryFolders.push_back(folder);
    return true;
}

void* FakeOs::FindSymbol(LibraryHandle library, const char* name, SystemError& error) {
    auto* symbols = static_cast<std::map<std::string, void*>*>(library);
    auto it = symbols->find(name);
    if (it == symbols->end()) {
        error.code = 127;
        if (!loadReason.empty()) error.reason = std::string("undefined symbol: ") + name;
        return nullptr;
    }
    return it->second;
}

void FakeOs::WriteVmOutput(void*, const std::string& text) { standardError += text; }

void FakeOs::WriteErrorLine(const std::string& text) { errorLines.push_back(text); }

void FakeOs::Exit(int code) { exitCodes.push_back(code); }

std::string FakeOs::LoadText(int id) { return BuiltInText(id); }

namespace {

class FakeChannel : public InstanceChannel {
public:
    FakeChannel(FakeOs& os, bool first) : os_(os), first_(first) { os_.listening = first; }
    ~FakeChannel() override { os_.listening = false; }
    bool IsFirst() const override { return first_; }
    bool HandOver(const std::vector<std::string>& arguments) override {
        os_.handedOver.push_back(arguments);
        return os_.handOverSucceeds;
    }

private:
    FakeOs& os_;
    bool first_;
};

}  // namespace

std::unique_ptr<InstanceChannel> FakeOs::Open(const std::string& name, HandOverReceiver receiver, void* context) {
    calls.push_back("OpenInstanceChannel");
    instanceNames.push_back(name);
    if (instance == Instance::Unavailable) return nullptr;
    receiver_ = receiver;
    receiverContext_ = context;
    return std::unique_ptr<InstanceChannel>(new FakeChannel(*this, instance == Instance::First));
}

bool FakeOs::DeliverHandOver(const std::vector<std::string>& arguments) {
    if (!listening || !receiver_) return false;
    receiver_(receiverContext_, arguments);
    return true;
}

}  // namespace launcher
