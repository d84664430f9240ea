#pragma once
// The configuration server: HTTPS GET on /krappfirsttime and /krappeverytime,
// answering each application (query parameter "ai") from an AnswerTable file.
// The file is read again on every request, so answers can be edited while the
// server runs; a file that stops parsing leaves the last good answers in use.

#include <functional>
#include <memory>
#include <string>

namespace configserver {

struct ServerOptions {
  /// Address to bind (loopback unless told otherwise).
  std::string host = "127.0.0.1";
  /// TCP port; 0 picks a free one (see ConfigServer::port()).
  int port = 8443;
  /// PEM files of the server's certificate (chain) and private key.
  std::string certFile;
  std::string keyFile;
  /// The answers file (see answer_table.h).
  std::string answersFile;
};

class ConfigServer {
 public:
  /// Receives one line per request ("GET /krappeverytime?cv=V2&ai=... -> 200")
  /// and per problem; called on the server's worker threads.
  using LineSink = std::function<void(const std::string&)>;

  /// A stopped server; `sink` defaults to stdout.
  explicit ConfigServer(ServerOptions options, LineSink sink = {});
  /// Stops the server if it runs.
  ~ConfigServer();
  ConfigServer(const ConfigServer&) = delete;
  ConfigServer& operator=(const ConfigServer&) = delete;

  /// Reads the answers and the certificate, binds the port and starts serving
  /// on a background thread. False, with the reason in `*error`, on failure.
  bool Start(std::string* error = nullptr);
  /// The bound port once started (the chosen one when the options said 0).
  int port() const;
  /// Stops accepting, finishes the requests under way and joins the thread.
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace configserver
