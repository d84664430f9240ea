#pragma once
// HTTP fetch with retries for the configuration requests: up to
// TRIES_BEFORE_ABORTING transfers within one total deadline, retrying only
// network failures that another try could mend (not a certificate or host
// name that did not verify, an answer over the size limit, or an address that
// is not https://).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/net/http_client.h"

namespace KRSDK {

class Fetcher : public rj::Component {
 public:
  /// What a fetch gave its deliverer.
  struct Response {
    /// -1 when the server answered without an HTTP error; the HTTP status when
    /// it answered with one; 0 when every try failed at the network level.
    int32_t errorCode;
    /// The body on success; "<error text> (<body>)" on an HTTP error;
    /// "NETWORK_ERROR" after network failures.
    std::string message;

    Response(int32_t errorCode, std::string errorMessage)
        : errorCode(errorCode), message(std::move(errorMessage)) {}
    explicit Response(std::string message) : errorCode(-1), message(std::move(message)) {}
  };
  /// Receives the one Response of a fetch.
  using HTTPResponseDeliverer = std::function<void(const Response&)>;

  /// Name of the scene object that carries the single Fetcher.
  static constexpr std::string_view OBJECT_NAME = "KRSDK SYSTEM OBJECT Fetcher";
  static constexpr std::string_view NETWORK_ERROR = "NETWORK_ERROR";

  /// Logs the URL, then fetches it on the calling thread, blocking until the
  /// transfer is answered or every try has failed, and calls `deliverer` once.
  /// An exception from a transfer or from `deliverer` passes on to the caller.
  static void BlockingFetch(const std::string& url, const HTTPResponseDeliverer& deliverer);
  /// The same tries and responses, run as a routine on the Fetcher instance
  /// across frames; `deliverer` is called on the main thread when it ends.
  static void Fetch(const std::string& url, HTTPResponseDeliverer deliverer);
  /// The single Fetcher, created on a kept-across-loads object if there is none.
  /// Owned by its scene object.
  static Fetcher* SpawnInstanceIfNeeded();

  /// Certificate bundle, answer size limit and time limits of every later try
  /// (each try gets its limits, cut to what is left of the deadline).
  static void SetRequestOptions(rj::HttpRequestOptions options);
  static const rj::HttpRequestOptions& requestOptions();
  /// Total time one fetch may take across all its tries (milliseconds, > 0).
  static void SetDeadlineMs(int deadlineMs);
  static int deadlineMs();

  /// Answers a request in place of the network (e.g. a tuning answer read from
  /// a local file); it gets the full URL and returns what a transfer would.
  using Transport = std::function<rj::HttpResult(const std::string& url)>;
  /// Every later fetch goes through `transport`; an empty one restores the network.
  static void SetTransport(Transport transport);
  /// Sees the outcome of every transfer (each try), e.g. to record a session's answers.
  using TransferObserver = std::function<void(const std::string& url, const rj::HttpResult& result)>;
  static void SetTransferObserver(TransferObserver observer);

 private:
  static Response ToResponse(const rj::HttpResult& result);
  /// Logs a try's network failure; true when another try may help.
  static bool ShouldRetry(const rj::HttpResult& result, int attempt);
  rj::Routine FetchRoutine(std::string url, HTTPResponseDeliverer deliverer);
};

}  // namespace KRSDK
