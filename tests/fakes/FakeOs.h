// An in-memory operating system for the unit tests: a few maps behind the
// seams of the system (files, processes, the registry, libraries, streams,
// the string table and the single-instance objects), and a record of what the
// launcher asked and loaded. What it showed its user, FakeUi records.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "instance/InstanceChannel.h"
#include "support/Os.h"
#include "support/Texts.h"

namespace launcher {

class FakeOs : public Os, public Texts, public InstanceChannels {
public:
    // --- configuration ---
    std::vector<std::string> arguments;
    // false: text is bytes as on POSIX in a UTF-8 locale (every conversion
    // keeps them). true: text is UTF-8 as on Windows, whose code page is
    // ISO-8859-1 here (U+0000 to U+00FF, one byte each).
    bool textUtf8 = false;
    std::string modulePath = "C:\\Apps\\Tool\\tool.exe";
    bool modulePathFails = false;
    uint32_t modulePathError = 0;
    // file -> contents (settings files in the profile format).
    std::map<std::string, std::string> files;
    // Files that exist but cannot be read, with the system's reason.
    std::map<std::string, SystemError> unreadable;
    // RewriteFile fails, leaving the file as it was.
    bool replaceFails = false;
    // Short forms: path -> its short (8.3) form.
    std::map<std::string, std::string> shortPaths;
    // Paths that exist (files or folders), besides the keys of `files`.
    std::set<std::string> paths;
    // Registry: key path (no trailing backslash) -> sub-key names; and
    // key path + "|" + value name -> raw data.
    std::map<std::string, std::vector<std::string>> registryKeys;
    std::map<std::string, std::string> registryValues;
    std::map<std::string, std::string> environment;
    uint64_t physicalMemory = 512ull * 1024 * 1024;
    std::string processor = "GenuineIntel 6 85 sse sse2 avx avx2";
    // Loadable libraries: path -> exported symbols.
    std::map<std::string, std::map<std::string, void*>> libraries;
    uint32_t loadError = 126;
    // Set: the loader explains its failures in words, as dlopen does.
    std::string loadReason;
    std::string currentDirectory = "C:\\Users\\user";
    // The single-instance objects: none can be opened, or this process is
    // the first or a later start.
    enum class Instance { Unavailable, First, Later };
    Instance instance = Instance::First;
    bool handOverSucceeds = true;
    // Folders that exist (no trailing separator); the keys of `files` are
    // files, and so are `paths` outside this set.
    std::set<std::string> folders;
    // Folders where nothing can be created, renamed or removed, nor below.
    std::set<std::string> readOnlyFolders;
    // Modification times of files; a file without one was made `now`.
    std::map<std::string, int64_t> fileTimes;
    uint64_t freeSpace = 100ull << 30;
    int64_t now = 1700000000;
    uint32_t processId = 4242;
    // Background processes: started with these ids, from 9000 on, unless
    // they fail to start; `running` holds those still running (a test ends
    // one by erasing it).
    bool processesStart = true;
    uint32_t nextProcessId = 9000;
    std::set<uint32_t> running;

    // --- record ---
    std::string standardError;                     // what the VM printed
    std::vector<std::string> errorLines;           // WriteErrorLine, in order
    std::vector<int> exitCodes;                    // Exit, which returns here
    std::vector<std::string> loaded;               // library paths, in order
    std::vector<std::string> dependencyFolders;    // as passed with each load
    std::vector<std::string> libraryFolders;       // AddLibraryFolder's, in order
    std::set<std::string> unaddableFolders;        // AddLibraryFolder fails for these
    std::vector<std::string> replaced;             // files RewriteFile wrote, in order
    std::vector<std::string> calls;                // every seam call, by name
    std::vector<std::string> pathsAsked;           // PathExists, in order
    std::vector<std::string> instanceNames;        // names the channel was opened with
    std::vector<std::vector<std::string>> handedOver;  // a later start's arguments
    bool listening = false;                        // a first instance's channel is open
    // Background processes started: the program, its arguments, the
    // variable added, and whether a first instance's channel was open then.
    struct Started {
        std::string program;
        std::vector<std::string> arguments;
        std::string variable;
        bool listening;
    };
    std::vector<Started> started;
    // Processes started as a user starts them (StartProcess): the program,
    // its arguments and the environment it inherits.
    struct UserStart {
        std::string program;
        std::vector<std::string> arguments;
        std::map<std::string, std::string> environment;
        bool listening;
    };
    std::vector<UserStart> userStarts;

    // Passes arguments to the listener of an open first-instance channel, as
    // a later start would; false when no listener is there.
    bool DeliverHandOver(const std::vector<std::string>& arguments);

    // Convenience for tests: a Java home with the given relative files.
    void AddFiles(const std::string& home, const std::vector<std::string>& relative);

    std::vector<std::string> CommandLineArguments() override;
    bool TextIsUtf8() override { return textUtf8; }
    bool ModuleFilePath(std::string& path, uint32_t& error) override;
    bool RegistrySubKeys(const std::string& keyPath, std::vector<std::string>& names) override;
    bool RegistryValue(const std::string& keyPath, const std::string& valueName, std::string& data) override;
    bool PathExists(const std::string& path) override;
    bool ListDirectory(const std::string& folder, std::vector<std::string>& names) override;
    bool ReadFilePrefix(const std::string& path, size_t limit, std::string& contents) override;
    bool ReadFailure(const std::string& path, SystemError& error) override;
    bool ReadFileAt(const std::string& path, uint64_t offset, size_t limit, std::string& contents,
                    uint64_t& fileSize) override;
    bool AppendToFile(const std::string& path, const std::string& text) override;
    bool RewriteFile(const std::string& path, const std::string& contents) override;
    bool ShortPath(const std::string& path, std::string& shortPath) override;
    std::string TextFrom(Charset charset, const std::string& bytes) override;
    bool TextTo(Charset charset, const std::string& text, std::string& bytes) override;
    bool StatusOf(const std::string& path, FileStatus& status) override;
    bool MakeFolders(const std::string& folder) override;
    bool WriteNewFile(const std::string& path, const std::string& contents) override;
    bool RenameFile(const std::string& from, const std::string& to) override;
    bool RemoveFile(const std::string& path) override;
    uint64_t FreeSpace(const std::string& folder) override;
    int64_t CurrentTime() override { return now; }
    uint32_t ProcessId() override { return processId; }
    uint32_t StartBackgroundProcess(const std::string& program, const std::vector<std::string>& arguments,
                                    const std::string& variable) override;
    bool ProcessRunning(uint32_t id) override { return running.count(id) != 0; }
    bool StartProcess(const std::string& program, const std::vector<std::string>& arguments) override;
    bool GetEnv(const std::string& name, std::string& value) override;
    bool SetEnv(const std::string& name, const std::string& value) override;
    bool UnsetEnv(const std::string& name) override;
    std::string ExpandEnvironment(const std::string& text) override;
    uint64_t PhysicalMemory() override;
    std::string ProcessorSignature() override { return processor; }
    std::string CurrentDirectory() override;
    LibraryHandle OpenLibrary(const std::string& path, const std::string& dependencyFolder,
                              SystemError& error) override;
    bool AddLibraryFolder(const std::string& folder) override;
    void* FindSymbol(LibraryHandle library, const char* name, SystemError& error) override;
    void WriteVmOutput(void* stream, const std::string& text) override;
    void WriteErrorLine(const std::string& text) override;
    void Exit(int code) override;

    // The string table: the compiled-in texts.
    std::string LoadText(int id) override;

    // The single-instance objects ("OpenInstanceChannel" in `calls`).
    std::unique_ptr<InstanceChannel> Open(const std::string& name, HandOverReceiver receiver,
                                          void* context) override;

    HandOverReceiver receiver_ = nullptr;
    void* receiverContext_ = nullptr;
};

}  // namespace launcher
