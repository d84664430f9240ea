// rampjet-config-server: serves tuning answers to the game's configuration
// fetch over HTTPS.
//
//   rampjet-config-server --answers FILE [--host 127.0.0.1] [--port 8443]
//                         [--cert FILE --key FILE | --state-dir DIR] [--print-ca]
//                         [--export DIR]
//
// Every option's value is checked before anything starts; a bad one exits
// with status 2 and one line on stderr.
//
// Without --cert/--key it uses (and on first start creates) a self-signed pair
// in the state folder; clients trust it by passing that certificate as CA file.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "answer_table.h"
#include "cert_maker.h"
#include "config_server.h"
#include "static_export.h"

namespace {

// ParseArgs looks for these two names to decide whether the pair is made, and UseSelfSignedPair
// writes and loads them. Changing either name makes an existing state folder look incomplete, so a
// new pair is made and clients that trust the earlier certificate stop connecting.
constexpr const char* kCertName = "config-server-cert.pem";
constexpr const char* kKeyName = "config-server-key.pem";
// Ten years of 365 days.
constexpr int kSelfSignedDays = 3650;

// Empty strings carry meaning here: an empty server.certFile selects the self-signed pair until
// UseSelfSignedPair fills it in, and an empty exportDir means that no export was asked for.
struct Args {
  configserver::ServerOptions server;
  std::string stateDir = ".";
  std::string exportDir;
  bool printCa = false;
};

void Usage(FILE* out) {
  std::fprintf(out,
               "usage: rampjet-config-server --answers FILE [--host HOST] [--port PORT]\n"
               "                             [--cert FILE --key FILE | --state-dir DIR] [--print-ca]\n"
               "                             [--export DIR]\n"
               "  --answers FILE   JSON answers per application id (see answers.example.json)\n"
               "  --host HOST      IP address to bind, or localhost (default 127.0.0.1)\n"
               "  --port PORT      port, 0 to 65535 (default 8443; 0 picks a free one)\n"
               "  --cert, --key    PEM certificate and key to use\n"
               "  --state-dir DIR  folder of the self-signed pair made on first start (default .)\n"
               "  --print-ca       print the certificate clients should trust, then exit\n"
               "  --export DIR     write the answers as static files and an nginx configuration\n"
               "                   serving them on HOST:PORT with the certificate, then exit\n");
}

// A command-line error: one line on stderr, exit status 2.
[[noreturn]] void Fail(const std::string& message) {
  // Since this never returns, callers need no else branch or return after it: once a Require
  // function comes back, its check has passed.
  std::fprintf(stderr, "rampjet-config-server: %s\n", message.c_str());
  std::exit(2);
}

void RequireReadableFile(const std::string& option, const std::string& path) {
  namespace fs = std::filesystem;
  // The error_code overloads keep the filesystem calls from throwing. A failed query reads as
  // false and so ends in the matching Fail message.
  std::error_code ec;
  if (path.empty()) Fail(option + " needs a file name");
  if (!fs::exists(path, ec)) Fail(option + " " + path + ": no such file");
  if (!fs::is_regular_file(path, ec)) Fail(option + " " + path + ": not a regular file");
  // Existence says nothing about permission, so access asks whether this user may read the file.
  if (::access(path.c_str(), R_OK) != 0) Fail(option + " " + path + ": cannot be read");
}

// Makes the folder if it is missing; it must then be a folder we can write to.
void RequireWritableFolder(const std::string& option, const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (path.empty()) Fail(option + " needs a folder name");
  // The result in ec is not looked at, because the is_directory test below decides. It covers a
  // folder that was already there, one just made and a path taken by a file.
  fs::create_directories(path, ec);
  if (!fs::is_directory(path, ec)) Fail(option + " " + path + ": not a folder and cannot be made");
  // Creating a file in a folder takes search permission (X_OK) as well as write permission.
  if (::access(path.c_str(), W_OK | X_OK) != 0) Fail(option + " " + path + ": folder is not writable");
}

void RequireHost(const std::string& host) {
  // Sized for an IPv6 address, which is also enough for the shorter IPv4 one. The parsed bytes are
  // dropped; only inet_pton's result of 1 for a well-formed address counts. Host names other than
  // localhost are refused, not looked up.
  unsigned char address[sizeof(in6_addr)];
  if (host == "localhost" || ::inet_pton(AF_INET, host.c_str(), address) == 1 ||
      ::inet_pton(AF_INET6, host.c_str(), address) == 1) {
    return;
  }
  Fail("--host " + host + ": not an IP address or localhost");
}

int ParsePort(const std::string& text) {
  // Allowing digits only rejects signs, spaces and trailing text that strtol would let through,
  // and the limit of five keeps the number far from overflow. "00080" gives 80, "99999" passes
  // here but fails the range test, and "+80" becomes -1 and fails too.
  const bool digits = !text.empty() && text.size() <= 5 &&
                      text.find_first_not_of("0123456789") == std::string::npos;
  const long n = digits ? std::strtol(text.c_str(), nullptr, 10) : -1;
  if (n < 0 || n > 65535) Fail("--port " + text + ": not a port number from 0 to 65535");
  return static_cast<int>(n);
}

Args ParseArgs(int argc, char** argv) {
  Args args;
  bool stateDirGiven = false;
  bool exportGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Captures i by reference, so taking a value also moves the loop past it. The next argument is
    // taken even if it starts with a dash: "--host --port" makes "--port" the host, which
    // RequireHost then refuses.
    auto value = [&]() -> std::string {
      // An empty value ("") is no value: it must not fall back to a default.
      if (i + 1 >= argc || argv[i + 1][0] == '\0') Fail(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--answers") args.server.answersFile = value();
    else if (arg == "--host") args.server.host = value();
    else if (arg == "--cert") args.server.certFile = value();
    else if (arg == "--key") args.server.keyFile = value();
    else if (arg == "--state-dir") {
      args.stateDir = value();
      stateDirGiven = true;
    } else if (arg == "--export") {
      args.exportDir = value();
      exportGiven = true;
    }
    else if (arg == "--print-ca") args.printCa = true;
    else if (arg == "--port") args.server.port = ParsePort(value());
    else if (arg == "--help" || arg == "-h") {
      Usage(stdout);
      std::exit(0);
    } else if (arg.rfind("-", 0) == 0) {
      Fail("unknown option " + arg + " (--help lists the options)");
    } else {
      Fail("unexpected argument " + arg + " (--help lists the options)");
    }
  }

  // These checks wait until the whole line is read, so the order of the options does not matter.
  RequireHost(args.server.host);
  if (args.server.certFile.empty() != args.server.keyFile.empty()) Fail("--cert and --key go together");
  if (!args.server.certFile.empty()) {
    RequireReadableFile("--cert", args.server.certFile);
    RequireReadableFile("--key", args.server.keyFile);
  }
  // With --cert and --key and no --state-dir, the default folder is never used and so is not
  // checked.
  if (stateDirGiven || args.server.certFile.empty()) {
    // Written to only when the self-signed pair is still to be made.
    const std::filesystem::path dir(args.stateDir);
    std::error_code ec;
    // Both files must be there, since UseSelfSignedPair makes both again if one is missing. With a
    // complete pair, a read-only state folder is enough.
    const bool pairMade = std::filesystem::exists(dir / kCertName, ec) &&
                          std::filesystem::exists(dir / kKeyName, ec);
    if (!pairMade || !std::filesystem::is_directory(dir, ec)) {
      RequireWritableFolder("--state-dir", args.stateDir);
    }
  }
  // Printing the certificate needs no answers, but a file that is given anyway must still parse.
  if (args.server.answersFile.empty()) {
    if (!args.printCa) Fail("--answers FILE is required");
  } else {
    RequireReadableFile("--answers", args.server.answersFile);
    // A trial parse whose result is dropped: a broken file stops the program here with the
    // parser's reason. The export and the server read the file again later.
    std::optional<std::string> text = configserver::ReadTextFile(args.server.answersFile);
    std::string error;
    if (!text || !configserver::AnswerTable::Parse(*text, &error)) {
      Fail("--answers " + args.server.answersFile + ": " + (text ? error : "cannot be read"));
    }
  }
  if (exportGiven) {
    if (args.printCa) Fail("--export and --print-ca do not go together");
    RequireWritableFolder("--export", args.exportDir);
  }
  return args;
}

// Fills in the state folder's self-signed pair, making it when missing.
bool UseSelfSignedPair(Args& args) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(args.stateDir, ec);
  std::string cert = (fs::path(args.stateDir) / kCertName).string();
  std::string key = (fs::path(args.stateDir) / kKeyName).string();
  // Set before the existence test, so that both successful returns leave the paths filled in for
  // main.
  args.server.certFile = cert;
  args.server.keyFile = key;
  // An existing pair is used as it is, whatever --host says now. Deleting either file makes the
  // next start create a new pair.
  if (fs::exists(cert) && fs::exists(key)) return true;

  std::vector<std::string> hosts = {"127.0.0.1", "localhost"};
  const std::string& host = args.server.host;
  if (host != "0.0.0.0" && host != "::" && host != "127.0.0.1" && host != "localhost") hosts.push_back(host);
  std::string error;
  auto pair = configserver::MakeServerCert(hosts, nullptr, kSelfSignedDays, &error);
  // The steps stop at the first failure, so error holds that step's reason. If only the key gets
  // written, the next start finds the pair incomplete and replaces it.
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
  Args args = ParseArgs(argc, argv);
  // Must be read before UseSelfSignedPair, which fills in certFile.
  const bool selfSigned = args.server.certFile.empty();
  if (selfSigned && !UseSelfSignedPair(args)) return 1;
  std::string caPath = std::filesystem::absolute(args.server.certFile).string();
  if (args.printCa) {
    std::printf("%s\n", caPath.c_str());
    return 0;
  }
  if (!args.exportDir.empty()) {
    configserver::ExportOptions exportOptions;
    exportOptions.dir = args.exportDir;
    exportOptions.host = args.server.host;
    exportOptions.port = args.server.port;
    exportOptions.certFile = args.server.certFile;
    exportOptions.keyFile = args.server.keyFile;
    // ParseArgs parsed this file already, but it may have been edited since, so the result is
    // checked again.
    std::optional<std::string> text = configserver::ReadTextFile(args.server.answersFile);
    std::optional<configserver::AnswerTable> answers =
        text ? configserver::AnswerTable::Parse(*text) : std::nullopt;
    std::string error;
    if (!answers || !configserver::ExportStatic(*answers, exportOptions, &error)) {
      std::fprintf(stderr, "rampjet-config-server: export failed: %s\n",
                   answers ? error.c_str() : "the answers file changed and no longer reads");
      return 1;
    }
    std::printf("exported to %s; run: nginx -p %s -c %s/nginx.conf\n", args.exportDir.c_str(),
                std::filesystem::absolute(args.exportDir).c_str(),
                std::filesystem::absolute(args.exportDir).c_str());
    return 0;
  }

  // Signals are taken by sigwait below; the server's threads inherit the mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Has to come before Start creates its threads. A thread without the mask could receive SIGTERM
  // with its default action, which ends the process without Stop. A signal that arrives during
  // startup stays pending until sigwait takes it.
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
  // Output to a pipe or file is buffered, and sigwait may block for days. Without the flush, a
  // launching script would not see the port.
  std::fflush(stdout);

  int signal = 0;
  sigwait(&stopSignals, &signal);
  server.Stop();
  std::printf("stopped\n");
  return 0;
}
