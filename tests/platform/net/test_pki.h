#pragma once
// Test certificates and servers for the network tests: a test CA with a
// server certificate for 127.0.0.1/localhost, a certificate of that CA for
// another host, and one from an unrelated CA; a running configuration server;
// sockets that refuse or never answer.

#include <mutex>
#include <string>
#include <vector>

#include "config_server.h"
#include "loopback_ports.h"

namespace nettest {

struct CertFiles {
  std::string cert;
  std::string key;
};

/// The files, made once per test process in a temporary folder.
struct TestPki {
  std::string dir;
  std::string caFile;   ///< the test CA's certificate
  CertFiles good;       ///< signed by the test CA for IP:127.0.0.1 and DNS:localhost
  CertFiles wrongHost;  ///< signed by the test CA, for DNS:wrong.example only
  CertFiles otherCa;    ///< for 127.0.0.1, signed by a CA nobody trusts

  static const TestPki& Get();
};

/// Writes `text` to a new file in the PKI folder; returns its path.
std::string WriteTempFile(const std::string& name, const std::string& text);

/// A configuration server on a free loopback port, collecting its log lines.
class RunningServer {
 public:
  RunningServer(const CertFiles& cert, const std::string& answersFile);
  int port() const { return server_.port(); }
  std::string Url(const std::string& pathAndQuery, const std::string& host = "127.0.0.1") const;
  std::vector<std::string> Lines();
  /// Lines() once it holds `count` lines (or after 2 s): the server logs a
  /// request after sending its answer, so the client may be ahead of the log.
  std::vector<std::string> WaitForLines(size_t count);

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
  configserver::ConfigServer server_;
};

using loopback::ClosedPort;
using loopback::SilentServer;

}  // namespace nettest
