// HTTP(S) GET requests in the browser. The browser makes the connection and
// verifies the certificate against its own trust store (a CA file has no
// meaning there); answers from another origin are readable only when the
// server allows them (CORS). Redirects are not followed: a redirect answers
// as an HttpError, as in the native client.
//
// HttpGetAsync runs on the browser's fetch with an abort after the total
// timeout; HttpGet, which must return its answer, uses a synchronous request
// (the page waits, as the native caller's thread does).

#include <emscripten.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "platform/net/http_client.h"

// clang-format off
EM_JS(int, rj_http_start, (const char* url, int totalTimeoutMs), {
  var table = Module.rjHttp || (Module.rjHttp = { next: 1, requests: {} });
  var id = table.next++;
  var r = { done: false, status: 0, statusText: "", body: "", error: "", controller: new AbortController(), timer: 0 };
  table.requests[id] = r;
  var finish = function(error) {
    if (r.done) return;
    if (r.timer) clearTimeout(r.timer);
    r.error = error;
    r.done = true;
  };
  if (totalTimeoutMs > 0)
    r.timer = setTimeout(function() { r.timedOut = true; r.controller.abort(); }, totalTimeoutMs);
  fetch(UTF8ToString(url), { method: "GET", redirect: "manual", cache: "no-store", signal: r.controller.signal })
    .then(function(response) {
      if (response.type === "opaqueredirect") {
        r.status = 300;
        r.statusText = "redirect not followed";
        return "";
      }
      r.status = response.status;
      r.statusText = response.statusText;
      return response.text();
    })
    .then(function(text) { r.body = text; finish(""); })
    .catch(function(e) {
      finish(r.cancelled ? "cancelled" : r.timedOut ? "timeout after " + totalTimeoutMs + " ms" : String(e && e.message || e));
    });
  return id;
});

EM_JS(int, rj_http_done, (int id), {
  var r = Module.rjHttp && Module.rjHttp.requests[id];
  return !r || r.done ? 1 : 0;
});

EM_JS(void, rj_http_cancel, (int id), {
  var r = Module.rjHttp && Module.rjHttp.requests[id];
  if (r && !r.done) { r.cancelled = true; r.controller.abort(); }
});

EM_JS(void, rj_http_forget, (int id), {
  if (Module.rjHttp) delete Module.rjHttp.requests[id];
});

// Field 0: body, 1: error, 2: status text. The caller frees the copy.
EM_JS(char*, rj_http_text, (int id, int field), {
  var r = Module.rjHttp && Module.rjHttp.requests[id];
  var s = !r ? "" : field === 0 ? r.body : field === 1 ? r.error : r.statusText;
  var n = lengthBytesUTF8(s) + 1;
  var p = _malloc(n);
  stringToUTF8(s, p, n);
  return p;
});

EM_JS(int, rj_http_status, (int id), {
  var r = Module.rjHttp && Module.rjHttp.requests[id];
  return r ? r.status : 0;
});

// A synchronous GET; its answer is kept as request `id` for the readers above.
EM_JS(int, rj_http_get_now, (const char* url), {
  var table = Module.rjHttp || (Module.rjHttp = { next: 1, requests: {} });
  var id = table.next++;
  var r = { done: true, status: 0, statusText: "", body: "", error: "" };
  table.requests[id] = r;
  try {
    var xhr = new XMLHttpRequest();
    xhr.open("GET", UTF8ToString(url), false);
    xhr.send(null);
    if (xhr.status === 0) {
      r.error = "no answer from the server (refused, blocked by CORS or certificate)";
    } else {
      r.status = xhr.status;
      r.statusText = xhr.statusText;
      r.body = xhr.responseText;
      if (xhr.responseURL && xhr.responseURL !== UTF8ToString(url) && xhr.status >= 200 && xhr.status < 300) {
        // The browser followed a redirect that the client must not follow.
        r.status = 300;
        r.statusText = "redirect not followed";
        r.body = "";
      }
    }
  } catch (e) {
    r.error = String(e && e.message || e);
  }
  return id;
});
// clang-format on

namespace rj {
namespace {

std::string TakeText(int id, int field) {
  char* p = rj_http_text(id, field);
  std::string s = p ? p : "";
  std::free(p);
  return s;
}

HttpResult ResultOf(int id) {
  HttpResult r;
  const std::string error = TakeText(id, 1);
  const int status = rj_http_status(id);
  if (!error.empty() || status == 0) {
    r.outcome = HttpOutcome::NetworkError;
    r.error = error.empty() ? "no answer" : error;
    return r;
  }
  r.statusCode = status;
  r.body = TakeText(id, 0);
  if (status >= 200 && status < 300) {
    r.outcome = HttpOutcome::Ok;
  } else {
    r.outcome = HttpOutcome::HttpError;
    const std::string text = TakeText(id, 2);
    r.error = "HTTP " + std::to_string(status) + (text.empty() ? "" : " " + text);
  }
  return r;
}

const HttpResult& PendingResult() {
  static const HttpResult pending;
  return pending;
}

}  // namespace

struct HttpRequestHandle::State {
  int id = 0;
  std::string url;
  bool done = false;
  HttpResult result;

  bool Poll() {
    if (!done && rj_http_done(id)) {
      result = ResultOf(id);
      rj_http_forget(id);
      done = true;
    }
    return done;
  }
};

HttpResult HttpGet(const std::string& url, const HttpRequestOptions& options) {
  (void)options;  // the browser applies its own limits to a synchronous request
  const int id = rj_http_get_now(url.c_str());
  HttpResult r = ResultOf(id);
  rj_http_forget(id);
  return r;
}

HttpRequestHandle HttpGetAsync(std::string url, HttpRequestOptions options) {
  auto state = std::make_shared<HttpRequestHandle::State>();
  state->url = std::move(url);
  state->id = rj_http_start(state->url.c_str(), options.totalTimeoutMs);
  return HttpRequestHandle(std::move(state));
}

HttpRequestHandle::HttpRequestHandle() = default;
HttpRequestHandle::HttpRequestHandle(std::shared_ptr<State> state) : state_(std::move(state)) {}
HttpRequestHandle::~HttpRequestHandle() { Release(); }

HttpRequestHandle::HttpRequestHandle(HttpRequestHandle&& other) noexcept : state_(std::move(other.state_)) {}

HttpRequestHandle& HttpRequestHandle::operator=(HttpRequestHandle&& other) noexcept {
  if (this != &other) {
    Release();
    state_ = std::move(other.state_);
  }
  return *this;
}

bool HttpRequestHandle::isDone() const { return !state_ || state_->Poll(); }

const HttpResult& HttpRequestHandle::result() const { return isDone() && state_ ? state_->result : PendingResult(); }

const HttpResult& HttpRequestHandle::Wait() {
  if (!state_) return PendingResult();
  if (!state_->Poll()) {
    // The page cannot wait for a fetch it is itself running: the request is
    // dropped and made again synchronously.
    rj_http_cancel(state_->id);
    rj_http_forget(state_->id);
    state_->result = HttpGet(state_->url);
    state_->done = true;
  }
  return state_->result;
}

void HttpRequestHandle::Cancel() {
  if (state_ && !state_->done) rj_http_cancel(state_->id);
}

void HttpRequestHandle::Release() {
  if (!state_) return;
  if (!state_->done) {
    rj_http_cancel(state_->id);
    rj_http_forget(state_->id);
  }
  state_.reset();
}

}  // namespace rj
