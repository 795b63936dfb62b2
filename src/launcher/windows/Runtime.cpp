// The pieces of the C++ runtime that the Windows executables replace. Only
// Win32-specific code here.
//
// The launcher uses no exceptions: it is built without them, and a failure
// is a value. The standard library still reports the few conditions it
// cannot return (memory exhausted, a length beyond any string) by throwing,
// and linking its throwing helpers would bring in the unwinder, type
// information and the demangler, over half of the executable. Here those
// conditions end the process with the launch's failure code instead, as an
// uncaught exception would have.
#include <windows.h>

#include <cstdlib>
#include <new>

namespace {

[[noreturn]] void Fatal() {
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(-1));
    for (;;) Sleep(INFINITE);
}

}  // namespace

namespace std {

const nothrow_t nothrow{};

[[noreturn]] void __throw_bad_alloc() { Fatal(); }
[[noreturn]] void __throw_bad_array_new_length() { Fatal(); }
[[noreturn]] void __throw_length_error(const char*) { Fatal(); }
[[noreturn]] void __throw_logic_error(const char*) { Fatal(); }
[[noreturn]] void __throw_out_of_range(const char*) { Fatal(); }
[[noreturn]] void __throw_out_of_range_fmt(const char*, ...) { Fatal(); }
[[noreturn]] void __throw_invalid_argument(const char*) { Fatal(); }
// A broken precondition of the library (an index out of range): nothing
// sensible can follow.
[[noreturn]] void __glibcxx_assert_fail(const char*, int, const char*, const char*) noexcept { Fatal(); }

}  // namespace std

void* operator new(std::size_t size) {
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    Fatal();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
