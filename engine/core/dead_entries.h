// Removal of entries marked dead, shared by the action manager and the
// scheduler. Both mark entries dead while they are being stepped (a callback
// may stop its own action or schedule) and sweep them out only once no step
// is in progress.
#pragma once

#include <algorithm>
#include <iterator>
#include <vector>

namespace engine {

/// Erases every entry whose `dead` flag is set, keeping the order of the
/// others. The dead are moved out before they are destroyed: destroying one
/// may run a closure's destructor that reaches back into `entries`, which
/// must not be half-erased then.
template <class Entry>
void eraseDeadEntries(std::vector<Entry>& entries) {
    std::vector<Entry> dead;
    auto firstDead = std::stable_partition(entries.begin(), entries.end(),
                                           [](const Entry& e) { return !e.dead; });
    std::move(firstDead, entries.end(), std::back_inserter(dead));
    entries.erase(firstDead, entries.end());
}

}  // namespace engine
