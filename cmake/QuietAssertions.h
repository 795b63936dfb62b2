// Read before every source of the Windows executables (the compiler's
// -include). The standard library's checks (_GLIBCXX_ASSERTIONS) stay, but a
// failed one no longer carries its file, function and condition as text: the
// process ends all the same (launcher/windows/Runtime.cpp), and the texts,
// one set per check and per source, were over 9 KB of the executable.
#pragma once

#include <bits/c++config.h>

#if defined(_GLIBCXX_ASSERTIONS) && defined(__glibcxx_assert_impl)
#undef __glibcxx_assert_impl
#define __glibcxx_assert_impl(_Condition)                                   \
    if (__builtin_expect(!bool(_Condition), false)) {                       \
        __glibcxx_constexpr_assert(false);                                  \
        std::__glibcxx_assert_fail(nullptr, 0, nullptr, nullptr);           \
    }
#endif
