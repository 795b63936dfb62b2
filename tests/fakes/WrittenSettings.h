// Search criteria from settings lines ("Minimum Version=11\n..."), as a
// settings file would give them, without writing one.
#pragma once

#include <string>

#include "settings/Settings.h"

namespace launcher {

inline SearchCriteria CriteriaFromLines(const std::string& lines) {
    WrittenCriteria written;
    const struct {
        const char* key;
        std::string WrittenCriteria::*field;
    } kKeys[] = {
        {"Minimum Version", &WrittenCriteria::minimumVersion}, {"Maximum Version", &WrittenCriteria::maximumVersion},
        {"Preferred versions", &WrittenCriteria::preferredVersions}, {"JRE Path", &WrittenCriteria::jrePath},
        {"JVM Type", &WrittenCriteria::jvmType}, {"JVM Source", &WrittenCriteria::jvmSource},
    };
    size_t start = 0;
    while (start < lines.size()) {
        size_t end = lines.find('\n', start);
        if (end == std::string::npos) end = lines.size();
        std::string line = lines.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t equals = line.find('=');
        for (const auto& k : kKeys)
            if (equals != std::string::npos && line.compare(0, equals, k.key) == 0)
                written.*k.field = line.substr(equals + 1);
        start = end + 1;
    }
    return CriteriaFrom(written);
}

}  // namespace launcher
