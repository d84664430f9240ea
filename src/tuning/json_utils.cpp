/*
 * Reads a configuration answer in JSON, applies the members of its result object to the dynamic
 * variables and returns the group id found among them. ExtractIDAndUpdateDynamicVariables checks
 * the document's shape and walks the members; ApplyMember picks the variable type from each
 * value's JSON kind and leaves lookup, range check and storing to Update. Shape errors travel as
 * MalformedAnswer and end in a log line, not in an exception for the caller. Members apply one by
 * one, so those handled before an error keep their new values.
 */
#include "tuning/json_utils.h"

#include <cstdint>
#include <optional>
#include <stdexcept>

#include "platform/engine/log.h"
#include "platform/net/json_reader.h"
#include "platform/text/format.h"
#include "tuning/constants.h"
#include "tuning/dynamic_variable.h"

namespace KRSDK {
namespace {

constexpr std::string_view kNoGroupId = "000";

// Where an answer stopped being readable; its text goes into the error line.
struct MalformedAnswer : std::runtime_error {
  MalformedAnswer(const std::string& message, std::string where)
      : std::runtime_error(message), where(std::move(where)) {}
  std::string where;
};

// Changes ASCII letters only, whatever the locale: "max_lives2" becomes "MAX_LIVES2". Update
// compares names exactly, so a variable must be registered in upper case to be reached from here.
std::string UpperInvariant(std::string name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

void ApplyMember(const std::string& name, const rj::JsonValue& value) {
  const std::string key = UpperInvariant(name);
  switch (value.kind()) {
    // The JSON kind alone decides: a quoted "true" goes to the text variables, not to the bool
    // ones.
    case rj::JsonKind::String:
      DynamicVariable<std::string>::Update(key, value.StringValue());
      return;
    case rj::JsonKind::Bool:
      DynamicVariable<bool>::Update(key, value.BoolValue());
      return;
    case rj::JsonKind::Number:
      // The number's own text decides: "2.0" is a double, "2" and "2e3" are
      // integers (the latter reading as 0).
      if (value.HasDecimalPoint()) {
        DynamicVariable<double>::Update(key, value.DoubleValue());
      } else {
        // A name registered only as a double is not found here, so the answer must write 5.0, not
        // 5, to set it.
        DynamicVariable<int64_t>::Update(key, value.Int64Value());
      }
      return;
    case rj::JsonKind::Null:
      // Ends the walk, so members not yet visited are not applied.
      throw MalformedAnswer("value of \"" + name + "\" is null", "res." + name);
    // Only this member is skipped; the walk goes on.
    case rj::JsonKind::Array:
    case rj::JsonKind::Object:
      rj::Log::Warning(rj::Format(
          "Cannot recognize standard type {0} : please get in touch with your publishing manager.",
          rj::JsonKindName(value.kind())));
      return;
  }
}

}  // namespace

std::string JSONUtils::ExtractIDAndUpdateDynamicVariables(std::string_view json) {
  std::string result(kNoGroupId);
  try {
    std::string parseError;
    std::optional<rj::JsonValue> document = rj::ParseJson(json, &parseError);
    if (!document) throw MalformedAnswer(parseError, "document");
    if (!document->IsObject()) {
      throw MalformedAnswer(rj::Format("top level is {0}, not an object",
                                       rj::JsonKindName(document->kind())),
                            "document");
    }
    const rj::JsonValue* res = document->Find(Constants::RESULT_FIELD);
    if (res == nullptr) {
      rj::Log::Error(rj::Format(
          "Result field \"res\" could not be found in the JSON string. JSON string given : {0}",
          rj::ClipForLog(json)));
      return std::string(kNoGroupId);
    }
    if (!res->IsObject()) {
      throw MalformedAnswer(
          rj::Format("\"res\" is {0}, not an object", rj::JsonKindName(res->kind())), "res");
    }
    for (const auto& [name, value] : res->Members()) {
      // Compared as spelled in the answer, before any upper-casing, and not passed on as a
      // variable.
      if (name == Constants::S_ID) {
        if (!value.IsString()) {
          throw MalformedAnswer(
              rj::Format("\"s_id\" is {0}, not a text", rj::JsonKindName(value.kind())),
              "res.s_id");
        }
        result = value.StringValue();
        continue;
      }
      ApplyMember(name, value);
    }
  } catch (const MalformedAnswer& failure) {
    rj::Log::Error(rj::Format("There was an error trying to parse json \"{0}\". Error was {1} ({2})",
                              rj::ClipForLog(json), failure.what(),
                              "at KRSDK::JSONUtils::ExtractIDAndUpdateDynamicVariables, " +
                                  failure.where));
  }
  // After an error this is still the id if it had been read by then: with "s_id" as "7" visited
  // before a null member the result is "7", and with the null first it is "000".
  return result;
}

}  // namespace KRSDK
