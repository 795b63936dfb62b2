// The one seam between the launcher's logic and the operating system.
//
// What the launch asks of the system itself goes through this interface:
// files, processes, the environment, the registry, libraries and the
// standard streams. The Win32 and POSIX implementations (launcher/windows,
// launcher/posix) and the tests' in-memory fake implement it. The user
// interface (ui/UserInterface.h), the string table (support/Texts.h) and the
// single-instance objects (instance/InstanceChannel.h) have seams of their
// own. Only files in windows/ and posix/ folders include a system header.
//
// Text, the launcher's own and what the seam takes and hands out, is UTF-8 on
// Windows: the Win32 implementation converts it to and from UTF-16 at each
// system call, so that a name in any script is reached whatever the ANSI code
// page. On POSIX it is the bytes the system uses, in the locale's encoding
// (UTF-8 on most systems), as file names and argv come. Conversions between
// the two and the other character sets of the system happen only in the
// implementations of this seam (TextFrom, TextTo).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace launcher {

// An opaque loaded-library handle; null when loading failed.
using LibraryHandle = void*;

// The character sets that text is converted from and to: the system's code
// page (Windows: the ANSI code page, in which a Java runtime reads its
// options and older files are written; POSIX: the locale's encoding) and
// UTF-8.
enum class Charset { CodePage, Utf8 };

// Why a system call failed: the system's error code, and where the system
// explains itself in words (the POSIX loader's dlerror), those words; the
// code is then not meaningful.
struct SystemError {
    uint32_t code = 0;
    std::string reason;
};

// What StatusOf tells about a path.
struct FileStatus {
    bool folder = false;
    uint64_t size = 0;
    // Last modification, in seconds since 1970.
    int64_t modified = 0;
};

class Os {
public:
    virtual ~Os() = default;

    // The command-line arguments, the program's own name removed. Windows
    // splits its whole command line with SplitCommandLine; POSIX has argv.
    virtual std::vector<std::string> CommandLineArguments() = 0;
    // Whether the launcher's text, those arguments included, is UTF-8
    // (Windows) rather than the locale's bytes (POSIX).
    virtual bool TextIsUtf8() = 0;

    // The full path of the running executable. On failure returns false and
    // sets `error` to the system's error code.
    virtual bool ModuleFilePath(std::string& path, uint32_t& error) = 0;

    // The registry below HKEY_LOCAL_MACHINE, read only. `keyPath` uses
    // backslashes and may end in one. Both return false when the key or value
    // cannot be read; a POSIX system has no registry and always returns false.
    virtual bool RegistrySubKeys(const std::string& keyPath, std::vector<std::string>& names) = 0;
    // The raw data of a value, whatever its type; the caller takes the text up
    // to the first NUL.
    virtual bool RegistryValue(const std::string& keyPath, const std::string& valueName,
                               std::string& data) = 0;

    // Files and folders.
    virtual bool PathExists(const std::string& path) = 0;
    virtual bool ListDirectory(const std::string& folder, std::vector<std::string>& names) = 0;
    // Reads at most `limit` bytes of a file; false when it cannot be opened.
    virtual bool ReadFilePrefix(const std::string& path, size_t limit, std::string& contents) = 0;
    // Why `path` cannot be opened for reading: the system's code and its
    // words ("Permission denied", "Access is denied."); false when it can be
    // opened after all.
    virtual bool ReadFailure(const std::string& path, SystemError& error) = 0;
    // Reads at most `limit` bytes from `offset` on (none past the end), and
    // says how large the whole file is; false when it cannot be opened.
    virtual bool ReadFileAt(const std::string& path, uint64_t offset, size_t limit, std::string& contents,
                            uint64_t& fileSize) = 0;

    // Appends `text` to a file, creating it when missing.
    virtual bool AppendToFile(const std::string& path, const std::string& text) = 0;
    // Makes `contents` the whole file at `path`: written to a new file beside
    // it, then renamed over it, so that a failed write never leaves a
    // half-written file. False when the file is left as it was.
    virtual bool RewriteFile(const std::string& path, const std::string& contents) = 0;
    // The short (8.3) form of an existing file or folder, which Windows
    // volumes may give names beside their long ones; false when there is
    // none (the path does not exist, the volume makes no short names, or the
    // system has no such thing).
    virtual bool ShortPath(const std::string& path, std::string& shortPath) = 0;

    // `bytes` in `charset` as launcher text. Windows: code-page bytes are
    // converted, UTF-8 is taken as it is. POSIX: code-page bytes are taken as
    // they are, and UTF-8 is converted to the locale's encoding when that is
    // another; a text it cannot hold stays in UTF-8.
    virtual std::string TextFrom(Charset charset, const std::string& bytes) = 0;
    // Launcher text in `charset`; false when the charset cannot hold every
    // character exactly (nothing is ever replaced by '?' or a look-alike).
    virtual bool TextTo(Charset charset, const std::string& text, std::string& bytes) = 0;

    // What a path names; false when it names nothing.
    virtual bool StatusOf(const std::string& path, FileStatus& status) = 0;
    // Creates `folder` and the folders above it that are missing (readable by
    // the user alone where the system has such rights); true when it exists.
    virtual bool MakeFolders(const std::string& folder) = 0;
    // Creates a file that must not exist yet, with `contents`; false when it
    // exists or cannot be written whole (a partial file is removed).
    virtual bool WriteNewFile(const std::string& path, const std::string& contents) = 0;
    // Renames a file, replacing `to` when the system allows it.
    virtual bool RenameFile(const std::string& from, const std::string& to) = 0;
    // Removes a file, read-only or not, or an empty folder.
    virtual bool RemoveFile(const std::string& path) = 0;
    // Bytes free for the user on the volume of `folder`; 0 when unknown.
    virtual uint64_t FreeSpace(const std::string& folder) = 0;
    // Seconds since 1970, the clock file times are given in.
    virtual int64_t CurrentTime() = 0;
    virtual uint32_t ProcessId() = 0;

    // Starts `program` with `arguments` in the background: no window, no
    // standard streams, the lowest priority (the processor when it is idle),
    // `variable` ("NAME=value", when not empty) added to its environment,
    // and it outlives this process. Its process id, or 0 when it could not
    // be started.
    virtual uint32_t StartBackgroundProcess(const std::string& program, const std::vector<std::string>& arguments,
                                            const std::string& variable) = 0;
    // Whether the process `id` is still running.
    virtual bool ProcessRunning(uint32_t id) = 0;
    // Starts `program` with `arguments` as a user's start would: its own
    // window, this process's standard streams and environment, the normal
    // priority; it outlives this process. False when it could not be started.
    virtual bool StartProcess(const std::string& program, const std::vector<std::string>& arguments) = 0;

    // The process environment.
    virtual bool GetEnv(const std::string& name, std::string& value) = 0;
    virtual bool SetEnv(const std::string& name, const std::string& value) = 0;
    // Removes the variable; true when it is not set afterwards.
    virtual bool UnsetEnv(const std::string& name) = 0;
    // Replaces each %NAME% by the variable's value; undefined names stay as
    // written. On failure the text comes back unchanged.
    virtual std::string ExpandEnvironment(const std::string& text) = 0;

    // Total physical memory in bytes.
    virtual uint64_t PhysicalMemory() = 0;
    // What code generated for this machine's processor depends on, as text
    // that changes with it: its maker, model and features as the system
    // reports them. Empty when unknown.
    virtual std::string ProcessorSignature() = 0;

    // Ends the process at once with `code`, from any thread: no teardown,
    // no waiting (the Java VM is ending it in a state it cannot recover).
    virtual void Exit(int code) = 0;

    // The process's current directory.
    virtual std::string CurrentDirectory() = 0;

    // Loads a library. `dependencyFolder`, when not empty, is searched for
    // the libraries it depends on, while it loads and (Windows) for good. On
    // failure returns null and says why in `error`. Windows searches for
    // what a library depends on in the library's own folder, the system
    // folder and the folders added by AddLibraryFolder only: never in the
    // executable's folder, the current one or the search path.

    virtual LibraryHandle OpenLibrary(const std::string& path, const std::string& dependencyFolder,
                                      SystemError& error) = 0;
    // Adds a folder to the search for the libraries that loaded libraries
    // depend on (Windows: the application's own native libraries loaded by
    // the VM from "System Path"); false when it cannot be added. POSIX
    // loaders search the folders the process started with and ignore it.
    virtual bool AddLibraryFolder(const std::string& folder) = 0;
    // Null when the library has no such export.
    virtual void* FindSymbol(LibraryHandle library, const char* name, SystemError& error) = 0;

    // What the Java VM prints, handed on from its vfprintf hook: `stream` is
    // the VM's C library stream, which only a C library the VM shares with
    // the launcher (POSIX) may write to; elsewhere the text goes to the
    // process's standard error, or nowhere when there is none.
    virtual void WriteVmOutput(void* stream, const std::string& text) = 0;
    // A message on the process's standard error, ending in a line end (one
    // is added when it has none); nothing when there is no standard error.
    // Windows writes a console's own characters to a console, and the code
    // page with CR LF line ends to a pipe or a file, as Java's System.err does.
    virtual void WriteErrorLine(const std::string& text) = 0;
};

}  // namespace launcher
