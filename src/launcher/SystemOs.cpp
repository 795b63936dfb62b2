// The system seam: one implementation per system.
#include "launcher/SystemOs.h"

#include "support/CommandLine.h"
#include "support/ExpandText.h"

#ifdef _WIN32
#include "launcher/windows/Win32Os.inc"
#else
#include "launcher/posix/PosixOs.inc"
#endif
