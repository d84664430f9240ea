/*
 * Gives each test its own folders under one temporary root, and provides the local servers it can
 * fetch from. The certificates are made once per process and shared by the servers. The
 * configuration server records its GET lines under a lock, while the two misbehaving servers each
 * run a thread that their destructor stops and joins before anything it uses goes away. LaunchTest
 * points the engine at the folders, writes settings and answers into them, and can imitate the
 * next launch by resetting the state held in memory.
 */
#include "launch_fixture.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "cert_maker.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/resources.h"
#include "platform/sdk/advertising_id.h"
#include "platform/store/preference_store.h"
#include "tuning/config.h"
#include "tuning/dvr.h"
#include "tuning/fetcher.h"
#include "tuning/settings.h"
#include "tuning/tuning_tables.h"

namespace tuningtest {
namespace {

namespace fs = std::filesystem;

// Makes missing parent folders and replaces an existing file, so callers may write in any order.
void WriteFile(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::trunc);
  out << text;
}

// The temporary folder of this test process, removed when the process ends.
struct TempRootDir {
  std::string path;
  TempRootDir() {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/rampjet-tuning-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    path = made ? made : "/tmp/rampjet-tuning-test";
  }
  ~TempRootDir() {
    // With an error code, remove_all reports a failure instead of throwing, which a destructor
    // must not do.
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

const std::string& TempRoot() {
  // Created on first use and destroyed at normal process exit, so all tests of a run share one
  // root.
  static TempRootDir root;
  return root.path;
}


// Reports a failure without stopping, since fatal assertions need a void function; the caller goes
// on with empty PEM texts. `error` is a reference, so it is read only after the maker, itself an
// argument of the same call, has filled it.
configserver::PemPair Must(std::optional<configserver::PemPair> pair, const std::string& error) {
  if (!pair) ADD_FAILURE() << "certificate making failed: " << error;
  return pair ? *pair : configserver::PemPair{};
}

}  // namespace

const Pki& Pki::Get() {
  // The lambda runs once, on the first call, and later calls reuse its files. C++ makes this
  // initialisation thread-safe.
  static const Pki pki = [] {
    Pki made;
    std::string error;
    const configserver::PemPair ca = Must(configserver::MakeCa("tuning test CA", 2, &error), error);
    const configserver::PemPair good =
        Must(configserver::MakeServerCert({"127.0.0.1", "localhost"}, &ca, 2, &error), error);
    // No signer is passed, but the names equal those of the good certificate, so a client that
    // refuses it does so over trust and not over the host name.
    const configserver::PemPair untrusted =
        Must(configserver::MakeServerCert({"127.0.0.1", "localhost"}, nullptr, 2, &error), error);
    const std::string dir = TempRoot() + "/pki";
    made.caFile = dir + "/ca.pem";
    made.goodCert = dir + "/good-cert.pem";
    made.goodKey = dir + "/good-key.pem";
    made.untrustedCert = dir + "/untrusted-cert.pem";
    made.untrustedKey = dir + "/untrusted-key.pem";
    WriteFile(made.caFile, ca.certPem);
    WriteFile(made.goodCert, good.certPem);
    WriteFile(made.goodKey, good.keyPem);
    WriteFile(made.untrustedCert, untrusted.certPem);
    WriteFile(made.untrustedKey, untrusted.keyPem);
    return made;
  }();
  return pki;
}

ConfigServerProcess::ConfigServerProcess(const std::string& answersFile, bool trustedCert) {
  const Pki& pki = Pki::Get();
  configserver::ServerOptions options;
  // Port 0 asks for any free port; port() then gives the real one, so servers can run side by
  // side.
  options.port = 0;
  options.certFile = trustedCert ? pki.goodCert : pki.untrustedCert;
  options.keyFile = trustedCert ? pki.goodKey : pki.untrustedKey;
  options.answersFile = answersFile;
  // The lock is needed because the server may log while a test calls Requests(). server_ is
  // declared after the mutex and the lines, so it is destroyed before them and cannot log into
  // dead members.
  server_ = std::make_unique<configserver::ConfigServer>(options, [this](const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (line.rfind("GET ", 0) == 0) lines_.push_back(line);
  });
  std::string error;
  EXPECT_TRUE(server_->Start(&error)) << error;
}

std::vector<std::string> ConfigServerProcess::Requests() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Copied while the lock is held, so the caller's list does not change under it.
  return lines_;
}

HangUpServer::HangUpServer() {
  fd_ = loopback::BindLoopback(port_);
  ::listen(fd_, 16);
  thread_ = std::thread([this] {
    while (!stop_.load()) {
      pollfd wait{fd_, POLLIN, 0};
      // Waits 20 ms at most, so the loop soon sees stop_; a bare accept would block until another
      // client came.
      if (::poll(&wait, 1, 20) <= 0) continue;
      const int client = ::accept(fd_, nullptr, nullptr);
      if (client < 0) continue;
      // Counted before the close, so a client that has noticed the hang-up is already in
      // accepted().
      accepted_.fetch_add(1);
      ::close(client);
    }
  });
}

HangUpServer::~HangUpServer() {
  // The order matters: the thread polls fd_ until it is joined, so the descriptor may be closed
  // only afterwards.
  stop_.store(true);
  thread_.join();
  ::close(fd_);
}


struct TrickleServer::Impl {
  httplib::SSLServer server;
  std::atomic<bool> stop{false};
  std::thread thread;
  Impl() : server(Pki::Get().goodCert.c_str(), Pki::Get().goodKey.c_str()) {}
};

TrickleServer::TrickleServer() : impl_(std::make_unique<Impl>()) {
  Impl* impl = impl_.get();
  impl->server.Get(".*", [impl](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/json", [impl](size_t, httplib::DataSink& sink) {
      // Ten waits of 50 ms make the half second between bytes, cut short so that a stop is noticed
      // within one of them.
      for (int i = 0; i < 10 && !impl->stop.load(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      // Returning false ends the answer, either on a stop or when the write fails because the
      // client has left. A lone space never completes a JSON text.
      return !impl->stop.load() && sink.write(" ", 1);
    });
  });
  port_ = impl->server.bind_to_any_port("127.0.0.1");
  // The port was bound above, so it is known before the thread starts. The constructor then waits
  // until the server runs, so a test can connect at once.
  impl->thread = std::thread([impl] { impl->server.listen_after_bind(); });
  while (!impl->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TrickleServer::~TrickleServer() {
  // Set first so that a handler still sending gives up; otherwise the join would wait for as long
  // as its client stays.
  impl_->stop.store(true);
  impl_->server.stop();
  impl_->thread.join();
}


void LaunchTest::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Suite and test name together keep the folders of different tests apart.
  dir_ = TempRoot() + "/" + info->test_suite_name() + "." + info->name();
  assetDir_ = dir_ + "/assets";
  dataDir_ = dir_ + "/data";
  fs::create_directories(assetDir_ + "/settings");
  fs::create_directories(dataDir_);

  RampjetTest::SetUp();
  // Set after the base set-up, so nothing done there can replace these paths.
  rj::Resources::SetAssetDirectory(assetDir_);
  rj::Application::SetPersistentDataPath(dataDir_);
}

void LaunchTest::TearDown() { RampjetTest::TearDown(); }

void LaunchTest::WriteSettings(const std::string& hostAddress, const std::string& caFile,
                               int connectTimeoutMs, int totalTimeoutMs, const std::string& appId,
                               int fetchDeadlineMs, int maxAnswerBytes) {
  // A limit of 0 leaves its key out of the file altogether, so the app's own default holds; 5000
  // adds a "fetchDeadlineMs": 5000 line.
  std::string limits;
  if (fetchDeadlineMs > 0) limits += ",\n  \"fetchDeadlineMs\": " + std::to_string(fetchDeadlineMs);
  if (maxAnswerBytes > 0) limits += ",\n  \"maxAnswerBytes\": " + std::to_string(maxAnswerBytes);
  // The texts go in without JSON escaping, so the arguments must not contain quotes or
  // backslashes.
  WriteFile(assetDir_ + "/settings/KRSDKSettings.json",
            "{\n  \"androidAppID\": \"" + appId +
                "\",\n  \"iOSAppID\": \"1\",\n  \"attributionKey\": \"test-key\",\n"
                "  \"hostAddress\": \"" + hostAddress + "\",\n  \"caFile\": \"" + caFile +
                "\",\n  \"connectTimeoutMs\": " + std::to_string(connectTimeoutMs) +
                ",\n  \"totalTimeoutMs\": " + std::to_string(totalTimeoutMs) + limits + "\n}\n");
}

std::string LaunchTest::WriteAnswers(const std::string& json) {
  // One file per test: a second call replaces the first answers.
  const std::string path = dir_ + "/answers.json";
  WriteFile(path, json);
  return path;
}

void LaunchTest::NextProcess() {
  // The engine goes first, then the same two folders are set again. The preferences are not
  // touched, so the next launch finds what this one stored.
  rj::Engine::Instance().Reset();
  rj::Resources::SetAssetDirectory(assetDir_);
  rj::Application::SetPersistentDataPath(dataDir_);
  rj::SetAdvertisingIdService(nullptr);
  DVR::ResetForTests();
  TuningTables::ResetForTests();
  KRSDK::Config::ResetForTests();
}

}  // namespace tuningtest
