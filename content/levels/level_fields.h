// Finds the raw text of a JSON object's top-level values without parsing them, so the parts of a
// level file that every level needs at start can be read without parsing the rest.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace content::levels {

// The text of each value of the top-level object, by key; where a key repeats, the last one (as
// a full parse keeps it). The values are only skipped over, not checked. Nothing when the text
// is not one object with plain keys (a key with an escape, a missing colon or comma, an open
// bracket or string, anything but white space after it): then only a full parse can tell.
std::optional<std::map<std::string, std::string_view, std::less<>>> TopLevelFields(
    std::string_view json);

}  // namespace content::levels
