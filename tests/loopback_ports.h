#pragma once
// Loopback sockets for the tests of network failures: a port that accepts
// connections and never answers, and one that refuses them. Test servers
// listen on 127.0.0.1 only.

namespace loopback {

/// A socket bound to 127.0.0.1 on a free port (written to `port`), not yet
/// listening; the caller closes it. A failure is reported to the running test.
int BindLoopback(int& port);

/// A loopback port that accepts TCP connections (the kernel completes them)
/// and never says a word.
class SilentServer {
 public:
  SilentServer();
  ~SilentServer();
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

/// A loopback port nobody listens on: connections to it are refused.
int ClosedPort();

}  // namespace loopback
