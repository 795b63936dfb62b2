// The layout of the system a POSIX executable runs on.
#include "support/RuntimeLayout.h"

namespace launcher {

const RuntimeLayout& NativeLayout() { return PosixLayout(); }

}  // namespace launcher
