// The system seam: one implementation per system.
#include "launcher/SystemOs.h"

#include "resources/strings.h"
#include "support/CommandLine.h"
#include "support/ExpandText.h"
#include "support/Messages.h"

#ifdef _WIN32
#include "launcher/windows/Win32Os.inc"
#else
#include "launcher/posix/PosixOs.inc"
#endif
