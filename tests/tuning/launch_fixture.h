#pragma once
// A fresh "installation" per test for the configuration fetch: a temporary
// asset folder with its own KRSDKSettings, a data folder, an in-memory store,
// reset registries and launch state, plus real local servers to talk to (the
// configuration server over HTTPS with a test CA, and sockets that misbehave).

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "config_server.h"
#include "loopback_ports.h"
#include "rampjet_test.h"

namespace tuningtest {

/// Test CA, a server certificate it signed for 127.0.0.1, and one it did not.
struct Pki {
  std::string caFile;
  std::string goodCert, goodKey;
  std::string untrustedCert, untrustedKey;
  static const Pki& Get();
};

/// The configuration server on a free loopback port, recording its request lines.
class ConfigServerProcess {
 public:
  ConfigServerProcess(const std::string& answersFile, bool trustedCert = true);
  int port() const { return server_->port(); }
  std::string BaseUrl() const { return "https://127.0.0.1:" + std::to_string(port()); }
  /// Request lines so far ("GET /krappeverytime?cv=V2&ai=...&di=... -> 200").
  std::vector<std::string> Requests();

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
  std::unique_ptr<configserver::ConfigServer> server_;
};

/// Accepts connections and closes each at once, counting them.
class HangUpServer {
 public:
  HangUpServer();
  ~HangUpServer();
  int port() const { return port_; }
  int accepted() const { return accepted_.load(); }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0};
  std::thread thread_;
};

/// Completes the TLS handshake, sends the status line and headers of a
/// chunked answer, then one byte every 0.5 s for as long as the client stays.
class TrickleServer {
 public:
  TrickleServer();
  ~TrickleServer();
  int port() const { return port_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
};

using loopback::ClosedPort;
using loopback::SilentServer;

class LaunchTest : public RampjetTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Writes the app's KRSDKSettings asset.
  void WriteSettings(const std::string& hostAddress, const std::string& caFile,
                     int connectTimeoutMs = 1000, int totalTimeoutMs = 2000,
                     const std::string& appId = "com.test.rampjet", int fetchDeadlineMs = 0,
                     int maxAnswerBytes = 0);
  /// Writes an answers file for the configuration server; returns its path.
  std::string WriteAnswers(const std::string& json);
  /// Forgets everything a process holds, keeping the store and the files: the
  /// state of the next launch of the same installation.
  void NextProcess();

  std::string dir_;
  std::string assetDir_;
  std::string dataDir_;
};

}  // namespace tuningtest
