// The restart guard's arithmetic.
#include "launcher/Restart.h"

#include <vector>

namespace launcher {

bool NextRestart(const std::string& earlier, int64_t now, std::string& next) {
    std::vector<int64_t> recent;
    size_t start = 0;
    while (start <= earlier.size()) {
        size_t end = earlier.find(',', start);
        if (end == std::string::npos) end = earlier.size();
        int64_t time = 0;
        bool number = end > start && end - start <= 18;
        for (size_t i = start; number && i < end; ++i) {
            number = earlier[i] >= '0' && earlier[i] <= '9';
            time = time * 10 + (earlier[i] - '0');
        }
        // A time in the future is a clock set back: it counts as recent.
        if (number && now - time < kRestartPeriod) recent.push_back(time);
        start = end + 1;
    }
    if (recent.size() >= kMostRestarts) return false;
    next.clear();
    for (int64_t time : recent) next += std::to_string(time) + ',';
    next += std::to_string(now);
    return true;
}

}  // namespace launcher
