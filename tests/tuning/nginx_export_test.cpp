// The configuration server's static export served by Debian's nginx: the
// game's fetch gets the same answers from it as from the server itself.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "launch_fixture.h"
#include "platform/net/http_client.h"
#include "platform/store/preference_store.h"
#include "tuning/config.h"
#include "tuning/dvr.h"

namespace {

namespace fs = std::filesystem;
using KRSDK::Config;
using tuningtest::ConfigServerProcess;
using tuningtest::LaunchTest;
using tuningtest::Pki;

// Each application id may answer one path or both, and the entries are picked to strain a static
// export: an answer that is not JSON, an id with a space and an ampersand, and numbers whose
// spelling matters. 50.0 must keep its point, or the integer GRAVITY would accept it.
const char* const kAnswers = R"({
  "default": {
    "krappfirsttime": {"res": {"s_id": "045", "i_first_ad_jumps": 5, "F_GRAVITY": 45}},
    "krappeverytime": {"res": {"s_id": "007", "f_drag": 0.3, "F_GRAVITY": 50.0, "I_X": 1e5}}
  },
  "only.every.time": {"krappeverytime": "not json, sent as it is"},
  "odd app&id": {"krappfirsttime": {"res": {"s_id": "999"}}}
})";

// Gives the first path this user may execute, or an empty string, on which the test skips itself.
std::string FindNginx() {
  for (const char* path : {"/usr/sbin/nginx", "/usr/bin/nginx", "/usr/local/sbin/nginx"}) {
    if (::access(path, X_OK) == 0) return path;
  }
  return "";
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  // A file that cannot be opened yields an empty string, so a log nginx never wrote adds nothing
  // to Logs().
  text << in.rdbuf();
  return text.str();
}

bool Accepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  // A completed connect is enough: it shows that something listens on the port, without any TLS or
  // request.
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

// nginx in the foreground with its own prefix, pid and logs; stopped by its id.
class NginxProcess {
 public:
  NginxProcess(const std::string& nginx, const std::string& prefix, const std::string& conf, int port)
      : prefix_(prefix) {
    // The child opens its log in this folder, so it must exist before the fork.
    fs::create_directories(prefix);
    pid_ = ::fork();
    if (pid_ == 0) {
      // Output and errors go to a file that Logs() can show when the start fails. If exec fails,
      // the child leaves through _exit, which skips static destructors; a normal exit would delete
      // the temporary root the parent still uses. "daemon off" keeps nginx under the forked id, so
      // the signal and the wait reach the right process.
      const int log = ::open((prefix + "/stdio.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(log, 1);
      ::dup2(log, 2);
      ::execl(nginx.c_str(), "nginx", "-p", prefix.c_str(), "-c", conf.c_str(), "-e",
              (prefix + "/startup-error.log").c_str(), "-g", "daemon off;", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Up to 500 tries 10 ms apart, about five seconds for nginx to open its port.
    for (int i = 0; i < 500 && !running_; ++i) {
      int status = 0;
      // WNOHANG only looks whether the child has ended, for example over a bad configuration, so
      // the loop need not run out. The child is then reaped, and its id must not be used again.
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      running_ = Accepts(port);
      if (!running_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~NginxProcess() {
    // Needed because kill treats such values specially: -1 would signal every process this user
    // may signal, and 0 the whole process group.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    // Waiting reaps the child and makes sure nginx has ended before the test goes on.
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  bool running() const { return running_; }
  std::string Logs() const {
    return ReadAll(prefix_ + "/stdio.log") + ReadAll(prefix_ + "/startup-error.log") +
           ReadAll(prefix_ + "/error.log");
  }

 private:
  std::string prefix_;
  pid_t pid_ = -1;
  bool running_ = false;
};

class NginxExportTest : public LaunchTest {};

TEST_F(NginxExportTest, GameFetchesFromTheExportAsFromTheServer) {
  const std::string nginx = FindNginx();
  if (nginx.empty()) GTEST_SKIP() << "nginx is not installed (scripts/setup.sh installs it)";

  const std::string answers = WriteAnswers(kAnswers);
  const std::string exportDir = dir_ + "/export";
  // Chosen in advance, because the exported nginx.conf has to name the port nginx will listen on.
  const int port = tuningtest::ClosedPort();
  // The quotes keep paths with spaces whole in the shell. The server is expected to write the
  // export and exit; if it hung, timeout would end it after ten seconds with a non-zero status,
  // which the assertion below catches.
  const std::string command =
      "timeout 10 '" + std::string(RAMPJET_BINARY_DIR) + "/apps/config-server/rampjet-config-server' --answers '" +
      answers + "' --cert '" + Pki::Get().goodCert + "' --key '" + Pki::Get().goodKey +
      "' --host 127.0.0.1 --port " + std::to_string(port) + " --export '" + exportDir + "' >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  // nginx's workers run as an unprivileged user and must reach the files: the
  // test's own folders (its case folder and the run's root above it) are opened
  // to them, never the system's, such as /tmp.
  const fs::path outside = fs::path(dir_).parent_path().parent_path();
  // Climbs from the export through the case folder to the run's root and stops before the folder
  // above. mkdtemp makes the root accessible to its owner alone, so opening only the export would
  // not be enough.
  for (fs::path p = exportDir; p != outside && p.has_parent_path(); p = p.parent_path()) {
    ::chmod(p.c_str(), 0755);
  }

  NginxProcess served(nginx, dir_ + "/nginx", exportDir + "/nginx.conf", port);
  ASSERT_TRUE(served.running()) << served.Logs();
  // Reads the same answers file, so it serves as the reference for what nginx returns.
  ConfigServerProcess server(answers);

  rj::HttpRequestOptions options;
  options.caFile = Pki::Get().caFile;
  const std::string nginxBase = "https://127.0.0.1:" + std::to_string(port);
  // No expected answers are written out: whatever the server replies, nginx must match. The
  // requests cover extra parameters, an empty device id, an application with one path only, an
  // encoded id (odd%20app%26id is "odd app&id"), no application at all and an unknown path.
  for (const char* const request : {
           "/krappfirsttime?cv=V2&ai=com.test.rampjet&di=abc",
           "/krappeverytime?cv=V2&ai=com.test.rampjet&di=00000000-0000-0000-0000-000000000001&ua=ANDROID",
           "/krappeverytime?cv=V2&ai=only.every.time&di=",
           "/krappfirsttime?cv=V2&ai=only.every.time&di=",
           "/krappfirsttime?cv=V2&ai=odd%20app%26id&di=",
           "/krappeverytime?cv=V2&di=x",
           "/elsewhere?ai=only.every.time",
       }) {
    const std::string target = request;
    const rj::HttpResult fromNginx = rj::HttpGet(nginxBase + target, options);
    const rj::HttpResult fromServer = rj::HttpGet(server.BaseUrl() + target, options);
    EXPECT_EQ(fromNginx.outcome, fromServer.outcome) << target << ": " << fromNginx.error;
    EXPECT_EQ(fromNginx.statusCode, fromServer.statusCode) << target;
    // For a 404 outside the /krapp paths, only the outcome and status must agree, as the error
    // page may be worded differently. Under /krapp even the text of a 404 is compared.
    if (fromServer.statusCode != 404 || target.find("/krapp") == 0) {
      EXPECT_EQ(fromNginx.body, fromServer.body) << target;
    }
  }

  // The headers a browser (the web build) needs, from both.
  for (const int p : {port, server.port()}) {
    httplib::SSLClient client("127.0.0.1", p);
    // The client checks the certificate against the test CA, so a server with the wrong one fails
    // here too.
    client.set_ca_cert_path(Pki::Get().caFile.c_str());
    const httplib::Headers fromPage = {{"Origin", "https://game.example"}};
    httplib::Result got = client.Get("/krappeverytime?cv=V2&ai=x&di=", fromPage);
    ASSERT_TRUE(got) << p;
    EXPECT_EQ(got->get_header_value("Access-Control-Allow-Origin"), "*") << p;
    EXPECT_EQ(got->get_header_value("Content-Type"), "application/json") << p;
    // Browsers may send such an OPTIONS request before the real one, so it needs a reply of its
    // own: 204, with no body.
    httplib::Result preflight = client.Options("/krappfirsttime?ai=x", fromPage);
    ASSERT_TRUE(preflight) << p;
    EXPECT_EQ(preflight->status, 204) << p;
    EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), "*") << p;
    EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Methods"), "GET, OPTIONS") << p;
  }

  // Must be written before the launch, which takes the host address and the CA from it.
  WriteSettings(nginxBase, Pki::Get().caFile);
  // Both fetches are done when this returns, as the checks below run no frames.
  Config::OnGameLaunch();
  // 888, then the every-time 007, then the first-time 045, so both answers came through nginx.
  EXPECT_EQ(Config::NTESTING_ID(), 888007045);
  // The 5 comes from the first-time answer and the 0.3 below from the every-time one, both under
  // lower-case keys.
  EXPECT_EQ(static_cast<int64_t>(DVR::FIRST_AD_JUMPS), 5);
  EXPECT_EQ(static_cast<double>(DVR::DRAG), 0.3);
  EXPECT_EQ(static_cast<int64_t>(DVR::GRAVITY), 45);  // 50.0 is a double, GRAVITY is not
  EXPECT_EQ(rj::Prefs().GetString("firstTimeId"), "045");
}

}  // namespace
