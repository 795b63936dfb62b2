// The layout of the system a Windows executable runs on.
#include "support/RuntimeLayout.h"

namespace launcher {

const RuntimeLayout& NativeLayout() { return WindowsLayout(); }

}  // namespace launcher
