// A stable sort for the launcher's short lists (runtimes, folder names).
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace launcher {

// Insertion sort: stable, in place, and a few dozen bytes of code where
// std::stable_sort brings kilobytes of merge machinery into the executable.
// The lists it orders hold tens of entries, a few hundred at most.
template <typename T, typename Less>
void StableSort(std::vector<T>& items, Less less) {
    for (size_t i = 1; i < items.size(); ++i) {
        if (!less(items[i], items[i - 1])) continue;
        T moving = std::move(items[i]);
        size_t j = i;
        for (; j > 0 && less(moving, items[j - 1]); --j) items[j] = std::move(items[j - 1]);
        items[j] = std::move(moving);
    }
}

}  // namespace launcher
