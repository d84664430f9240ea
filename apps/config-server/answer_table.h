#pragma once
// The configuration server's answers, read from a JSON file of the form
//
//   { "default":        { "krappfirsttime": ANSWER, "krappeverytime": ANSWER },
//     "<application id>": { ... } }
//
// An application's entry replaces "default" as a whole. An ANSWER that is a
// JSON string is sent as its text, exactly (which allows malformed answers);
// any other ANSWER is sent as compact JSON with its members in their order and
// its numbers written as they stand in the file.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace configserver {

class AnswerTable {
 public:
  /// Reads the table from the file's text; nullopt (and `*error`) when the text
  /// is not such a table.
  static std::optional<AnswerTable> Parse(std::string_view text, std::string* error = nullptr);

  /// The body to send for `path` (without its slash, e.g. "krappeverytime")
  /// to application `appId`; nullopt when there is none.
  std::optional<std::string> Find(const std::string& appId, const std::string& path) const;

  using Entries = std::map<std::string, std::map<std::string, std::string>>;
  /// Every application id (with "default") and its bodies by path.
  const Entries& entries() const { return entries_; }

 private:
  // application id -> path -> body
  Entries entries_;
};

}  // namespace configserver
