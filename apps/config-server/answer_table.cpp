/*
 * Turns the JSON answers file into a two-level map from application id to path to body, then looks
 * bodies up in it, with "default" standing in for ids that have no entry.
 */
#include "answer_table.h"

#include "platform/net/json_reader.h"
#include "platform/net/json_writer.h"

namespace configserver {

// The table is built locally and returned only after the last entry passes, so one bad entry
// rejects the whole text.
std::optional<AnswerTable> AnswerTable::Parse(std::string_view text, std::string* error) {
  std::string parseError;
  std::optional<rj::JsonValue> doc = rj::ParseJson(text, &parseError);
  auto fail = [&](std::string why) -> std::optional<AnswerTable> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (!doc) return fail("not JSON: " + parseError);
  if (!doc->IsObject()) return fail("the top level is not an object");
  AnswerTable table;
  for (const auto& [appId, entry] : doc->Members()) {
    if (!entry.IsObject()) return fail("the entry \"" + appId + "\" is not an object");
    auto& paths = table.entries_[appId];
    // A later duplicate replaces an earlier one, as a reader of the file would expect.
    paths.clear();
    for (const auto& [path, answer] : entry.Members()) {
      paths[path] = answer.IsString() ? answer.StringValue() : rj::ToJsonText(answer);
    }
  }
  return table;
}

// The fallback is by application, not by path: an id listed as {} yields nullopt for each path,
// even one that "default" answers.
std::optional<std::string> AnswerTable::Find(const std::string& appId, const std::string& path) const {
  auto entry = entries_.find(appId);
  if (entry == entries_.end()) entry = entries_.find("default");
  if (entry == entries_.end()) return std::nullopt;
  auto answer = entry->second.find(path);
  if (answer == entry->second.end()) return std::nullopt;
  return answer->second;
}

}  // namespace configserver
