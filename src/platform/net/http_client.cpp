/*
 * Runs HTTPS GETs through libcurl, either on the calling thread or on a worker owned by a handle.
 * Both ways meet in RunGet, which checks the address, sets up an easy handle, lets Drive run it
 * and turns curl's outcome into an HttpResult. Curl's callbacks collect the body and status line
 * in a Transfer on RunGet's stack. An asynchronous request keeps a State that the worker fills and
 * the handle polls, waits on or cancels. The worker must be joined before that State goes away, so
 * the handle's destructor and move assignment both go through Release.
 */
#include "platform/net/http_client.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/engine/log.h"

namespace rj {
namespace {

// The outcome of the first call is kept for the life of the process, so a failed initialisation is
// not tried again. Threads that arrive meanwhile block in call_once until `ok` is set.
bool InitCurlOnce() {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] {
    ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!ok) Log::Error("HTTP client: libcurl could not be initialised");
  });
  return ok;
}

// Lets another thread stop a running transfer: it raises `cancel` and wakes
// the transfer's poll through the multi handle, if one is running.
struct CancelHook {
  // Guards `multi`. Cancel holds it across the wakeup so that Drive cannot destroy the multi
  // handle in between; `cancel` is atomic because Drive reads it without this lock.
  std::mutex mutex;
  CURLM* multi = nullptr;
  std::atomic<bool> cancel{false};
};

// Curl holds raw pointers to this object and its error buffer, so it must stay in place until the
// easy handle has been cleaned up.
struct Transfer {
  size_t maxBodyBytes = 0;
  std::string body;
  std::string statusLine;
  bool tooLarge = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  // The stored body never exceeds the limit, so this subtraction cannot wrap. With a limit of 10
  // and 8 bytes stored, a chunk of 2 is taken and a chunk of 3 is refused.
  if (n > t->maxBodyBytes - t->body.size()) {
    t->tooLarge = true;
    return 0;  // makes curl end the transfer with a write error
  }
  t->body.append(data, n);
  return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  std::string_view line(data, n);
  // Keep the last status line: an interim "100 Continue" may precede the real one.
  if (line.starts_with("HTTP/")) {
    // Curl hands over the line with its line ending, and a status line without a reason phrase may
    // end in a space: "HTTP/2 404 \r\n" is stored as "HTTP/2 404".
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) {
      line.remove_suffix(1);
    }
    t->statusLine.assign(line);
  }
  return n;
}

HttpResult NetworkFailure(std::string error, HttpFailure failure = HttpFailure::Transient) {
  HttpResult r;
  r.outcome = HttpOutcome::NetworkError;
  r.failure = failure;
  r.error = std::move(error);
  return r;
}

// Sorts curl's codes by whether another try could help. Whatever is not listed counts as
// Transient, which covers timeouts and also local failures such as the CURLE_OUT_OF_MEMORY that
// Drive returns.
HttpFailure FailureOf(CURLcode code) {
  switch (code) {
    case CURLE_PEER_FAILED_VERIFICATION:  // certificate chain or host name
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
      return HttpFailure::Certificate;
    case CURLE_FILESIZE_EXCEEDED:
      return HttpFailure::TooLarge;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      return HttpFailure::Refused;
    default:
      return HttpFailure::Transient;
  }
}

bool IsHttpsUrl(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  if (url.size() < kScheme.size()) return false;
  for (size_t i = 0; i < kScheme.size(); ++i) {
    char c = url[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kScheme[i]) return false;
  }
  return true;
}

// Sets up the easy handle; false when curl refused an option.
bool Configure(CURL* easy, const std::string& url, const HttpRequestOptions& options, Transfer& t) {
  bool ok = true;
  // Keeps the first failure: once `ok` is false it stays false. The setopt call is evaluated as
  // the argument, so later options are still applied after one was refused.
  auto set = [&](CURLcode code) { ok = ok && code == CURLE_OK; };
  set(curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorBuffer));
  set(curl_easy_setopt(easy, CURLOPT_URL, url.c_str()));
  set(curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L));
  set(curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https"));
  set(curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L));
  set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L));
  set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L));
  if (!options.caFile.empty()) {
    set(curl_easy_setopt(easy, CURLOPT_CAINFO, options.caFile.c_str()));
    // Only the given CAs: the system's certificate folder must not add to them.
    set(curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr));
  }
  set(curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeoutMs)));
  set(curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeoutMs)));
  // Refuses at once an answer whose announced length is over the limit; one
  // without a length is stopped by OnBody when it gets there.
  set(curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes)));
  // Worker threads must not get signals from name lookups.
  set(curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
  set(curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody));
  set(curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t));
  set(curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader));
  set(curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t));
  return ok;
}

// Runs the transfer on the calling thread through a multi handle, so that a
// CancelHook can interrupt its wait at once.
CURLcode Drive(CURL* easy, CancelHook* hook, bool& cancelled) {
  CURLM* multi = curl_multi_init();
  if (!multi) return CURLE_OUT_OF_MEMORY;
  CURLcode result = CURLE_OK;
  if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
    curl_multi_cleanup(multi);
    return CURLE_FAILED_INIT;
  }
  // Published only after the handle was added, so the early returns above have nothing to
  // withdraw. A Cancel that came before this found no handle to wake, but its flag is seen on the
  // first pass of the loop.
  if (hook) {
    std::lock_guard lock(hook->mutex);
    hook->multi = multi;
  }
  int running = 1;
  for (;;) {
    // Checked before each perform. A Cancel landing between this check and the poll is not lost,
    // because curl_multi_wakeup makes the next poll return at once.
    if (hook && hook->cancel.load()) {
      cancelled = true;
      break;
    }
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      result = CURLE_FAILED_INIT;
      break;
    }
    // No transfer is active any more, so its result waits in the message queue. The receive error
    // stands only if no DONE message is found. A Cancel arriving this late no longer changes the
    // outcome.
    if (running == 0) {
      int left = 0;
      result = CURLE_RECV_ERROR;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg == CURLMSG_DONE) result = msg->data.result;
      }
      break;
    }
    // Returns early when curl's own timers (the timeouts) are due or on a wakeup.
    if (curl_multi_poll(multi, nullptr, 0, 1000, nullptr) != CURLM_OK) {
      result = CURLE_FAILED_INIT;
      break;
    }
  }
  // The pointer is withdrawn under the lock before the cleanup below; otherwise Cancel could wake
  // a multi handle that has already been freed.
  if (hook) {
    std::lock_guard lock(hook->mutex);
    hook->multi = nullptr;
  }
  // Detaches the easy handle, which stays owned by RunGet and is cleaned up there.
  curl_multi_remove_handle(multi, easy);
  curl_multi_cleanup(multi);
  return result;
}

HttpResult RunGet(const std::string& url, const HttpRequestOptions& options, CancelHook* hook) {
  if (!IsHttpsUrl(url)) {
    return NetworkFailure("refused " + url +
                              ": only https:// addresses are fetched (a plain http:// peer "
                              "could not be checked)",
                          HttpFailure::Refused);
  }
  if (!InitCurlOnce()) return NetworkFailure("libcurl could not be initialised");
  CURL* easy = curl_easy_init();
  if (!easy) {
    Log::Error("HTTP client: no curl handle could be made");
    return NetworkFailure("no curl handle could be made");
  }
  Transfer t;
  t.maxBodyBytes = options.maxBodyBytes;
  HttpResult r;
  if (!Configure(easy, url, options, t)) {
    r = NetworkFailure(t.errorBuffer[0] ? t.errorBuffer : "request options rejected",
                       HttpFailure::Refused);
  } else {
    bool cancelled = false;
    CURLcode code = Drive(easy, hook, cancelled);
    // The order matters. A body stopped by OnBody reaches this point as a plain write error, which
    // FailureOf would call Transient, so `tooLarge` is tested before the code is looked at.
    if (cancelled) {
      r = NetworkFailure("cancelled", HttpFailure::Cancelled);
    } else if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      r = NetworkFailure("answer larger than " + std::to_string(options.maxBodyBytes) + " bytes",
                         HttpFailure::TooLarge);
    } else if (code != CURLE_OK) {
      r = NetworkFailure(t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code),
                         FailureOf(code));
    } else {
      r.failure = HttpFailure::None;
      long status = 0;
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
      r.statusCode = status;
      r.body = std::move(t.body);
      // A completed exchange is not a NetworkError whatever its status: a 404 keeps its body and
      // status code and takes the status line as its error text.
      if (status >= 200 && status < 300) {
        r.outcome = HttpOutcome::Ok;
      } else {
        r.outcome = HttpOutcome::HttpError;
        r.error = t.statusLine.empty() ? "HTTP status " + std::to_string(status) : t.statusLine;
      }
    }
  }
  // Must run while `t` is still alive, since the handle points into it.
  curl_easy_cleanup(easy);
  return r;
}

// Stands in where a handle has no finished result to show. Being static, it can be returned by
// reference; its defaults are NetworkError and Transient with an empty error text.
const HttpResult& PendingResult() {
  static const HttpResult pending;
  return pending;
}

}  // namespace

// Shared by a handle and its worker. `mutex` covers the hand-over of `result`, while `hook` has
// its own lock, so cancelling does not contend with it.
struct HttpRequestHandle::State {
  CancelHook hook;
  std::mutex mutex;
  std::condition_variable doneChanged;
  std::atomic<bool> done{false};
  HttpResult result;
  std::thread worker;
};

HttpResult HttpGet(const std::string& url, const HttpRequestOptions& options) {
  return RunGet(url, options, nullptr);
}

HttpRequestHandle HttpGetAsync(std::string url, HttpRequestOptions options) {
  auto state = std::make_shared<HttpRequestHandle::State>();
  // The worker only touches the state it shares; the handle joins it before
  // letting go, so no transfer outlives its handle.
  HttpRequestHandle::State* s = state.get();
  // The lambda owns its copies of the address and options, so the caller's may go away. It never
  // touches `worker`, which is still being assigned when the thread starts.
  s->worker = std::thread([s, url = std::move(url), options = std::move(options)] {
    HttpResult r = RunGet(url, options, &s->hook);
    {
      // Setting `done` under the lock keeps Wait from testing it, missing the notification and
      // then sleeping for good. The release store makes `result` visible to a reader that sees
      // `done` without locking.
      std::lock_guard lock(s->mutex);
      s->result = std::move(r);
      s->done.store(true, std::memory_order_release);
    }
    s->doneChanged.notify_all();
  });
  return HttpRequestHandle(std::move(state));
}

HttpRequestHandle::HttpRequestHandle() = default;
HttpRequestHandle::HttpRequestHandle(std::shared_ptr<State> state) : state_(std::move(state)) {}
HttpRequestHandle::~HttpRequestHandle() { Release(); }

HttpRequestHandle::HttpRequestHandle(HttpRequestHandle&& other) noexcept
    : state_(std::move(other.state_)) {}

HttpRequestHandle& HttpRequestHandle::operator=(HttpRequestHandle&& other) noexcept {
  if (this != &other) {
    // The old transfer has to be stopped and joined first: destroying a State whose thread is
    // still joinable would terminate the process.
    Release();
    state_ = std::move(other.state_);
  }
  return *this;
}

bool HttpRequestHandle::isDone() const {
  return !state_ || state_->done.load(std::memory_order_acquire);
}

const HttpResult& HttpRequestHandle::result() const {
  // An empty handle is done but has no State, hence the second test. A reference into the State is
  // valid only until the handle is destroyed or reassigned.
  return isDone() && state_ ? state_->result : PendingResult();
}

const HttpResult& HttpRequestHandle::Wait() {
  if (!state_) return PendingResult();
  std::unique_lock lock(state_->mutex);
  // The result can be returned after the lock is gone because the worker writes it once, before
  // `done`. This wait has no time limit of its own; the transfer's timeouts or an earlier Cancel
  // end it.
  state_->doneChanged.wait(lock, [&] { return state_->done.load(); });
  return state_->result;
}

// Returns without waiting for the transfer to end. Calling it again, or after the end, is
// harmless: `multi` is null by then and only the flag is set.
void HttpRequestHandle::Cancel() {
  if (!state_) return;
  CancelHook& hook = state_->hook;
  std::lock_guard lock(hook.mutex);
  hook.cancel.store(true);
  if (hook.multi) curl_multi_wakeup(hook.multi);
}

void HttpRequestHandle::Release() {
  if (!state_) return;
  Cancel();
  // The worker uses a raw pointer to the State, so it has to finish before the reset below frees
  // it.
  if (state_->worker.joinable()) state_->worker.join();
  state_.reset();
}

}  // namespace rj
