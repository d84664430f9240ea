// rampjet-config-server: serves tuning answers to the game's configuration
// fetch over HTTPS.
//
//   rampjet-config-server --answers FILE [--host 127.0.0.1] [--port 8443]
//                         [--cert FILE --key FILE | --state-dir DIR] [--print-ca]
//
// Without --cert/--key it uses (and on first start creates) a self-signed pair
// in the state folder; clients trust it by passing that certificate as CA file.

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cert_maker.h"
#include "config_server.h"

namespace {

constexpr const char* kCertName = "config-server-cert.pem";
constexpr const char* kKeyName = "config-server-key.pem";
constexpr int kSelfSignedDays = 3650;

struct Args {
  configserver::ServerOptions server;
  std::string stateDir = ".";
  bool printCa = false;
};

void Usage(FILE* out) {
  std::fprintf(out,
               "usage: rampjet-config-server --answers FILE [--host HOST] [--port PORT]\n"
               "                             [--cert FILE --key FILE | --state-dir DIR] [--print-ca]\n"
               "  --answers FILE   JSON answers per application id (see answers.example.json)\n"
               "  --host HOST      address to bind (default 127.0.0.1)\n"
               "  --port PORT      port (default 8443; 0 picks a free one)\n"
               "  --cert, --key    PEM certificate and key to use\n"
               "  --state-dir DIR  folder of the self-signed pair made on first start (default .)\n"
               "  --print-ca       print the certificate clients should trust, then exit\n");
}

bool ParseArgs(int argc, char** argv, Args& args) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    std::string port;
    bool ok = true;
    if (arg == "--answers") ok = value(args.server.answersFile);
    else if (arg == "--host") ok = value(args.server.host);
    else if (arg == "--cert") ok = value(args.server.certFile);
    else if (arg == "--key") ok = value(args.server.keyFile);
    else if (arg == "--state-dir") ok = value(args.stateDir);
    else if (arg == "--print-ca") args.printCa = true;
    else if (arg == "--port") {
      ok = value(port);
      char* end = nullptr;
      long n = ok ? std::strtol(port.c_str(), &end, 10) : -1;
      ok = ok && !port.empty() && *end == '\0' && n >= 0 && n <= 65535;
      args.server.port = static_cast<int>(n);
    } else if (arg == "--help" || arg == "-h") {
      Usage(stdout);
      std::exit(0);
    } else {
      ok = false;
    }
    if (!ok) {
      std::fprintf(stderr, "bad argument: %s\n", arg.c_str());
      return false;
    }
  }
  if (args.server.certFile.empty() != args.server.keyFile.empty()) {
    std::fprintf(stderr, "--cert and --key go together\n");
    return false;
  }
  if (args.server.answersFile.empty() && !args.printCa) {
    std::fprintf(stderr, "--answers is required\n");
    return false;
  }
  return true;
}

// Fills in the state folder's self-signed pair, making it when missing.
bool UseSelfSignedPair(Args& args) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(args.stateDir, ec);
  std::string cert = (fs::path(args.stateDir) / kCertName).string();
  std::string key = (fs::path(args.stateDir) / kKeyName).string();
  args.server.certFile = cert;
  args.server.keyFile = key;
  if (fs::exists(cert) && fs::exists(key)) return true;

  std::vector<std::string> hosts = {"127.0.0.1", "localhost"};
  const std::string& host = args.server.host;
  if (host != "0.0.0.0" && host != "::" && host != "127.0.0.1" && host != "localhost") hosts.push_back(host);
  std::string error;
  auto pair = configserver::MakeServerCert(hosts, nullptr, kSelfSignedDays, &error);
  if (!pair || !configserver::WriteTextFile(key, pair->keyPem, true, &error) ||
      !configserver::WriteTextFile(cert, pair->certPem, false, &error)) {
    std::fprintf(stderr, "cannot make the self-signed certificate: %s\n", error.c_str());
    return false;
  }
  std::printf("made a self-signed certificate: %s\n", cert.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Args args;
  if (!ParseArgs(argc, argv, args)) {
    Usage(stderr);
    return 2;
  }
  const bool selfSigned = args.server.certFile.empty();
  if (selfSigned && !UseSelfSignedPair(args)) return 1;
  std::string caPath = std::filesystem::absolute(args.server.certFile).string();
  if (args.printCa) {
    std::printf("%s\n", caPath.c_str());
    return 0;
  }

  // Signals are taken by sigwait below; the server's threads inherit the mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  configserver::ConfigServer server(args.server);
  std::string error;
  if (!server.Start(&error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::printf("certificate: %s%s\n", caPath.c_str(), selfSigned ? " (clients pass it as their CA file)" : "");
  const std::string& host = args.server.host;
  std::string shownHost = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  std::printf("listening on https://%s:%d\n", shownHost.c_str(), server.port());
  std::fflush(stdout);

  int signal = 0;
  sigwait(&stopSignals, &signal);
  server.Stop();
  std::printf("stopped\n");
  return 0;
}
