// ResourceProbe: what Windows itself reads of an executable's icon and version resources, as one JSON object.
//   ResourceProbe FILE     prints {"iconCount", "extracted", "group", "images", "picks", "loaded",
//                          "loadIcon", "version"} on standard output; exit code 0, or 1 when FILE
//                          cannot be loaded as a data file.
// The icon is read as Explorer and programs read it: ExtractIconExW, the first RT_GROUP_ICON,
// LookupIconIdFromDirectoryEx with CreateIconFromResourceEx for each size, LoadImageW and
// LoadIconW; the version with GetFileVersionInfoW and VerQueryValueW, texts looked up under
// the first translation as programs do.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Json(const wchar_t* text, size_t length) {
    std::string out = "\"";
    for (size_t i = 0; i < length; ++i) {
        const unsigned c = text[i];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        }
    }
    return out + "\"";
}

std::string Json(const std::wstring& text) { return Json(text.c_str(), text.size()); }

// The pixel size of an icon handle's image: {"width": .., "height": ..}, or null.
std::string IconSize(HICON icon) {
    if (icon == nullptr) return "null";
    ICONINFO info;
    if (!GetIconInfo(icon, &info)) return "null";
    BITMAP bitmap{};
    int width = 0, height = 0;
    if (info.hbmColor && GetObjectW(info.hbmColor, sizeof bitmap, &bitmap)) {
        width = bitmap.bmWidth;
        height = bitmap.bmHeight;
    } else if (info.hbmMask && GetObjectW(info.hbmMask, sizeof bitmap, &bitmap)) {
        width = bitmap.bmWidth;
        height = bitmap.bmHeight / 2;  // mask and colour in one bitmap
    }
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return "{\"width\": " + std::to_string(width) + ", \"height\": " + std::to_string(height) + "}";
}

BOOL CALLBACK FirstName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) {
    auto* out = reinterpret_cast<std::wstring*>(found);
    if (IS_INTRESOURCE(name)) {
        *out = L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(name));
    } else {
        *out = name;
    }
    return FALSE;  // the first is enough
}

BOOL CALLBACK CountNames(HMODULE, LPCWSTR, LPWSTR, LONG_PTR count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

LPCWSTR ResourceName(const std::wstring& name) {
    if (!name.empty() && name[0] == L'#') return MAKEINTRESOURCEW(_wtoi(name.c_str() + 1));
    return name.c_str();
}

std::string Icons(const wchar_t* file) {
    std::string out;
    out += "\"iconCount\": " + std::to_string(ExtractIconExW(file, -1, nullptr, nullptr, 0));
    HICON large = nullptr, small = nullptr;
    ExtractIconExW(file, 0, &large, &small, 1);
    out += ", \"extracted\": {\"large\": " + IconSize(large) + ", \"small\": " + IconSize(small) + "}";
    if (large) DestroyIcon(large);
    if (small) DestroyIcon(small);

    HMODULE module = LoadLibraryExW(file, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr) return out + ", \"group\": null";
    std::wstring group;
    EnumResourceNamesW(module, MAKEINTRESOURCEW(14), FirstName, reinterpret_cast<LONG_PTR>(&group));
    int images = 0;
    EnumResourceNamesW(module, MAKEINTRESOURCEW(3), CountNames, reinterpret_cast<LONG_PTR>(&images));
    out += ", \"group\": " + (group.empty() ? std::string("null") : Json(group));
    out += ", \"images\": " + std::to_string(images);
    const int sizes[] = {16, 24, 32, 48, 64, 256};
    out += ", \"picks\": {";
    HRSRC found = group.empty() ? nullptr : FindResourceW(module, ResourceName(group), MAKEINTRESOURCEW(14));
    auto* directory = found ? static_cast<BYTE*>(LockResource(LoadResource(module, found))) : nullptr;
    for (size_t i = 0; i < sizeof sizes / sizeof *sizes; ++i) {
        const int size = sizes[i];
        out += (i ? ", \"" : "\"") + std::to_string(size) + "\": ";
        const int id = directory ? LookupIconIdFromDirectoryEx(directory, TRUE, size, size, LR_DEFAULTCOLOR) : 0;
        HRSRC image = id ? FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(3)) : nullptr;
        HICON icon = nullptr;
        if (image) {
            auto* bits = static_cast<BYTE*>(LockResource(LoadResource(module, image)));
            icon = CreateIconFromResourceEx(bits, SizeofResource(module, image), TRUE, 0x00030000, 0, 0, LR_DEFAULTCOLOR);
        }
        out += "{\"id\": " + std::to_string(id) + ", \"image\": " + IconSize(icon) + "}";
        if (icon) DestroyIcon(icon);
    }
    out += "}, \"loaded\": {";
    for (size_t i = 0; i < sizeof sizes / sizeof *sizes; ++i) {
        const int size = sizes[i];
        HICON icon = group.empty() ? nullptr
                                   : static_cast<HICON>(LoadImageW(module, ResourceName(group), IMAGE_ICON, size, size, 0));
        out += (i ? ", \"" : "\"") + std::to_string(size) + "\": " + IconSize(icon);
        if (icon) DestroyIcon(icon);
    }
    HICON standard = group.empty() ? nullptr : LoadIconW(module, ResourceName(group));
    out += "}, \"loadIcon\": " + IconSize(standard);
    FreeLibrary(module);
    return out;
}

std::string Version(const wchar_t* file) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file, &ignored);
    if (size == 0) return "\"version\": null";
    std::vector<BYTE> data(size);
    if (!GetFileVersionInfoW(file, 0, size, data.data())) return "\"version\": null";
    std::string out = "\"version\": {";
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && length >= sizeof *fixed) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "\"signature\": %lu, \"file\": [%lu, %lu, %lu, %lu], \"product\": [%lu, %lu, %lu, %lu], "
                      "\"fileType\": %lu, ",
                      static_cast<unsigned long>(fixed->dwSignature), fixed->dwFileVersionMS >> 16,
                      fixed->dwFileVersionMS & 0xFFFF, fixed->dwFileVersionLS >> 16, fixed->dwFileVersionLS & 0xFFFF,
                      fixed->dwProductVersionMS >> 16, fixed->dwProductVersionMS & 0xFFFF,
                      fixed->dwProductVersionLS >> 16, fixed->dwProductVersionLS & 0xFFFF,
                      static_cast<unsigned long>(fixed->dwFileType));
        out += text;
    }
    WORD* translations = nullptr;
    out += "\"translations\": [";
    std::wstring table;
    if (VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations), &length)) {
        for (UINT i = 0; i < length / 4; ++i) {
            out += (i ? ", [" : "[") + std::to_string(translations[2 * i]) + ", " + std::to_string(translations[2 * i + 1]) + "]";
            if (i == 0) {
                wchar_t key[16];
                std::swprintf(key, 16, L"%04x%04x", translations[0], translations[1]);
                table = key;
            }
        }
    }
    out += "], \"table\": " + Json(table) + ", \"strings\": {";
    const wchar_t* keys[] = {L"CompanyName",      L"FileDescription", L"FileVersion", L"InternalName", L"LegalCopyright",
                             L"OriginalFilename", L"ProductName",     L"ProductVersion"};
    bool first = true;
    for (const wchar_t* key : keys) {
        const std::wstring path = L"\\StringFileInfo\\" + table + L"\\" + key;
        wchar_t* value = nullptr;
        if (table.empty() || !VerQueryValueW(data.data(), path.c_str(), reinterpret_cast<void**>(&value), &length)) continue;
        std::wstring text = value ? std::wstring(value, length) : std::wstring();
        while (!text.empty() && text.back() == L'\0') text.pop_back();
        out += (first ? "" : ", ") + Json(key, wcslen(key)) + ": " + Json(text);
        first = false;
    }
    return out + "}}";
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ResourceProbe FILE\n");
        return 2;
    }
    std::printf("{%s, %s}\n", Icons(argv[1]).c_str(), Version(argv[1]).c_str());
    return 0;
}
