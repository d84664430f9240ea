#pragma once
// HTTPS GET requests. Only https:// addresses are fetched: a plain http://
// one is refused before anything is sent, since its peer could not be checked.
// The server's certificate and host name are always verified (against the
// system's trust store, or the CA file given); there is no way to turn that
// off. Redirects are not followed.

#include <cstddef>
#include <memory>
#include <string>

namespace rj {

/// How a request ended.
enum class HttpOutcome {
  Ok,            ///< the server answered with a 2xx status
  NetworkError,  ///< no answer: refused, name lookup, TLS or certificate failure, timeout, cancel
  HttpError,     ///< the server answered with any other status (3xx included, as redirects are not followed)
};

/// Why a NetworkError happened, as far as it matters to a caller deciding
/// whether another try could help.
enum class HttpFailure {
  None,         ///< not a NetworkError
  Transient,    ///< refused, reset, name lookup, timeout: another try may succeed
  Certificate,  ///< the certificate or the host name did not verify
  TooLarge,     ///< the answer was larger than HttpRequestOptions::maxBodyBytes
  Refused,      ///< the address was not an https:// one (or not a usable URL)
  Cancelled,    ///< Cancel() or the handle was dropped
};

/// Whether another try of the same request could end differently.
inline bool IsRetryable(HttpFailure failure) { return failure == HttpFailure::Transient; }

/// Per-request settings.
struct HttpRequestOptions {
  /// PEM file of the CA certificates to trust instead of the system's; empty
  /// for the system's. Used for a local test CA.
  std::string caFile;
  /// Limit for setting up the connection, TLS included (milliseconds; 0 = none).
  int connectTimeoutMs = 10000;
  /// Limit for the whole transfer (milliseconds; 0 = none).
  int totalTimeoutMs = 30000;
  /// Largest answer body accepted (bytes); a larger one ends the transfer
  /// with HttpFailure::TooLarge as soon as its size is known or exceeded.
  size_t maxBodyBytes = 64u << 20;
};

/// What a request gave.
struct HttpResult {
  HttpOutcome outcome = HttpOutcome::NetworkError;
  /// The kind of a NetworkError; None otherwise.
  HttpFailure failure = HttpFailure::Transient;
  /// HTTP status of the answer; 0 when there was none.
  long statusCode = 0;
  /// The answer's body (also for an HttpError).
  std::string body;
  /// Why it failed, for the log: the transfer's error text for a NetworkError,
  /// the status line (e.g. "HTTP/1.1 404 Not Found") for an HttpError; empty when Ok.
  std::string error;
};

/// Sends a GET for `url` and waits for the outcome. Safe to call from any thread.
HttpResult HttpGet(const std::string& url, const HttpRequestOptions& options = {});

/// A GET running on a worker thread; poll isDone() (e.g. once a frame) and
/// read result() once it is done. Destroying or reassigning a running handle
/// cancels the transfer and waits for the worker, which takes milliseconds.
/// Not shared between threads: poll and destroy it on the thread that made it.
class HttpRequestHandle {
 public:
  /// An empty handle: done, with a default (NetworkError) result.
  HttpRequestHandle();
  ~HttpRequestHandle();
  HttpRequestHandle(HttpRequestHandle&& other) noexcept;
  HttpRequestHandle& operator=(HttpRequestHandle&& other) noexcept;
  HttpRequestHandle(const HttpRequestHandle&) = delete;
  HttpRequestHandle& operator=(const HttpRequestHandle&) = delete;

  /// Whether the transfer has ended (successfully or not).
  bool isDone() const;
  /// The result; only meaningful once isDone() (before that, a default result).
  const HttpResult& result() const;
  /// Blocks until the transfer has ended; returns result().
  const HttpResult& Wait();
  /// Asks the transfer to stop; it then ends with a NetworkError "cancelled".
  void Cancel();

 private:
  struct State;
  friend HttpRequestHandle HttpGetAsync(std::string url, HttpRequestOptions options);
  explicit HttpRequestHandle(std::shared_ptr<State> state);
  void Release();

  std::shared_ptr<State> state_;
};

/// Starts a GET for `url` on a worker thread.
HttpRequestHandle HttpGetAsync(std::string url, HttpRequestOptions options = {});

}  // namespace rj
