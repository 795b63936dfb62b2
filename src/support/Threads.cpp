// Mutex and detached threads: the shared declarations, one implementation
// per system.
#include "support/Threads.h"

#ifdef _WIN32
#include "support/windows/Threads.inc"
#else
#include "support/posix/Threads.inc"
#endif
