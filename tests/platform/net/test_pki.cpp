/*
 * Makes the test certificates once per process, keeps them in a temporary folder and runs a
 * configuration server that uses them. TestPki::Get() fills the TestPki owned by Holder().
 * WriteTempFile goes to Holder() directly, because Get() calls it from inside call_once, where
 * calling Get() again would deadlock. Failures are recorded as non-fatal test failures and the
 * code carries on.
 */
#include "test_pki.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <filesystem>

#include "cert_maker.h"

namespace nettest {
namespace {

using configserver::PemPair;

// `error` is a reference, so in `Must(MakeCa(..., &error), error)` it shows the message written by
// the inner call.
PemPair Must(std::optional<PemPair> pair, const std::string& error) {
  if (!pair) {
    ADD_FAILURE() << "certificate making failed: " << error;
    return {};
  }
  return *pair;
}

CertFiles WritePair(const std::string& name, const PemPair& pair) {
  return CertFiles{WriteTempFile(name + "-cert.pem", pair.certPem),
                   WriteTempFile(name + "-key.pem", pair.keyPem)};
}

struct PkiHolder {
  TestPki pki;
  PkiHolder() {
    // mkdtemp replaces the X's in place, so this must be a writable array.
    char pattern[] = "/tmp/rampjet-net-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    pki.dir = made ? made : "/tmp";
  }
  ~PkiHolder() {
    std::error_code ec;
    // The fallback folder is shared and must not be deleted. The error_code overload keeps a
    // failed removal from throwing out of the destructor.
    if (pki.dir != "/tmp") std::filesystem::remove_all(pki.dir, ec);
  }
};

PkiHolder& Holder() {
  static PkiHolder holder;
  return holder;
}

}  // namespace

const TestPki& TestPki::Get() {
  static std::once_flag once;
  std::call_once(once, [] {
    TestPki& pki = Holder().pki;
    std::string error;
    PemPair ca = Must(configserver::MakeCa("rampjet test CA", 2, &error), error);
    PemPair otherCa = Must(configserver::MakeCa("rampjet other CA", 2, &error), error);
    pki.caFile = WriteTempFile("ca-cert.pem", ca.certPem);
    pki.good = WritePair("good", Must(configserver::MakeServerCert({"127.0.0.1", "localhost"}, &ca, 2, &error), error));
    pki.wrongHost = WritePair("wrong-host", Must(configserver::MakeServerCert({"wrong.example"}, &ca, 2, &error), error));
    // Only the first CA's certificate goes into `caFile`, so nothing vouches for this one.
    pki.otherCa = WritePair("other-ca", Must(configserver::MakeServerCert({"127.0.0.1"}, &otherCa, 2, &error), error));
  });
  return Holder().pki;
}

std::string WriteTempFile(const std::string& name, const std::string& text) {
  std::string path = Holder().pki.dir + "/" + name;
  std::string error;
  if (!configserver::WriteTextFile(path, text, false, &error)) ADD_FAILURE() << error;
  return path;
}

// Port 0 lets the system pick a free port. The callback uses `mutex_` and `lines_`, which are
// declared before `server_` and therefore outlive it.
RunningServer::RunningServer(const CertFiles& cert, const std::string& answersFile)
    : server_(configserver::ServerOptions{"127.0.0.1", 0, cert.cert, cert.key, answersFile},
              [this](const std::string& line) {
                std::lock_guard lock(mutex_);
                lines_.push_back(line);
              }) {
  std::string error;
  if (!server_.Start(&error)) ADD_FAILURE() << "server did not start: " << error;
}

std::string RunningServer::Url(const std::string& pathAndQuery, const std::string& host) const {
  return "https://" + host + ":" + std::to_string(port()) + pathAndQuery;
}

std::vector<std::string> RunningServer::Lines() {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<std::string> RunningServer::WaitForLines(size_t count) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  // On timeout the result holds fewer than `count` lines, so callers check its size.
  while (Lines().size() < count && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return Lines();
}

}  // namespace nettest
