// rampjet-config-server's command line, run as the real binary.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_pki.h"

namespace {

namespace fs = std::filesystem;

struct ProcessRun {
  // Stays -1 when the command did not end with a normal exit.
  int status = -1;
  std::string out;
  std::string err;
};

// Makes one shell word of any text. Nothing is special inside single quotes except the quote
// itself, which is closed, escaped and opened again: it's becomes 'it'\''s'. Empty text becomes
// '', so an empty argument still reaches the program as an argument.
std::string ShellQuoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A file that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each run writes to the same two files, so runs must follow one another, and the output is copied
// into the result before the next run overwrites it.
ProcessRun RunServer(const std::vector<std::string>& args) {
  const std::string dir = nettest::TestPki::Get().dir;
  // A server that started by mistake is stopped instead of holding the test.
  std::string command = "timeout 10 ";
  command += ShellQuoted(std::string(RAMPJET_BINARY_DIR) + "/apps/config-server/rampjet-config-server");
  for (const std::string& arg : args) {
    command += ' ';
    command += ShellQuoted(arg);
  }
  command += " >" + ShellQuoted(dir + "/cli-out.txt") + " 2>" + ShellQuoted(dir + "/cli-err.txt") + " </dev/null";
  ProcessRun run;
  const int raw = std::system(command.c_str());
  // std::system returns a wait status, not an exit code, so it has to be unpacked. The code is the
  // server's own as passed on by timeout, or 124 when the time ran out, which no check here
  // accepts.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = ReadAll(dir + "/cli-out.txt");
  run.err = ReadAll(dir + "/cli-err.txt");
  return run;
}

TEST(ConfigServerCommandLineTest, EveryBadValueExitsTwoWithOneLine) {
  const nettest::TestPki& pki = nettest::TestPki::Get();
  // A valid answers file, so the cases that pass it fail because of another argument.
  const std::string answers = nettest::WriteTempFile("cli-answers.json", R"({"default": {}})");
  const std::string broken = nettest::WriteTempFile("cli-broken.json", R"({"default": )");
  const std::string readOnly = pki.dir + "/read-only";
  fs::create_directories(readOnly);
  // The owner may list and enter the folder but not create files in it.
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
  // Root can write whatever the mode bits say, so the read-only case is skipped for it.
  const bool rootIgnoresModes = ::geteuid() == 0;
  struct Case {
    std::vector<std::string> args;
    std::string line;  // the whole of stderr, without "rampjet-config-server: " and the newline
  };
  // An empty value gets the same message as a missing one, and when several are empty the first is
  // named. The text after --port is taken as its value even when it starts with a dash, and all of
  // it must be a number, so 80x is refused. The state folder case asks for a folder below a
  // regular file, which no permission could make possible.
  const std::vector<Case> cases = {
      {{"--answers", answers, "--port", "65536"}, "--port 65536: not a port number from 0 to 65535"},
      {{"--answers", answers, "--port", "-1"}, "--port -1: not a port number from 0 to 65535"},
      {{"--answers", answers, "--port", "80x"}, "--port 80x: not a port number from 0 to 65535"},
      {{"--answers", answers, "--port", ""}, "--port needs a value"},
      {{"--answers", "", "--cert", pki.good.cert, "--key", pki.good.key}, "--answers needs a value"},
      {{"--answers", answers, "--cert", "", "--key", ""}, "--cert needs a value"},
      {{"--answers", answers, "--port"}, "--port needs a value"},
      {{"--answers", answers, "--bogus"}, "unknown option --bogus (--help lists the options)"},
      {{"--bogus", "--answers", answers}, "unknown option --bogus (--help lists the options)"},
      {{"--answers", answers, "stray"}, "unexpected argument stray (--help lists the options)"},
      {{}, "--answers FILE is required"},
      {{"--answers", pki.dir + "/absent.json"}, "--answers " + pki.dir + "/absent.json: no such file"},
      {{"--answers", pki.dir}, "--answers " + pki.dir + ": not a regular file"},
      {{"--answers", answers, "--host", "example.com"}, "--host example.com: not an IP address or localhost"},
      {{"--answers", answers, "--host", "127.0.0.256"}, "--host 127.0.0.256: not an IP address or localhost"},
      {{"--answers", answers, "--cert", pki.good.cert}, "--cert and --key go together"},
      {{"--answers", answers, "--cert", pki.dir + "/absent.pem", "--key", pki.good.key},
       "--cert " + pki.dir + "/absent.pem: no such file"},
      {{"--answers", answers, "--state-dir", answers + "/sub"},
       "--state-dir " + answers + "/sub: not a folder and cannot be made"},
      {{"--answers", answers, "--cert", pki.good.cert, "--key", pki.good.key, "--export", ""},
       "--export needs a value"},
  };
  for (const Case& c : cases) {
    const ProcessRun run = RunServer(c.args);
    EXPECT_EQ(run.status, 2) << c.line;
    // Comparing the whole text also shows that nothing else is printed, neither a second line nor
    // a usage text.
    EXPECT_EQ(run.err, "rampjet-config-server: " + c.line + "\n");
    EXPECT_EQ(run.out, "") << c.line;
  }
  // The reader's message follows the file's name.
  const ProcessRun bad = RunServer({"--answers", broken});
  EXPECT_EQ(bad.status, 2);
  // Finding the text at position 0 makes this a test of how the line starts. The rest is the JSON
  // reader's wording and is left open; the newline count still holds it to one line.
  EXPECT_EQ(bad.err.rfind("rampjet-config-server: --answers " + broken + ": not JSON: ", 0), 0u) << bad.err;
  EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1);
  if (!rootIgnoresModes) {
    const ProcessRun locked = RunServer({"--answers", answers, "--state-dir", readOnly});
    EXPECT_EQ(locked.status, 2);
    EXPECT_EQ(locked.err, "rampjet-config-server: --state-dir " + readOnly + ": folder is not writable\n");
  }

  const ProcessRun help = RunServer({"--help"});
  // Help is a success and goes to standard output, unlike the errors above.
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--export DIR"), std::string::npos);
}

}  // namespace
