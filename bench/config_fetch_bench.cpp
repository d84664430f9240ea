// Memory and log cost of the configuration fetch when the server sends a huge
// invalid answer (60 MB of text): the fetch refuses it at its size limit
// instead of holding, parsing and logging it whole; with a limit that lets it
// through, the handler's log lines quote only its first 64 KiB. Reports the peak resident
// memory the fetch added and the bytes it logged.

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "cert_maker.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "tuning/config.h"
#include "tuning/fetcher.h"
#include "tuning/settings.h"

namespace {

constexpr size_t kAnswerBytes = 60u << 20;

// Peak resident set (VmHWM) in bytes; ResetPeak() starts it again from now.
long PeakResidentBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) * 1024;
  }
  return 0;
}
long ResidentBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6)) * 1024;
  }
  return 0;
}
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

struct HugeAnswerServer {
  std::string dir;
  std::string caFile;
  std::string answer = "<html>" + std::string(kAnswerBytes, 'x');
  std::unique_ptr<httplib::SSLServer> server;
  std::thread thread;
  int port = 0;

  HugeAnswerServer() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rampjet-fetch-bench-XXXXXX").string();
    dir = mkdtemp(pattern.data());
    const auto pair = configserver::MakeServerCert({"127.0.0.1"}, nullptr, 2);
    caFile = dir + "/cert.pem";
    configserver::WriteTextFile(caFile, pair->certPem, false, nullptr);
    configserver::WriteTextFile(dir + "/key.pem", pair->keyPem, true, nullptr);
    server = std::make_unique<httplib::SSLServer>(caFile.c_str(), (dir + "/key.pem").c_str());
    // Sent without a length, so only the running count can stop it.
    server->Get(".*", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/json", [this](size_t offset, httplib::DataSink& sink) {
        if (offset >= answer.size()) {
          sink.done();
          return true;
        }
        return sink.write(answer.data() + offset, std::min<size_t>(1 << 16, answer.size() - offset));
      });
    });
    port = server->bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server->listen_after_bind(); });
    while (!server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~HugeAnswerServer() {
    server->stop();
    thread.join();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

void BM_HugeInvalidAnswer(benchmark::State& state) {
  HugeAnswerServer huge;
  rj::Engine::Instance().Reset();
  rj::HttpRequestOptions options;
  options.caFile = huge.caFile;
  // 0: the game's answer limit; 1: the client's own 64 MiB, which lets the
  // answer through to the handler (its log lines are then cut to 64 KiB).
  options.maxBodyBytes = state.range(0) == 0 ? KRSDK::Settings::kDefaultMaxAnswerBytes
                                             : rj::HttpRequestOptions{}.maxBodyBytes;
  KRSDK::Fetcher::SetRequestOptions(options);
  rj::Log::SetEcho(false);
  std::atomic<long> logged{0};
  const int sink = rj::Log::AddSink([&](const rj::LogLine& line) { logged += static_cast<long>(line.text.size()); });
  const std::string url = "https://127.0.0.1:" + std::to_string(huge.port) + "/krappeverytime?cv=V2&ai=a&di=";

  long peakAdded = 0;
  for (auto _ : state) {
    ResetPeak();
    const long before = ResidentBytes();
    KRSDK::Fetcher::BlockingFetch(url, &KRSDK::Config::OnServerResponseForEverytime);
    peakAdded = std::max(peakAdded, PeakResidentBytes() - before);
  }
  rj::Log::RemoveSink(sink);
  rj::Engine::Instance().Reset();
  state.counters["peak_added_MB"] = static_cast<double>(peakAdded) / (1 << 20);
  state.counters["log_bytes_per_fetch"] =
      benchmark::Counter(static_cast<double>(logged.load()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HugeInvalidAnswer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
