// Win32 only: the splash picture's reading (Windows Imaging Component), the layered window, the watch for the application's first window, and the splash thread's start and end.
#include "ui/windows/SplashScreen.h"

#include <objbase.h>
#include <wincodec.h>

#include <new>
#include <string>

#include "support/windows/MessageThread.h"
#include "support/windows/SystemLibraries.h"
#include "support/windows/WideText.h"
#include "ui/SplashLogic.h"

namespace launcher {
namespace ui {

namespace {

const wchar_t kSplashClass[] = L"SplashScreenWindow";

#ifndef CS_DROPSHADOW
#define CS_DROPSHADOW 0x00020000
#endif

// The factory of Windows 7 and later (CLSID_WICImagingFactory1): the newer
// headers' CLSID_WICImagingFactory names the one of Windows 8.
const GUID kImagingFactory = {0xcacaf262, 0x9370, 0x4615, {0xa1, 0x3b, 0x9f, 0x55, 0x39, 0xda, 0x4c, 0x0a}};
const GUID kPremultipliedBgra = {0x6fddc324, 0x4e03, 0x4bfe, {0xb1, 0x85, 0x3d, 0x77, 0x76, 0x8d, 0xc9, 0x10}};

// A splash picture is a few hundred kilobytes; a larger file is not read.
constexpr DWORD kPictureLimit = 32 * 1024 * 1024;
// How often the splash thread looks for the application's first window.
constexpr UINT kLookMs = 50;
// Nor is a picture drawn larger than this on either side.
constexpr UINT kLargestSide = 16384;

// The imaging component's objects of one picture, released together.
struct Decoding {
    IWICImagingFactory* factory = nullptr;
    IWICStream* stream = nullptr;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICFormatConverter* converter = nullptr;
    IWICBitmapScaler* scaler = nullptr;

    Decoding() = default;
    Decoding(const Decoding&) = delete;
    Decoding& operator=(const Decoding&) = delete;
    ~Decoding() {
        IUnknown* const all[] = {scaler, converter, frame, decoder, stream, factory};
        for (IUnknown* object : all)
            if (object) object->Release();
    }
};

bool Decode(const BYTE* data, size_t size, uint32_t percent, SplashPixels& pixels);

// Decodes the file, when it exists and is no larger than the limit. Read
// whole rather than mapped: a file on a share that goes away while mapped
// would end the process.
bool DecodeFile(const std::string& path, uint32_t percent, SplashPixels& pixels) {
    const OwnedHandle file(CreateFileW(WideText(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size;
    if (!file || !GetFileSizeEx(file.Get(), &size) || size.QuadPart <= 0 || size.QuadPart > kPictureLimit)
        return false;
    const DWORD length = static_cast<DWORD>(size.QuadPart);
    void* const bytes = VirtualAlloc(nullptr, length, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!bytes) return false;
    DWORD read = 0;
    const bool decoded = ReadFile(file.Get(), bytes, length, &read, nullptr) && read == length &&
                         Decode(static_cast<const BYTE*>(bytes), length, percent, pixels);
    VirtualFree(bytes, 0, MEM_RELEASE);
    return decoded;
}

// Pixels of `width` x `height` from `source` into a new top-down DIB section.
bool CopyToBitmap(IWICBitmapSource* source, UINT width, UINT height, SplashPixels& pixels) {
    BITMAPINFO info;
    ZeroMemory(&info, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    info.bmiHeader.biHeight = -static_cast<LONG>(height);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    pixels.bitmap.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!pixels.bitmap || !bits) return false;
    const UINT stride = width * 4;
    if (FAILED(source->CopyPixels(nullptr, stride, stride * height, static_cast<BYTE*>(bits)))) return false;
    pixels.width = static_cast<int>(width);
    pixels.height = static_cast<int>(height);
    return true;
}

// Decodes the first frame of the picture's `size` bytes; `percent` above 100
// scales it.
bool Decode(const BYTE* data, size_t size, uint32_t percent, SplashPixels& pixels) {
    const std::string head(reinterpret_cast<const char*>(data), size < kBitmapHeadBytes ? size : kBitmapHeadBytes);
    const PictureKind kind = PictureKindOf(head);
    // A truncated bitmap would otherwise show garbage rows.
    int32_t w = 0, h = 0;
    if (kind == PictureKind::Unknown || (kind == PictureKind::Bitmap && !CheckBitmapFile(head, size, w, h)))
        return false;
    Decoding d;
    UINT width = 0, height = 0;
    // Ole32 is loaded from the system folder when the splash needs it: the
    // executable imports no DLL that could be planted beside it.
    const auto coCreateInstance = SystemFunctionOf<decltype(&CoCreateInstance)>(L"ole32.dll", "CoCreateInstance");
    if (!coCreateInstance ||
        FAILED(coCreateInstance(kImagingFactory, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IWICImagingFactory),
                                reinterpret_cast<void**>(&d.factory))) ||
        FAILED(d.factory->CreateStream(&d.stream)) ||
        FAILED(d.stream->InitializeFromMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size))) ||
        FAILED(d.factory->CreateDecoderFromStream(d.stream, nullptr, WICDecodeMetadataCacheOnDemand, &d.decoder)) ||
        FAILED(d.decoder->GetFrame(0, &d.frame)) || FAILED(d.frame->GetSize(&width, &height)) ||
        FAILED(d.factory->CreateFormatConverter(&d.converter)) ||
        FAILED(d.converter->Initialize(d.frame, kPremultipliedBgra, WICBitmapDitherTypeNone, nullptr, 0,
                                       WICBitmapPaletteTypeCustom)))
        return false;
    if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide) return false;
    if (percent <= 100) return CopyToBitmap(d.converter, width, height, pixels);
    const UINT scaledWidth = static_cast<UINT>((static_cast<uint64_t>(width) * percent + 50) / 100);
    const UINT scaledHeight = static_cast<UINT>((static_cast<uint64_t>(height) * percent + 50) / 100);
    if (scaledWidth > kLargestSide || scaledHeight > kLargestSide || FAILED(d.factory->CreateBitmapScaler(&d.scaler)) ||
        FAILED(d.scaler->Initialize(d.converter, scaledWidth, scaledHeight, WICBitmapInterpolationModeFant)))
        return false;
    return CopyToBitmap(d.scaler, scaledWidth, scaledHeight, pixels);
}

// The primary monitor's dots per inch: for a per-monitor aware process the
// screen's device context tells the system's, which is the primary
// monitor's at sign-in.
UINT PrimaryScreenDpi() {
    const HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

bool RegisterSplashClass(bool shadow) {
    WNDCLASSEXW windowClass;
    ZeroMemory(&windowClass, sizeof windowClass);
    windowClass.style = CS_DBLCLKS | CS_SAVEBITS | (shadow ? CS_DROPSHADOW : 0);
    windowClass.lpfnWndProc = &CustomWindow::WindowProcedure;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.lpszClassName = kSplashClass;
    if (RegisterWindowClass(windowClass)) return true;
    // Systems without drop shadows refuse the style.
    if (!shadow) return false;
    windowClass.style &= ~static_cast<UINT>(CS_DROPSHADOW);
    return RegisterWindowClass(windowClass);
}

// The splash window of this process; written and read by the splash thread
// only (there is one splash per process).
HWND gSplash = nullptr;

// A visible top-level window of this process other than the splash: the
// application's first window.
bool IsApplicationWindow(HWND window) {
    return window && window != gSplash && IsWindowVisible(window) &&
           !(GetWindowLongW(window, GWL_STYLE) & WS_CHILD);
}

BOOL CALLBACK FindApplicationWindow(HWND window, LPARAM found) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId() || !IsApplicationWindow(window)) return TRUE;
    *reinterpret_cast<bool*>(found) = true;
    return FALSE;
}

bool ApplicationWindowShown() {
    bool found = false;
    EnumWindows(&FindApplicationWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Called on the splash thread, from its message loop, for each window of
// this process that is shown.
void CALLBACK WindowShown(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD) {
    if (object == OBJID_WINDOW && child == CHILDID_SELF && IsApplicationWindow(window)) PostQuitMessage(0);
}

}  // namespace

bool ReadSplashPicture(const SplashPicture& picture, UINT dpi, SplashPixels& pixels) {
    const uint32_t percent = ScalePercent(dpi);
    if (picture.path.empty())
        return Decode(reinterpret_cast<const BYTE*>(picture.bytes.data()), picture.bytes.size(), percent, pixels);
    for (const std::string& scaled : ScaledPictureNames(picture.path, percent))
        if (DecodeFile(scaled, 100, pixels)) return true;
    return DecodeFile(picture.path, percent, pixels);
}

HWND SplashScreen::Create(const SplashPixels& pixels, bool shadow) {
    if (window_ || !pixels.bitmap || !RegisterSplashClass(shadow)) return nullptr;
    const Rect place =
        CentreOnScreen(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), pixels.width, pixels.height);
    if (!CreateNative(WS_EX_TOOLWINDOW | WS_EX_LAYERED, kSplashClass, nullptr, WS_POPUP, place.left, place.top,
                      pixels.width, pixels.height, nullptr))
        return nullptr;
    // The window's content is the picture itself, blended by its alpha.
    const OwnedMemoryDc memory(CreateCompatibleDC(nullptr));
    bool drawn = false;
    if (memory) {
        HGDIOBJ previous = SelectObject(memory.Get(), pixels.bitmap.Get());
        POINT at = {place.left, place.top}, origin = {0, 0};
        SIZE size = {pixels.width, pixels.height};
        BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        drawn = UpdateLayeredWindow(window_, nullptr, &at, &size, memory.Get(), &origin, 0, &blend, ULW_ALPHA) != 0;
        SelectObject(memory.Get(), previous);
    }
    if (drawn) return window_;
    DestroyWindow(window_);
    return nullptr;
}

// ---------------------------------------------------------------- thread

bool SplashThread::Start(const SplashPicture& picture, bool shadow) {
    if (thread_ || window_) return false;
    window_.reset(new (std::nothrow) SplashScreen());
    if (!window_) return false;
    picture_ = picture;
    shadow_ = shadow;
    stopping_.store(false);
    thread_.Reset(CreateThread(nullptr, 0, &SplashThread::ThreadMain, this, 0, &threadId_));
    if (!thread_) {
        // Nothing runs, so teardown has nothing to wait for.
        window_.reset();
        return false;
    }
    return true;
}

DWORD WINAPI SplashThread::ThreadMain(void* parameter) {
    static_cast<SplashThread*>(parameter)->Run();
    return 0;
}

void SplashThread::Run() {
    // The imaging component's objects live in this thread's apartment.
    const auto coInitializeEx = SystemFunctionOf<decltype(&CoInitializeEx)>(L"ole32.dll", "CoInitializeEx");
    const auto coUninitialize = SystemFunctionOf<decltype(&CoUninitialize)>(L"ole32.dll", "CoUninitialize");
    const HRESULT com = coInitializeEx && coUninitialize ? coInitializeEx(nullptr, COINIT_APARTMENTTHREADED)
                                                         : E_FAIL;
    // Set before anything else, so that a window the application shows
    // while the picture is read still ends the splash.
    const HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_SHOW, EVENT_OBJECT_SHOW, nullptr, &WindowShown,
                                               GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    SplashPixels pixels;
    const bool read = !stopping_.load() && ReadSplashPicture(picture_, PrimaryScreenDpi(), pixels);
    // Destroyed by this thread, which made it, once the loop below has ended.
    const OwnedWindow window(read && !stopping_.load() ? window_->Create(pixels, shadow_) : nullptr);
    gSplash = window.Get();
    // Never over a window of the application, nor after Stop.
    if (window && !stopping_.load() && !ApplicationWindowShown()) ShowWindow(window.Get(), SW_SHOWNORMAL);
    // The loop ends at Stop's quit message or the application's first
    // window; without a window on the screen the thread ends at once (Stop
    // then finds it ended).
    if (window && IsWindowVisible(window.Get())) {
        // The look at the process's windows is for systems that do not tell
        // of shown windows (Wine).
        const UINT_PTR look = SetTimer(nullptr, 0, kLookMs, nullptr);
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            if (message.message == WM_TIMER && !message.hwnd && ApplicationWindowShown()) break;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (look) KillTimer(nullptr, look);
    }
    if (hook) UnhookWinEvent(hook);
    gSplash = nullptr;
    if (SUCCEEDED(com)) coUninitialize();
}

void SplashThread::Stop() {
    if (thread_) {
        stopping_.store(true);
        QuitMessageThread(thread_.Get(), threadId_);
        thread_.Reset();
        threadId_ = 0;
    }
    window_.reset();
}

}  // namespace ui
}  // namespace launcher
