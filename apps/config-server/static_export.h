#pragma once
// Writes the configuration server's answers as static files plus an nginx
// configuration that serves the same paths and query routing, for more
// clients than one server process can take:
//
//   DIR/answers/<folder>/krappfirsttime, .../krappeverytime   the bodies, byte for byte
//   DIR/nginx.conf                                             a complete configuration
//
// The folder of "default" is "default"; each other application id gets
// "app-<n>" and an entry in the configuration's map from the request's `ai`
// to its folder. An application's folder replaces the default as a whole, and
// a path it has no answer for is a 404 with the server's text, as in the
// server. Answers carry the same CORS headers.
//
// Run it with: nginx -p DIR -c DIR/nginx.conf (it writes its pid, error log
// and temporary files under DIR).

#include <string>

#include "answer_table.h"

namespace configserver {

struct ExportOptions {
  std::string dir;       ///< folder to write (created if missing)
  std::string host = "127.0.0.1";
  int port = 8443;
  std::string certFile;  ///< PEM certificate (chain) for nginx's TLS
  std::string keyFile;   ///< its key
};

/// Writes the files; false with the reason in `*error` on failure.
bool ExportStatic(const AnswerTable& answers, const ExportOptions& options, std::string* error);

/// The configuration text that ExportStatic writes (for a folder already
/// holding the answers at `answersRoot`).
std::string NginxConfig(const AnswerTable& answers, const ExportOptions& options,
                        const std::string& answersRoot);

}  // namespace configserver
