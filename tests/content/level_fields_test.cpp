// Finding a level file's top-level values without parsing them: what it finds must be what a
// full JSON parse keeps, and anything it cannot be sure of must come back as "parse it all".
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "content/levels/level_fields.h"

namespace {

using content::levels::TopLevelFields;

struct Case {
  const char* name;
  std::string text;
  std::optional<std::map<std::string, std::string>> fields;  // nothing: a full parse must tell
};

TEST(TopLevelFields, FindsWhatAFullParseKeepsAndGivesUpOnTheRest) {
  using Fields = std::map<std::string, std::string>;
  const Case cases[] = {
      {"empty object", "{}", Fields{}},
      {"white space around", " \n{ \"a\" : 1 }\t\r\n", Fields{{"a", "1"}}},
      {"nested brackets and strings holding brackets",
       R"({"a": [1, {"b": "]}"}], "c": {"d": [[]]}})",
       Fields{{"a", R"([1, {"b": "]}"}])"}, {"c", R"({"d": [[]]})"}}},
      {"escaped quotes inside a value", R"({"a": "x\"}y", "b": true})",
       Fields{{"a", R"("x\"}y")"}, {"b", "true"}}},
      {"a repeated key keeps the last", R"({"a": 1, "a": [2]})", Fields{{"a", "[2]"}}},
      {"byte order mark", "\xEF\xBB\xBF{\"a\": null}", Fields{{"a", "null"}}},
      {"key with an escape", R"({"g\u0061sPath": 1})", std::nullopt},
      {"not an object", "[1, 2]", std::nullopt},
      {"cut short", R"({"name": )", std::nullopt},
      {"open string", R"({"a": "abc})", std::nullopt},
      {"open array", R"({"a": [1, 2})", std::nullopt},
      {"crossed brackets", R"({"a": [1, 2}]})", std::nullopt},
      {"missing colon", R"({"a" 1})", std::nullopt},
      {"missing comma", R"({"a": 1 "b": 2})", std::nullopt},
      {"trailing comma", R"({"a": 1,})", std::nullopt},
      {"missing value", R"({"a": , "b": 2})", std::nullopt},
      {"text after the object", R"({"a": 1} x)", std::nullopt},
      {"two objects", R"({"a": 1}{"b": 2})", std::nullopt},
      {"empty text", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = TopLevelFields(c.text);
    ASSERT_EQ(got.has_value(), c.fields.has_value());
    if (!got) continue;
    Fields plain;
    for (const auto& [k, v] : *got) plain[k] = std::string(v);
    EXPECT_EQ(plain, *c.fields);
    // Every value found is the very value a full parse of the whole text keeps under its key.
    const nlohmann::json whole = nlohmann::json::parse(c.text);
    ASSERT_EQ(whole.size(), plain.size());
    for (const auto& [k, v] : plain) EXPECT_EQ(nlohmann::json::parse(v), whole.at(k)) << k;
  }
}

}  // namespace
