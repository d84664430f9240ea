/*
 * Turns an answer table into a tree of static files and an nginx configuration that routes
 * requests to them. A request's `ai` picks a folder through the nginx map, its path picks the file
 * inside, and a missing file ends in the 404 text. ExportStatic clears the old tree, writes the
 * bodies and writes NginxConfig's text last. Both number the folders through Folders, so the map
 * and the tree match only when they are built from the same table.
 */
#include "static_export.h"

#include <filesystem>
#include <map>
#include <system_error>

#include "cert_maker.h"
#include "platform/net/url_encode.h"

namespace configserver {
namespace {

namespace fs = std::filesystem;

// Used both for the location blocks and to filter the files written, so a path added here appears
// in both.
constexpr const char* kPaths[] = {"krappfirsttime", "krappeverytime"};
// Never a name that Folders gives out, so try_files finds nothing there and an unknown application
// gets the 404.
constexpr const char* kNoFolder = "-none-";

// An nginx quoted string.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // Either character would otherwise end the string or change the next one: a"b is written as
    // "a\"b".
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// A map source key: literal text, so a leading "~" (a regular expression) and
// the map's own keywords are escaped.
std::string MapKey(const std::string& appId) {
  // nginx's map drops one leading backslash and takes the rest literally. Quoted doubles that
  // backslash for the configuration parser, so hostnames is written as "\\hostnames".
  for (const char* keyword : {"default", "hostnames", "include", "volatile"}) {
    if (appId == keyword) return Quoted("\\" + appId);
  }
  if (!appId.empty() && appId[0] == '~') return Quoted("\\" + appId);
  return Quoted(appId);
}

// Folder per application id, "default" for the default entry.
std::map<std::string, std::string> Folders(const AnswerTable& answers) {
  std::map<std::string, std::string> folders;
  int n = 0;
  // Numbers replace the ids in folder names, so an id containing a slash cannot change the path.
  // They follow the order of the entries, and adding an application may shift them; the tree and
  // the configuration therefore belong together.
  for (const auto& [appId, paths] : answers.entries()) {
    folders[appId] = appId == "default" ? "default" : "app-" + std::to_string(++n);
  }
  return folders;
}

std::string Absolute(const std::string& path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  // If the path cannot be resolved it is returned unchanged. Absolute paths matter because nginx
  // resolves relative ones against its own prefix.
  return ec ? path : absolute.lexically_normal().string();
}

}  // namespace

std::string NginxConfig(const AnswerTable& answers, const ExportOptions& options,
                        const std::string& answersRoot) {
  const std::map<std::string, std::string> folders = Folders(answers);
  std::string map = "  map $arg_ai $rampjet_answers {\n    default " +
                    Quoted(folders.count("default") ? "default" : kNoFolder) + ";\n";
  for (const auto& [appId, folder] : folders) {
    if (appId == "default") continue;
    // The server decodes %XX in the query, so both spellings reach the entry.
    map += "    " + MapKey(appId) + " " + Quoted(folder) + ";\n";
    const std::string encoded = rj::UrlEncode(appId);
    // nginx compares $arg_ai undecoded, hence the second key. It is left out when it equals the
    // first or is another application's own id, because nginx refuses a map with duplicate keys.
    if (encoded != appId && !folders.count(encoded)) {
      map += "    " + MapKey(encoded) + " " + Quoted(folder) + ";\n";
    }
  }
  map += "  }\n";

  const std::string host = options.host.find(':') != std::string::npos ? "[" + options.host + "]"
                                                                        : options.host;
  std::string locations;
  for (const char* path : kPaths) {
    // add_header lines inside the if block replace those inherited from the server block, so the
    // origin header is repeated here.
    locations += std::string("    location = /") + path + " {\n" +
                 "      if ($request_method = OPTIONS) {\n"
                 "        add_header Access-Control-Allow-Origin \"*\" always;\n"
                 "        add_header Access-Control-Allow-Methods \"GET, OPTIONS\" always;\n"
                 "        add_header Access-Control-Allow-Headers \"*\" always;\n"
                 "        add_header Access-Control-Max-Age 86400 always;\n"
                 "        return 204;\n"
                 "      }\n"
                 "      try_files /$rampjet_answers/" + path + " @missing;\n"
                 "    }\n";
  }

  // The relative pid, log and temporary paths land under the -p folder. The empty types block
  // makes default_type apply to the bodies, and @missing has no add_header of its own, so its 404
  // inherits the CORS header.
  return "# Written by rampjet-config-server --export: serves its answers as static files.\n"
         "# Run: nginx -p " + Absolute(options.dir) + " -c " + Absolute(options.dir) + "/nginx.conf\n"
         "worker_processes auto;\n"
         "pid nginx.pid;\n"
         "error_log error.log;\n"
         "events {\n  worker_connections 4096;\n}\n"
         "http {\n"
         "  access_log off;\n"
         "  client_body_temp_path tmp-body;\n"
         "  proxy_temp_path tmp-proxy;\n"
         "  fastcgi_temp_path tmp-fastcgi;\n"
         "  uwsgi_temp_path tmp-uwsgi;\n"
         "  scgi_temp_path tmp-scgi;\n"
         "  server_tokens off;\n"
         "  # Idle clients are let go quickly, as by the server.\n"
         "  client_header_timeout 2s;\n"
         "  keepalive_timeout 2s;\n"
         "  send_timeout 2s;\n"
         "  types { }\n"
         "  default_type application/json;\n"
         "  charset off;\n" +
         map +
         "  server {\n"
         "    listen " + host + ":" + std::to_string(options.port) + " ssl;\n"
         "    ssl_certificate " + Quoted(Absolute(options.certFile)) + ";\n"
         "    ssl_certificate_key " + Quoted(Absolute(options.keyFile)) + ";\n"
         "    root " + Quoted(Absolute(answersRoot)) + ";\n"
         "    add_header Access-Control-Allow-Origin \"*\" always;\n" +
         locations +
         "    location @missing {\n"
         "      default_type text/plain;\n"
         "      return 404 \"no answer for this application and path\\n\";\n"
         "    }\n"
         "    location / {\n"
         "      return 404;\n"
         "    }\n"
         "  }\n"
         "}\n";
}

bool ExportStatic(const AnswerTable& answers, const ExportOptions& options, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  const fs::path root = fs::path(options.dir) / "answers";
  std::error_code ec;
  // Answers of an earlier export that are no longer in the table must go.
  fs::remove_all(root, ec);
  if (ec) return fail("cannot clear " + root.string() + ": " + ec.message());
  const std::map<std::string, std::string> folders = Folders(answers);
  for (const auto& [appId, paths] : answers.entries()) {
    const fs::path folder = root / folders.at(appId);
    fs::create_directories(folder, ec);
    if (ec) return fail("cannot make " + folder.string() + ": " + ec.message());
    for (const auto& [path, body] : paths) {
      bool served = false;
      for (const char* known : kPaths) served = served || path == known;
      // The folder has been made already. An application with no known path thus keeps an empty
      // folder and gets 404s, not the default answers.
      if (!served) continue;  // the server answers no other path either
      std::string why;
      if (!WriteTextFile((folder / path).string(), body, false, &why)) return fail(why);
    }
  }
  std::string why;
  if (!WriteTextFile((fs::path(options.dir) / "nginx.conf").string(),
                     NginxConfig(answers, options, root.string()), false, &why)) {
    return fail(why);
  }
  return true;
}

}  // namespace configserver
