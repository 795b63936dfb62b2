#include "Files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Text.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace brand {
namespace {

std::string Reason(int error) { return std::strerror(error); }

#ifdef _WIN32
std::wstring Wide(const std::string& path) {
    const std::u16string text = Utf8ToUtf16(path).value_or(std::u16string());
    return std::wstring(text.begin(), text.end());
}

std::string WindowsReason(DWORD error) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::u16string text;
    for (DWORD i = 0; i < length; ++i) text += static_cast<char16_t>(buffer[i]);
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r' || text.back() == u'.')) text.pop_back();
    return text.empty() ? "error " + std::to_string(error) : Printable(text);
}

std::FILE* OpenForReading(const std::string& path) { return _wfopen(Wide(path).c_str(), L"rb"); }

void Print(std::FILE* stream, DWORD handleId, const std::string& text) {
    HANDLE handle = GetStdHandle(handleId);
    DWORD mode;
    if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
        const std::wstring wide = Wide(text);
        DWORD written;
        WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}
#else
std::FILE* OpenForReading(const std::string& path) { return std::fopen(path.c_str(), "rb"); }
#endif

}  // namespace

Result<Bytes> ReadWholeFile(const std::string& path, uint64_t limit) {
    std::FILE* file = OpenForReading(path);
    if (file == nullptr) return Failure{"cannot open it: " + Reason(errno)};
    Bytes bytes;
    uint8_t buffer[65536];
    for (;;) {
        const size_t got = std::fread(buffer, 1, sizeof buffer, file);
        bytes.insert(bytes.end(), buffer, buffer + got);
        if (bytes.size() > limit) {
            std::fclose(file);
            return Failure{"it is larger than " + std::to_string(limit >> 20) + " MiB"};
        }
        if (got < sizeof buffer) break;
    }
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed) return Failure{"cannot read it: " + Reason(error)};
    return bytes;
}

Status WriteNewFile(const std::string& path, const Bytes& bytes, const std::string& modeFrom) {
#ifdef _WIN32
    (void)modeFrom;
    const int fd = _wopen(Wide(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    struct stat info;
    const mode_t mode = stat(modeFrom.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0666;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode);
#endif
    if (fd < 0) return Failure{"cannot create a file beside it: " + Reason(errno)};
    size_t done = 0;
    while (done < bytes.size()) {
        const size_t chunk = std::min<size_t>(bytes.size() - done, 1 << 20);
#ifdef _WIN32
        const int wrote = _write(fd, bytes.data() + done, static_cast<unsigned>(chunk));
#else
        const ssize_t wrote = write(fd, bytes.data() + done, chunk);
        if (wrote < 0 && errno == EINTR) continue;
#endif
        if (wrote <= 0) {
            const int error = errno;
#ifdef _WIN32
            _close(fd);
#else
            close(fd);
#endif
            RemoveFile(path);
            return Failure{"cannot write it: " + Reason(error)};
        }
        done += static_cast<size_t>(wrote);
    }
#ifdef _WIN32
    const bool closed = _close(fd) == 0;
#else
    const bool closed = close(fd) == 0;
#endif
    if (!closed) {
        const int error = errno;
        RemoveFile(path);
        return Failure{"cannot write it: " + Reason(error)};
    }
    return {};
}

Status MoveReplacing(const std::string& from, const std::string& to) {
#ifdef _WIN32
    if (!MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return Failure{"cannot replace it: " + WindowsReason(GetLastError())};
#else
    if (std::rename(from.c_str(), to.c_str()) != 0) return Failure{"cannot replace it: " + Reason(errno)};
#endif
    return {};
}

void RemoveFile(const std::string& path) {
#ifdef _WIN32
    _wremove(Wide(path).c_str());
#else
    std::remove(path.c_str());
#endif
}

#ifdef _WIN32
namespace {
bool FileIdentity(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
    HANDLE file = CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool got = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    return got;
}
}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
    BY_HANDLE_FILE_INFORMATION x, y;
    return FileIdentity(a, x) && FileIdentity(b, y) && x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
           x.nFileIndexHigh == y.nFileIndexHigh && x.nFileIndexLow == y.nFileIndexLow;
}
#else
bool SameFile(const std::string& a, const std::string& b) {
    struct stat x, y;
    return stat(a.c_str(), &x) == 0 && stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}
#endif

std::string FileName(const std::string& path) {
#ifdef _WIN32
    const size_t cut = path.find_last_of("/\\:");
#else
    const size_t cut = path.rfind('/');
#endif
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string TemporaryNameBeside(const std::string& path) {
#ifdef _WIN32
    const long id = _getpid();
#else
    const long id = static_cast<long>(getpid());
#endif
    return path + ".brand-" + std::to_string(id) + ".tmp";
}

void PrintError(const std::string& text) {
#ifdef _WIN32
    Print(stderr, STD_ERROR_HANDLE, text);
#else
    std::fwrite(text.data(), 1, text.size(), stderr);
#endif
}

void PrintOutput(const std::string& text) {
#ifdef _WIN32
    Print(stdout, STD_OUTPUT_HANDLE, text);
#else
    std::fwrite(text.data(), 1, text.size(), stdout);
#endif
}

}  // namespace brand
