// The Windows executable's string table. Only Win32-specific code here.
#include <windows.h>

#include "support/Texts.h"
#include "support/windows/WideText.h"

namespace launcher {

namespace {

class StringTable : public Texts {
public:
    std::string LoadText(int id) override {
        // With no buffer, LoadStringW hands out the resource's own text.
        const wchar_t* text = nullptr;
        const int length =
            LoadStringW(GetModuleHandleW(nullptr), static_cast<UINT>(id), reinterpret_cast<wchar_t*>(&text), 0);
        return length > 0 && text ? Utf8Of(text, static_cast<size_t>(length)) : std::string();
    }
};

StringTable gTexts;

}  // namespace

Texts& ExecutableTexts() { return gTexts; }

}  // namespace launcher
