/*
 * Answers the game's configuration fetches from a local file and lists the tuning values in
 * effect. The file is parsed once into a table, which a replacement fetch transport then searches
 * by the URL's "ai" parameter and last path segment. The listing reads the registries of dynamic
 * variables, so it shows an answer only after the game has fetched and applied it.
 */
#include "sim_tuning.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <string_view>

#include "answer_table.h"
#include "tuning/dynamic_variable.h"
#include "tuning/fetcher.h"

namespace {

/// The value of query parameter `name` in `url` (not decoded), or "".
std::string QueryParameter(std::string_view url, std::string_view name) {
  const size_t q = url.find('?');
  if (q == std::string_view::npos) return {};
  std::string_view query = url.substr(q + 1);
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    const size_t eq = pair.find('=');
    // The first match wins, and a bare name without "=" gives "", the same as a missing parameter.
    if (pair.substr(0, eq) == name) return std::string(eq == std::string_view::npos ? "" : pair.substr(eq + 1));
    if (amp == std::string_view::npos) break;
    query = query.substr(amp + 1);
  }
  return {};
}

/// The last segment of the URL's path: "krappeverytime" for https://h:1/krappeverytime?ai=x.
std::string LastPathSegment(std::string_view url) {
  const size_t scheme = url.find("://");
  std::string_view rest = scheme == std::string_view::npos ? url : url.substr(scheme + 3);
  rest = rest.substr(0, rest.find_first_of("?#"));
  const size_t slash = rest.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(rest.substr(slash + 1));
}

template <typename T>
void Append(std::vector<std::pair<std::string, std::string>>& out) {
  for (const auto& [name, variable] : DynamicVariable<T>::dynamicVariables().Entries())
    if (variable != nullptr) out.emplace_back(name, variable->ToString());
}

}  // namespace

// The transport is replaced last, so an unreadable or unparsable file leaves the previous one in
// place.
bool AnswerFetchesFromFile(const std::string& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read " + file;
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  auto table = configserver::AnswerTable::Parse(text.str(), error);
  if (!table) return false;
  // The lambda shares ownership, which keeps the table alive after this function returns.
  auto answers = std::make_shared<configserver::AnswerTable>(std::move(*table));
  KRSDK::Fetcher::SetTransport([answers](const std::string& url) {
    rj::HttpResult result;
    const std::optional<std::string> body = answers->Find(QueryParameter(url, "ai"), LastPathSegment(url));
    if (body) {
      result.outcome = rj::HttpOutcome::Ok;
      result.statusCode = 200;
      result.body = *body;
    } else {
      result.outcome = rj::HttpOutcome::HttpError;
      result.statusCode = 404;
      result.error = "HTTP/1.1 404 Not Found";
    }
    return result;
  });
  return true;
}

// Values come grouped by type, bools first and strings last.
std::vector<std::pair<std::string, std::string>> TuningInEffect() {
  std::vector<std::pair<std::string, std::string>> out;
  Append<bool>(out);
  Append<int64_t>(out);
  Append<double>(out);
  Append<std::string>(out);
  return out;
}
