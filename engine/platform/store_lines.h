// The whole settings store as text lines and back, for tools that record a run's starting store
// and play it again (the explorer's traces): one line an entry, "int KEY VALUE", "float KEY
// VALUE" (enough digits to read back the same float) or "string KEY TEXT" (backslash, newline
// and carriage return escaped).
#pragma once

#include <string>
#include <vector>

namespace eng {
class Store;
}

namespace eng::platform {

// Every entry of the store, keys sorted.
std::vector<std::string> StoreLines(const Store& store);
// Writes each line's entry into the store; returns how many lines were not entries (skipped,
// each said in one line).
int ApplyStoreLines(Store& store, const std::vector<std::string>& lines);

}  // namespace eng::platform
