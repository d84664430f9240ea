#include "config_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "answer_table.h"
#include "cert_maker.h"

namespace configserver {
namespace {

const char* const kPaths[] = {"/krappfirsttime", "/krappeverytime"};

constexpr time_t kReadTimeoutSeconds = 1;
constexpr time_t kKeepAliveSeconds = 1;
// Connections served at the same time; more wait for a free thread.
constexpr size_t kMaxConnectionThreads = 512;

// Set by a handler that logged its request itself, for the logger that runs
// after the answer on the same worker thread.
thread_local bool loggedByHandler = false;

// Runs each connection on a thread of its own, starting threads as needed up
// to a cap: a connection that is held open without a word occupies its thread
// only until the read timeout, and never makes a real request wait behind it
// (a fixed pool of a few threads could be filled by idle connections alone).
class GrowingTaskQueue : public httplib::TaskQueue {
 public:
  explicit GrowingTaskQueue(size_t maxThreads) : maxThreads_(maxThreads) {}
  ~GrowingTaskQueue() override { shutdown(); }

  void enqueue(std::function<void()> fn) override {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(fn));
      if (idle_ < jobs_.size() && threads_.size() < maxThreads_) {
        threads_.emplace_back([this] { Work(); });
      }
    }
    changed_.notify_one();
  }

  void shutdown() override {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      stopping_ = true;
    }
    changed_.notify_all();
    // No thread is started once stopping_ is set, so the list is final.
    for (std::thread& t : threads_) t.join();
  }

 private:
  void Work() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex_);
        ++idle_;
        changed_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        --idle_;
        if (jobs_.empty()) return;  // stopping, nothing left
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
  }

  const size_t maxThreads_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  size_t idle_ = 0;
  bool stopping_ = false;
};

void PrintLine(const std::string& line) {
  std::fprintf(stdout, "%s\n", line.c_str());
  std::fflush(stdout);
}

}  // namespace

struct ConfigServer::Impl {
  ServerOptions options;
  LineSink sink;
  std::unique_ptr<httplib::SSLServer> server;
  std::thread thread;
  std::atomic<bool> loopEnded{false};
  int port = 0;

  std::mutex answersMutex;
  AnswerTable answers;
  std::string lastAnswersError;

  // Re-reads the answers file; keeps the previous table when it does not parse.
  AnswerTable CurrentAnswers() {
    std::string error;
    std::optional<AnswerTable> fresh;
    if (std::optional<std::string> text = ReadTextFile(options.answersFile)) {
      fresh = AnswerTable::Parse(*text, &error);
    } else {
      error = "cannot be read";
    }
    std::lock_guard lock(answersMutex);
    if (fresh) {
      answers = std::move(*fresh);
      lastAnswersError.clear();
    } else if (error != lastAnswersError) {
      // Said once per new problem, not on every request.
      sink("answers file " + options.answersFile + ": " + error + "; keeping the previous answers");
      lastAnswersError = error;
    }
    return answers;
  }

  void Answer(const httplib::Request& req, httplib::Response& res) {
    std::string appId = req.has_param("ai") ? req.get_param_value("ai") : std::string();
    std::optional<std::string> body = CurrentAnswers().Find(appId, req.path.substr(1));
    if (!body) {
      res.status = 404;
      res.set_content("no answer for this application and path\n", "text/plain");
      LogRequest(req, res);
      loggedByHandler = true;
      return;
    }
    res.status = 200;
    res.set_content(*body, "application/json");
    // Logged before the answer goes out, so whoever reads the log after
    // receiving an answer finds its line there.
    LogRequest(req, res);
    loggedByHandler = true;
  }

  void LogRequest(const httplib::Request& req, const httplib::Response& res) {
    std::string target = req.target.empty() ? req.path : req.target;
    sink(req.method + " " + target + " -> " + std::to_string(res.status));
  }
};

ConfigServer::ConfigServer(ServerOptions options, LineSink sink) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  impl_->sink = sink ? std::move(sink) : LineSink(PrintLine);
}

ConfigServer::~ConfigServer() { Stop(); }

bool ConfigServer::Start(std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (impl_->server) return fail("already started");
  std::optional<std::string> text = ReadTextFile(impl_->options.answersFile);
  if (!text) return fail("answers file " + impl_->options.answersFile + " cannot be read");
  std::string parseError;
  std::optional<AnswerTable> table = AnswerTable::Parse(*text, &parseError);
  if (!table) return fail("answers file " + impl_->options.answersFile + ": " + parseError);
  impl_->answers = std::move(*table);

  auto server = std::make_unique<httplib::SSLServer>(impl_->options.certFile.c_str(),
                                                     impl_->options.keyFile.c_str());
  if (!server->is_valid()) {
    return fail("certificate " + impl_->options.certFile + " or key " + impl_->options.keyFile +
                " could not be loaded");
  }
  // Without it every answer waits on Nagle's algorithm and delayed ACKs (~40 ms).
  server->set_tcp_nodelay(true);
  // A client that connects and says nothing (or stops half-way) is dropped
  // after a second; one that keeps its connection between requests, after a
  // second of silence. The game's requests take milliseconds.
  server->set_read_timeout(kReadTimeoutSeconds, 0);
  server->set_write_timeout(kReadTimeoutSeconds, 0);
  server->set_keep_alive_timeout(kKeepAliveSeconds);
  server->new_task_queue = [] { return new GrowingTaskQueue(kMaxConnectionThreads); };
  // The library listens with a backlog of 5: a burst of connections (idle
  // ones included) would fill it and make real clients' connects wait for
  // SYN retries (1 s, 3 s, ...). The socket is remembered here and given a
  // full backlog once bound. SO_REUSEADDR only: a second server on the same
  // port must fail, not share it.
  std::atomic<int> listenFd{-1};
  server->set_socket_options([&listenFd](socket_t sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    listenFd.store(sock);
  });
  // Browsers (the web build) may read the answers from any page; a GET with
  // no headers of its own needs nothing more than the origin header.
  server->set_default_headers({{"Access-Control-Allow-Origin", "*"}});
  server->Options(".*", [](const httplib::Request&, httplib::Response& res) {
    res.status = 204;
    res.set_header("Access-Control-Allow-Methods", "GET, OPTIONS");
    res.set_header("Access-Control-Allow-Headers", "*");
    res.set_header("Access-Control-Max-Age", "86400");
  });
  Impl* impl = impl_.get();
  for (const char* path : kPaths) {
    server->Get(path, [impl](const httplib::Request& req, httplib::Response& res) { impl->Answer(req, res); });
  }
  // Requests that reached no handler (unknown paths, bad requests) are logged
  // after their answer; each request is handled on one worker thread.
  server->set_logger([impl](const httplib::Request& req, const httplib::Response& res) {
    if (std::exchange(loggedByHandler, false)) return;
    impl->LogRequest(req, res);
  });

  const std::string& host = impl_->options.host;
  int port = impl_->options.port == 0 ? server->bind_to_any_port(host)
                                      : (server->bind_to_port(host, impl_->options.port) ? impl_->options.port : -1);
  if (port <= 0) {
    return fail("cannot listen on " + host + ":" + std::to_string(impl_->options.port));
  }
  // Linux takes a second listen() on a listening socket as a new backlog.
  if (listenFd.load() >= 0) ::listen(listenFd.load(), SOMAXCONN);
  impl_->port = port;
  impl_->server = std::move(server);
  httplib::SSLServer* running = impl_->server.get();
  impl_->loopEnded = false;
  impl_->thread = std::thread([impl, running] {
    running->listen_after_bind();
    impl->loopEnded = true;
  });
  // The socket accepts already; waiting for the loop to run also makes sure a
  // Stop() right after Start() is not lost (stop() ignores a server not yet running).
  while (!running->is_running() && !impl_->loopEnded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

int ConfigServer::port() const { return impl_->port; }

void ConfigServer::Stop() {
  if (!impl_ || !impl_->server) return;
  impl_->server->stop();
  if (impl_->thread.joinable()) impl_->thread.join();
  impl_->server.reset();
}

}  // namespace configserver
