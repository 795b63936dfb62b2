// The stand-in jvm.dll of the Windows tests: the fake Java VM behind a JVM library's exports, set up by environment variables and logging what the launcher does to a file.
//
// Set for the launcher's process; read once, when JNI_CreateJavaVM is called:
//   STANDIN_LOG                  file to append the log to; no log when unset
//   STANDIN_CLASSES              comma-separated slash names of the classes that exist, each with main
//                                and secondaryMain; unset: every slash name outside java/ exists
//   STANDIN_NO_MAIN              comma-separated classes without main; "*" for every class
//   STANDIN_NO_SECONDARY         comma-separated classes without secondaryMain; "*" for every class
//   STANDIN_MAIN_THROWS          main ends by throwing "class[:message]" (slash name),
//                                e.g. java/lang/IllegalStateException:boom
//   STANDIN_SECONDARY_THROWS     the same for secondaryMain
//   STANDIN_MISSING_METHOD_QUIET =1: a missing method leaves no exception pending
//   STANDIN_CREATE_RESULT        JNI_CreateJavaVM returns this number (-1, -6...) and creates nothing
//   STANDIN_REJECT_OPTIONS       '|'-separated options that make JNI_CreateJavaVM return -1; besides,
//                                an "-X" option it does not know returns -1 and a bad size (-Xmx25P) -6
//   STANDIN_JNU_ENCODING         the property sun.jnu.encoding (default Cp1252); "-" for none, like an
//                                old runtime
//   STANDIN_DEFAULT_CHARSET      the charset of String(byte[]) (default UTF-8)
//   STANDIN_DETACH_FAILS         =1: DetachCurrentThread returns -1
//   STANDIN_MAIN_WAIT_SECONDARY  main returns only after this many secondaryMain calls (at most 30 s)
//   STANDIN_MAIN_SLEEP_MS        main sleeps this long before it returns
//   STANDIN_LINGER_MS            a non-daemon thread outlives main: DestroyJavaVM returns this much later
//   STANDIN_UNOPENABLE           '|'-separated file names that FileOutputStream cannot open
//   STANDIN_MAIN_OUT, STANDIN_MAIN_ERR   text main writes to System.out and System.err
//   STANDIN_START_FAILS          JNI_CreateJavaVM prints "Error occurred during initialization of VM"
//                                and this text through the vfprintf hook, then calls the abort hook
//                                (like a runtime that cannot reserve its heap)
//   STANDIN_START_FAILS_WITH     =exit: the exit hook (with 1) instead of abort
//   STANDIN_MAIN_EXIT            main calls System.exit with this code: the exit hook, then the
//                                process ends with the code
//   STANDIN_MODULES              comma-separated modules the VM resolves, each "name" or
//                                "name=main.Class" (dot form): that class, with main, lies in it
//   STANDIN_SHOW_ENV             comma-separated variables create_java_vm logs in "env" besides its own
//   STANDIN_MAIN_LOADS           main loads this library as System.loadLibrary does: the first
//                                folder of Path that holds it, then LoadLibraryW of that full path
//                                (what it imports is found by the process's search); event
//                                "load_library" ["name", "path", "error"] with result 1 when loaded
//   STANDIN_MAIN_CRASH           =1: main dies of a fatal error, as HotSpot does: it writes a report
//                                to the file of the last -XX:ErrorFile option (%p the process id;
//                                without one hs_err_pid<id>.log in the current folder), then event
//                                "fatal_error" [the report], the abort hook and the end of the
//                                process with exit code 1
//   STANDIN_MAIN_WINDOW          main waits up to this many ms for the launcher's splash window to be
//                                visible, then shows a window of its own (class "StandinAppWindow"), and
//                                logs "app_window": "detail" [whether the splash was seen] and "result",
//                                how many ms after its window the splash was gone (-1: still there 3 s on)
//   STANDIN_MAIN_APP_ID          =1: main logs "app_id": "detail" [the process's explicit application
//                                user model ID, or "" when it has none] and "result", the HRESULT of
//                                GetCurrentProcessExplicitAppUserModelID (Wine 8 has none: E_NOTIMPL)
//   STANDIN_STRICT_PATHS         =1: like a real runtime, JNI_CreateJavaVM fails (-1) when the name
//                                this library was loaded by names no file once read in the ANSI code
//                                page (a runtime finds its home from it), and no class is found
//                                when a class-path entry does not open
//
// Like a real runtime, the stand-in reads its option strings in the ANSI code
// page: create_java_vm also logs what it decoded.
//
// Like a real VM, a VM that was created has a console control handler of its
// own, unless the option -Xrs asked it to leave the process's signals alone:
// Ctrl+C in the process's console (CTRL_C_EVENT) is an interrupt, which Java
// answers by running its shutdown hooks and exiting with 130 (the event
// "interrupted", then the exit hook, then the end of the process). Other
// events are left to the handlers installed before it.
//
// The log holds one JSON object per line, each line written with one append,
// so that several processes and threads can share a log. Every line has
// "event" (the fake's event kind), "pid", "tid" (the Windows thread id) and
// "thread" (the fake's thread number: 1 for the thread that created the VM,
// then in order of attachment). Byte strings (options, class and file names,
// environment values) are written with each byte of 0x80 or above as \u00XX,
// so that a JSON reader gives one character per byte (Python:
// value.encode("latin-1") gives the bytes back). Java strings are objects
// {"bytes": <byte string>, "hex": "<bytes in hex>", "charset": "<name>",
// "text": <the Java characters, as real JSON text>}.
//   create_java_vm   "version" (hex), "options", "ignoreUnrecognized", "result", "runtime" (the
//                    name standinrt.dll gave), "env": KX_JVM_PATH, KX_JVM_HOME and Path as seen
//                    at that moment, as text (null when unset); "acp" (the ANSI code page), "decoded"
//                    (each option read in it, as text), "module" and "moduleOpens" (this
//                    library's name as GetModuleFileNameA gives it, read in the code page, and
//                    whether that names a file), "classPath" and "libraryPath" (the entries of
//                    -Djava.class.path and -Djava.library.path, read in the code page, each
//                    {"entry": text, "opens": whether it names a file or folder; for "dir\*" the
//                    folder})
//   find_class       "name", "found"
//   main, secondary_main   "class", "args" (Java strings; null for a null array)
//   set_out, set_err "file" (empty when the stream is not over a file; its name in the runtime's native
//                    encoding), "fileText" (the name as Java has it; the file is opened by it, as a
//                    Windows runtime opens files by their UTF-16 names)
//   exception_described    "class" (dot form), "message", "to" ("stderr" or the file)
//   attach_current_thread  "name", "result";  detach_current_thread  "result"
//   destroy_java_vm  "result", "waited" (threads it waited for); written when it returns
//   interrupted      "detail": ["CTRL_C_EVENT"], "result": the exit code
//   unexpected, fault      "detail": what the launcher did wrong; the process then aborts
//   any other kind   "detail" (strings) and "result"
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "fakes/FakeJni.h"

extern "C" __declspec(dllimport) const char* StandinRuntimeName();

namespace launcher {
namespace {

bool Env(const char* name, std::string& value) {
    char small[1];
    DWORD size = GetEnvironmentVariableA(name, small, 0);
    if (size == 0) return false;  // unset (a set, empty variable needs one byte)
    std::string buffer(size, '\0');
    DWORD length = GetEnvironmentVariableA(name, &buffer[0], size);
    if (length >= size) return false;
    value.assign(buffer.data(), length);
    return true;
}

std::string EnvOr(const char* name, const std::string& fallback) {
    std::string value;
    return Env(name, value) ? value : fallback;
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    if (text.empty()) return parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

unsigned Number(const char* name) { return static_cast<unsigned>(std::strtoul(EnvOr(name, "0").c_str(), nullptr, 10)); }

// "class[:message]"
void SplitThrow(const std::string& text, std::string& className, std::string& message) {
    size_t colon = text.find(':');
    className = text.substr(0, colon);
    message = colon == std::string::npos ? std::string() : text.substr(colon + 1);
}

// ------------------------------------------------------------ JSON

void AppendEscaped(std::string& out, unsigned code) {
    static const char kHex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(code >> shift) & 0xF];
}

// A byte string: bytes of 0x80 and above as \u00XX.
std::string JsonBytes(const std::string& bytes) {
    std::string out = "\"";
    for (char ch : bytes) {
        unsigned char b = static_cast<unsigned char>(ch);
        if (b == '"' || b == '\\') {
            out += '\\';
            out += ch;
        } else if (b < 0x20 || b >= 0x7F) {
            AppendEscaped(out, b);
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

// Text in UTF-8 as JSON text: non-ASCII characters as \uXXXX (pairs above
// U+FFFF). The fake only hands out well-formed UTF-8.
std::string JsonText(const std::string& utf8) {
    std::string out = "\"";
    size_t i = 0;
    while (i < utf8.size()) {
        unsigned char b = static_cast<unsigned char>(utf8[i]);
        size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        if (length == 1) {
            if (b == '"' || b == '\\') {
                out += '\\';
                out += utf8[i];
            } else if (b < 0x20 || b == 0x7F) {
                AppendEscaped(out, b);
            } else {
                out += utf8[i];
            }
            ++i;
            continue;
        }
        unsigned long cp = b & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
        for (size_t k = 1; k < length && i + k < utf8.size(); ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            AppendEscaped(out, 0xD800 + static_cast<unsigned>(cp >> 10));
            AppendEscaped(out, 0xDC00 + static_cast<unsigned>(cp & 0x3FF));
        } else {
            AppendEscaped(out, static_cast<unsigned>(cp));
        }
        i += length;
    }
    return out + "\"";
}

std::string Hex(const std::string& bytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (char ch : bytes) {
        out += kHex[(static_cast<unsigned char>(ch) >> 4) & 0xF];
        out += kHex[static_cast<unsigned char>(ch) & 0xF];
    }
    return out;
}

std::string JsonList(const std::vector<std::string>& items) {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + JsonBytes(items[i]);
    return out + "]";
}

std::string JsonJavaString(const FakeJavaString& s) {
    if (s.isNull) return "null";
    return "{\"bytes\":" + JsonBytes(s.bytes) + ",\"hex\":\"" + Hex(s.bytes) + "\",\"charset\":" + JsonBytes(s.charset) +
           ",\"text\":" + JsonText(s.text) + "}";
}

// A variable as Java's System.getenv sees it: Unicode text.
std::string JsonEnv(const wchar_t* name) {
    std::vector<wchar_t> buffer(32768);
    wchar_t* value = buffer.data();
    SetLastError(0);
    const DWORD length = GetEnvironmentVariableW(name, value, 32768);
    if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return "null";
    if (length >= 32768) return "null";
    const int size = WideCharToMultiByte(CP_UTF8, 0, value, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(size > 0 ? size : 0), '\0');
    if (size > 0) WideCharToMultiByte(CP_UTF8, 0, value, static_cast<int>(length), &text[0], size, nullptr, nullptr);
    return JsonText(text);
}

std::string Detail(const FakeJniEvent& e, size_t i) { return i < e.detail.size() ? e.detail[i] : std::string(); }

const char* gRuntimeName = "";

// ------------------------------------------------------------ the code page

// Bytes in the ANSI code page, as a real runtime reads its options.
std::wstring FromCodePage(const std::string& bytes) {
    const int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0) MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), &wide[0], length);
    return wide;
}

std::string Utf8(const std::wstring& wide) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string text(static_cast<size_t>(length > 0 ? length : 0), '\0');
    if (length > 0)
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &text[0], length, nullptr, nullptr);
    return text;
}

bool Opens(std::wstring path) {
    if (path.size() >= 2 && path.compare(path.size() - 2, 2, L"\\*") == 0) path.resize(path.size() - 2);
    return !path.empty() && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// What the runtime made of its options, for the log.
struct Reading {
    std::vector<std::string> decoded;
    std::string module;
    bool moduleOpens = false;
    std::string classPath, libraryPath;  // JSON lists
    bool classPathOpens = true;
};
Reading gReading;

// The entries of a path list as JSON, and whether each opens.
std::string Entries(const std::wstring& list, bool& allOpen) {
    std::string json = "[";
    size_t start = 0;
    for (;;) {
        const size_t end = list.find(L';', start);
        const std::wstring entry = list.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        if (!entry.empty()) {
            const bool opens = Opens(entry);
            allOpen = allOpen && opens;
            json += std::string(json.size() > 1 ? "," : "") + "{\"entry\":" + JsonText(Utf8(entry)) +
                    ",\"opens\":" + (opens ? "true" : "false") + "}";
        }
        if (end == std::wstring::npos) break;
        start = end + 1;
    }
    return json + "]";
}

void ReadOptions(const JavaVMInitArgs& init) {
    Reading reading;
    bool ignored = true;
    reading.classPath = reading.libraryPath = "[]";
    for (jint i = 0; i < init.nOptions; ++i) {
        if (!init.options || !init.options[i].optionString) break;
        const std::wstring text = FromCodePage(init.options[i].optionString);
        reading.decoded.push_back(Utf8(text));
        if (text.compare(0, 18, L"-Djava.class.path=") == 0) reading.classPath = Entries(text.substr(18), reading.classPathOpens);
        if (text.compare(0, 20, L"-Djava.library.path=") == 0) reading.libraryPath = Entries(text.substr(20), ignored);
    }
    HMODULE self = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&ReadOptions), &self);
    char name[MAX_PATH * 4] = {0};
    const DWORD length = GetModuleFileNameA(self, name, sizeof name);
    const std::wstring module = FromCodePage(std::string(name, length));
    reading.module = Utf8(module);
    reading.moduleOpens = Opens(module);
    gReading = reading;
}

// The variables STANDIN_SHOW_ENV names, as ",NAME:value" JSON members.
std::string ShownEnv() {
    std::string members;
    for (const std::string& name : Split(EnvOr("STANDIN_SHOW_ENV", ""), ',')) {
        if (name.empty()) continue;
        const std::wstring wide(name.begin(), name.end());  // ASCII names
        members += "," + JsonBytes(name) + ":" + JsonEnv(wide.c_str());
    }
    return members;
}

// What JNI_CreateJavaVM was given beyond the options, kept by the export
// itself: the event hook runs under the fake's lock, where the record cannot
// be read.
jint gCreationVersion = 0;
bool gCreationIgnore = false;

std::string LogLine(const FakeJniEvent& e) {
    std::string line = "{\"event\":" + JsonBytes(e.kind) + ",\"pid\":" + std::to_string(GetCurrentProcessId()) +
                       ",\"tid\":" + std::to_string(GetCurrentThreadId()) + ",\"thread\":" + std::to_string(e.thread);
    const std::string result = ",\"result\":" + std::to_string(e.result);
    if (e.kind == "create_java_vm") {
        char version[16];
        std::snprintf(version, sizeof version, "0x%08lx", static_cast<unsigned long>(gCreationVersion));
        line += ",\"version\":\"" + std::string(version) + "\",\"options\":" + JsonList(e.detail) +
                ",\"ignoreUnrecognized\":" + (gCreationIgnore ? "true" : "false") + result +
                ",\"runtime\":" + JsonBytes(gRuntimeName) + ",\"env\":{\"KX_JVM_PATH\":" + JsonEnv(L"KX_JVM_PATH") +
                ",\"KX_JVM_HOME\":" + JsonEnv(L"KX_JVM_HOME") + ",\"Path\":" + JsonEnv(L"Path") + ShownEnv() + "}" +
                ",\"acp\":" + std::to_string(GetACP()) + ",\"decoded\":[";
        for (size_t i = 0; i < gReading.decoded.size(); ++i) line += (i ? "," : "") + JsonText(gReading.decoded[i]);
        line += "],\"module\":" + JsonText(gReading.module) + ",\"moduleOpens\":" +
                (gReading.moduleOpens ? "true" : "false") + ",\"classPath\":" + gReading.classPath +
                ",\"libraryPath\":" + gReading.libraryPath;
    } else if (e.kind == "find_class") {
        line += ",\"name\":" + JsonBytes(Detail(e, 0)) + ",\"found\":" + (e.result ? "true" : "false");
    } else if (e.kind == "main" || e.kind == "secondary_main") {
        line += ",\"class\":" + JsonBytes(Detail(e, 0)) + ",\"args\":";
        if (e.result == 0) {
            line += "null";
        } else {
            line += "[";
            for (size_t i = 0; i < e.strings.size(); ++i) line += (i ? "," : "") + JsonJavaString(e.strings[i]);
            line += "]";
        }
    } else if (e.kind == "set_out" || e.kind == "set_err") {
        line += ",\"file\":" + JsonBytes(Detail(e, 0)) + ",\"fileText\":" + JsonText(Detail(e, 1));
    } else if (e.kind == "exception_described") {
        line += ",\"class\":" + JsonBytes(Detail(e, 0)) + ",\"message\":" + JsonBytes(Detail(e, 1)) +
                ",\"to\":" + JsonBytes(Detail(e, 2));
    } else if (e.kind == "attach_current_thread") {
        line += ",\"name\":" + JsonBytes(Detail(e, 0)) + result;
    } else if (e.kind == "destroy_java_vm") {
        line += ",\"waited\":" + JsonList(e.detail) + result;
    } else {
        line += ",\"detail\":" + JsonList(e.detail) + result;
    }
    return line + "}\n";
}

// One append per line: FILE_APPEND_DATA makes each write land whole at the
// end, also when other processes append to the same log. The log may lie in
// a folder named in any script.
void AppendToLog(const std::wstring& path, const std::string& line) {
    HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(file);
}

FakeJvmWorld& World();

// System.loadLibrary on Windows: the library's full path in a folder of
// java.library.path, whose default holds Path's folders, loaded by it.
void LoadLibraryAsJava(const std::string& name) {
    std::string found;
    for (const std::string& folder : Split(EnvOr("Path", ""), ';')) {
        if (folder.empty()) continue;
        const std::string path = folder + (folder.back() == '\\' ? "" : "\\") + name;
        if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
            found = path;
            break;
        }
    }
    HMODULE library = found.empty() ? nullptr : LoadLibraryA(found.c_str());
    const DWORD error = library ? 0 : GetLastError();
    FakeJniEvent event;
    event.kind = "load_library";
    event.detail = {name, found, std::to_string(error)};
    event.result = library ? 1 : 0;
    if (World().onEvent) World().onEvent(event);
}

// As HotSpot's error handler: the report where -XX:ErrorFile says (%p the
// process id, %% a percent sign), else in the current folder.
void DieOfFatalError() {
    std::string pattern = "hs_err_pid%p.log";
    for (const std::string& option : World().Options())
        if (option.compare(0, 14, "-XX:ErrorFile=") == 0) pattern = option.substr(14);
    std::string report;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == 'p' || pattern[i + 1] == '%')) {
            report += pattern[++i] == 'p' ? std::to_string(GetCurrentProcessId()) : "%";
        } else {
            report += pattern[i];
        }
    }
    // HotSpot opens it by the name it was given, read in the code page.
    HANDLE file = CreateFileW(FromCodePage(report).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        const std::string text = "#\n# A fatal error has been detected by the Java Runtime Environment (stand-in)\n#\n";
        DWORD written = 0;
        WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        CloseHandle(file);
    }
    World().FatalError(report);
}

void AddEach(std::set<std::string>& set, const std::string& list, char separator) {
    for (const std::string& item : Split(list, separator)) set.insert(item);
}

bool SplashVisible() {
    HWND splash = FindWindowW(L"SplashScreenWindow", nullptr);
    DWORD process = 0;
    if (splash) GetWindowThreadProcessId(splash, &process);
    return splash && process == GetCurrentProcessId() && IsWindowVisible(splash);
}

void PumpFor(DWORD ms) {
    const DWORD start = GetTickCount();
    do {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        Sleep(5);
    } while (GetTickCount() - start < ms);
}

// The application's first window, as a Swing or JavaFX main opens it.
void OpenWindow(FakeJvmWorld& world, unsigned waitForSplashMs) {
    bool seen = false;
    for (unsigned waited = 0; !(seen = SplashVisible()) && waited < waitForSplashMs; waited += 10) Sleep(10);
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"StandinAppWindow";
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, L"StandinAppWindow", L"Application", WS_OVERLAPPEDWINDOW, 20, 20, 300, 200,
                                  nullptr, nullptr, windowClass.hInstance, nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    const DWORD shown = GetTickCount();
    long long goneAfter = -1;
    while (GetTickCount() - shown < 3000) {
        PumpFor(10);
        if (!SplashVisible()) {
            goneAfter = GetTickCount() - shown;
            break;
        }
    }
    if (world.onEvent) world.onEvent(FakeJniEvent{"app_window", {seen ? "true" : "false"}, {}, goneAfter, 1});
}

void LogApplicationId(FakeJvmWorld& world) {
    using GetIdFunction = HRESULT(WINAPI*)(wchar_t**);
    HMODULE shell = LoadLibraryW(L"shell32.dll");
    const auto getId = reinterpret_cast<GetIdFunction>(
        reinterpret_cast<void*>(GetProcAddress(shell, "GetCurrentProcessExplicitAppUserModelID")));
    wchar_t* id = nullptr;
    std::string text;
    const HRESULT got = getId ? getId(&id) : E_NOTIMPL;
    if (SUCCEEDED(got) && id) {
        text = Utf8(id);
        CoTaskMemFree(id);
    }
    if (world.onEvent) world.onEvent(FakeJniEvent{"app_id", {text}, {}, static_cast<long long>(got), 1});
}

FakeJvmWorld* MakeWorld() {
    // Never freed: Java's streams and the log stay usable until the process ends.
    FakeJvmWorld* world = new FakeJvmWorld;
    std::string value;
    if (Env("STANDIN_CLASSES", value)) {
        for (const std::string& name : Split(value, ','))
            if (!name.empty()) world->classes[name] = FakeJavaClass{};
    } else {
        world->anyClassExists = true;
    }
    const struct {
        const char* variable;
        bool FakeJavaClass::*member;
    } kWithout[] = {{"STANDIN_NO_MAIN", &FakeJavaClass::hasMain},
                    {"STANDIN_NO_SECONDARY", &FakeJavaClass::hasSecondaryMain}};
    for (const auto& without : kWithout) {
        if (!Env(without.variable, value)) continue;
        for (const std::string& name : Split(value, ',')) {
            if (name == "*") {
                world->anyClass.*without.member = false;
                for (auto& entry : world->classes) entry.second.*without.member = false;
            } else if (world->classes.count(name)) {
                world->classes[name].*without.member = false;
            }
        }
    }
    if (Env("STANDIN_MODULES", value))
        for (const std::string& entry : Split(value, ',')) {
            const size_t equals = entry.find('=');
            const std::string module = entry.substr(0, equals);
            if (module.empty()) continue;
            world->modules[module] = FakeJavaModule{};
            if (equals == std::string::npos) continue;
            std::string mainClass = entry.substr(equals + 1), slashed = mainClass;
            for (char& c : slashed) c = c == '.' ? '/' : c;
            world->modules[module].mainClass = mainClass;
            world->classes[slashed].module = module;
        }
    if (Env("STANDIN_MAIN_THROWS", value)) SplitThrow(value, world->mainThrows, world->mainThrowsMessage);
    if (Env("STANDIN_SECONDARY_THROWS", value))
        SplitThrow(value, world->secondaryMainThrows, world->secondaryMainThrowsMessage);
    world->missingMethodThrows = EnvOr("STANDIN_MISSING_METHOD_QUIET", "") != "1";
    world->createResult = static_cast<jint>(std::strtol(EnvOr("STANDIN_CREATE_RESULT", "0").c_str(), nullptr, 10));
    AddEach(world->rejectedOptions, EnvOr("STANDIN_REJECT_OPTIONS", ""), '|');
    std::string encoding = EnvOr("STANDIN_JNU_ENCODING", "Cp1252");
    if (encoding == "-")
        world->systemProperties.erase("sun.jnu.encoding");
    else
        world->systemProperties["sun.jnu.encoding"] = encoding;
    world->defaultCharset = EnvOr("STANDIN_DEFAULT_CHARSET", "UTF-8");
    world->detachFails = EnvOr("STANDIN_DETACH_FAILS", "") == "1";
    world->mainWaitsForSecondaryCalls = static_cast<int>(Number("STANDIN_MAIN_WAIT_SECONDARY"));
    world->mainSleepMs = Number("STANDIN_MAIN_SLEEP_MS");
    const bool window = Env("STANDIN_MAIN_WINDOW", value);
    const unsigned waitForSplash = static_cast<unsigned>(Number("STANDIN_MAIN_WINDOW"));
    const bool appId = EnvOr("STANDIN_MAIN_APP_ID", "") == "1";
    if (window || appId) {
        FakeJvmWorld* w = world;
        world->mainRuns = [w, window, waitForSplash, appId]() {
            if (appId) LogApplicationId(*w);
            if (window) OpenWindow(*w, waitForSplash);
        };
    }
    world->lingerMs = Number("STANDIN_LINGER_MS");
    AddEach(world->unopenableFiles, EnvOr("STANDIN_UNOPENABLE", ""), '|');
    world->mainWritesOut = EnvOr("STANDIN_MAIN_OUT", "");
    world->mainWritesErr = EnvOr("STANDIN_MAIN_ERR", "");
    world->startFailsPrinting = EnvOr("STANDIN_START_FAILS", "");
    world->startFailsWithExit = EnvOr("STANDIN_START_FAILS_WITH", "") == "exit";
    if (Env("STANDIN_MAIN_EXIT", value) && !value.empty())
        world->mainExitCode = static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
    const std::string loads = EnvOr("STANDIN_MAIN_LOADS", "");
    const bool crashes = EnvOr("STANDIN_MAIN_CRASH", "") == "1";
    if (!loads.empty() || crashes)
        world->mainWork = [loads, crashes] {
            if (!loads.empty()) LoadLibraryAsJava(loads);
            if (crashes) DieOfFatalError();
        };
    // System.exit and the end after an interrupt.
    world->exitProcess = [](int code) { ExitProcess(static_cast<UINT>(code)); };
    wchar_t logPath[32768];
    const DWORD logLength = GetEnvironmentVariableW(L"STANDIN_LOG", logPath, 32768);
    if (logLength > 0 && logLength < 32768) {
        const std::wstring log(logPath, logLength);
        world->onEvent = [log](const FakeJniEvent& e) { AppendToLog(log, LogLine(e)); };
    }
    world->Install();
    return world;
}

FakeJvmWorld& World() {
    static FakeJvmWorld* world = MakeWorld();
    return *world;
}

bool ReducesSignalUse() {
    for (const std::string& option : World().Options())
        if (option == "-Xrs") return true;
    return false;
}

// Runs on the thread the system starts for the event, after the handlers
// installed later than this one have passed it on.
BOOL WINAPI ConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT) return FALSE;
    return World().Interrupt("CTRL_C_EVENT") ? TRUE : FALSE;
}

}  // namespace
}  // namespace launcher

extern "C" JNIEXPORT jint JNICALL JNI_CreateJavaVM(JavaVM** pvm, void** penv, void* args) {
    // The load-time import a real jvm.dll has on its runtime folder.
    launcher::gRuntimeName = StandinRuntimeName();
    if (args) {
        launcher::gCreationVersion = static_cast<JavaVMInitArgs*>(args)->version;
        launcher::gCreationIgnore = static_cast<JavaVMInitArgs*>(args)->ignoreUnrecognized != JNI_FALSE;
        launcher::ReadOptions(*static_cast<JavaVMInitArgs*>(args));
    }
    launcher::FakeJvmWorld& world = launcher::World();
    if (launcher::EnvOr("STANDIN_STRICT_PATHS", "") == "1") {
        // A runtime that cannot find its home does not start; one whose class
        // path does not open finds no application class.
        if (!launcher::gReading.moduleOpens) world.createResult = JNI_ERR;
        if (!launcher::gReading.classPathOpens) {
            world.anyClassExists = false;
            world.classes.clear();
        }
    }
    launcher::World();
    const jint result = FakeJni_CreateJavaVM(pvm, penv, args);
    // A real VM installs its console handler while it starts.
    if (result == JNI_OK && !launcher::ReducesSignalUse()) SetConsoleCtrlHandler(&launcher::ConsoleControl, TRUE);
    return result;
}

#ifndef STANDIN_NO_DEFAULT_INIT_ARGS
extern "C" JNIEXPORT jint JNICALL JNI_GetDefaultJavaVMInitArgs(void* args) {
    launcher::World();
    return FakeJni_GetDefaultJavaVMInitArgs(args);
}
#endif
