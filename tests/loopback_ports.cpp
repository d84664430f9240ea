/*
 * Binds to port 0 so the kernel picks a free loopback port, then reads the number back.
 * SilentServer listens on it but never calls accept, and keeps the descriptor until destruction;
 * ClosedPort closes the socket and returns only the number.
 */
#include "loopback_ports.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace loopback {

int BindLoopback(int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ADD_FAILURE() << "no loopback socket";
    // After a failed bind the descriptor is still open and port is unwritten, so the caller must
    // still close it.
    return fd;
  }
  socklen_t length = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
  port = ntohs(addr.sin_port);
  return fd;
}

SilentServer::SilentServer() {
  fd_ = BindLoopback(port_);
  if (fd_ >= 0 && ::listen(fd_, 4) != 0) ADD_FAILURE() << "listen failed";
}

SilentServer::~SilentServer() {
  if (fd_ >= 0) ::close(fd_);
}

int ClosedPort() {
  int port = 0;
  const int fd = BindLoopback(port);
  // Bound but never listening; closed, the port stays free for a while.
  if (fd >= 0) ::close(fd);
  return port;
}

}  // namespace loopback
