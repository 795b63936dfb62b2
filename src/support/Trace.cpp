// The decision trace.
#include "support/Trace.h"

namespace launcher {

void Trace::Start(Os& os) {
    std::string path;
    if (!os.GetEnv(kTraceVariable, path) || path.empty()) return;
    path_ = path;
    os_ = &os;
}

void Trace::Line(std::initializer_list<std::string_view> pieces) const {
    if (!os_) return;
    std::string text;
    for (std::string_view piece : pieces) text += piece;
    text += '\n';
    os_->AppendToFile(path_, text);
}

}  // namespace launcher
