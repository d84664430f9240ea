/*
 * Fetches a URL with a limited number of tries inside one total deadline and hands the outcome to
 * the caller's deliverer. BlockingFetch and FetchRoutine run the same loop: TryOptions trims the
 * limits, a transfer runs and is shown to the observer, ShouldRetry judges network failures, and
 * ToResponse converts any other result. The first holds the calling thread, while the second waits
 * as a coroutine on the single Fetcher component. Request options, deadline, transport and
 * observer are process-wide and unlocked. A changed option or transport already affects the next
 * try of a running fetch, but a changed deadline only affects later fetches.
 */
#include "tuning/fetcher.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/object_functions.h"
#include "platform/engine/process_state.h"
#include "platform/text/format.h"
#include "tuning/constants.h"
#include "tuning/settings.h"

namespace KRSDK {
namespace {

// Serves both the first use and the process reset, so the two start from the same limits.
rj::HttpRequestOptions DefaultOptions() {
  rj::HttpRequestOptions defaults;
  defaults.connectTimeoutMs = Settings::kDefaultConnectTimeoutMs;
  defaults.totalTimeoutMs = Settings::kDefaultTotalTimeoutMs;
  defaults.maxBodyBytes = Settings::kDefaultMaxAnswerBytes;
  return defaults;
}

rj::HttpRequestOptions& Options() {
  static rj::HttpRequestOptions options = DefaultOptions();
  return options;
}

int& DeadlineMs() {
  static int deadlineMs = Settings::kDefaultFetchDeadlineMs;
  return deadlineMs;
}

using Clock = std::chrono::steady_clock;

// The options of the next try: the configured limits cut to what is left of
// the deadline; nullopt when nothing (not even a millisecond) is left.
std::optional<rj::HttpRequestOptions> TryOptions(Clock::time_point deadline) {
  // The cast drops fractions, so 0.9 ms left counts as 0 and ends the fetch. The clock is steady,
  // so changes to the system time do not move the deadline.
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  if (left < 1) return std::nullopt;
  rj::HttpRequestOptions options = Options();
  // Capped at 1073741824 before narrowing, so the count fits an int.
  const int leftMs = static_cast<int>(std::min<long long>(left, 1 << 30));
  // 0 means "no limit" to the client, so a limit is always set here.
  options.totalTimeoutMs = options.totalTimeoutMs > 0 ? std::min(options.totalTimeoutMs, leftMs) : leftMs;
  // Same rule as the total limit. With 300 ms left, a configured 1000 becomes 300; with 2500 left
  // it stays 1000, and a configured 0 becomes 2500.
  options.connectTimeoutMs =
      options.connectTimeoutMs > 0 ? std::min(options.connectTimeoutMs, leftMs) : leftMs;
  return options;
}

// The loops pass their zero-based index, which at that point equals the number of tries already
// made.
void LogDeadlinePassed(int attempts) {
  rj::Log::Warning(rj::Format(
      "Configuration fetch: gave up after {0} of {1} tries, its deadline of {2} ms has passed",
      attempts, Constants::TRIES_BEFORE_ABORTING, DeadlineMs()));
}

Fetcher::Transport& LocalTransport() {
  static Fetcher::Transport transport;
  return transport;
}

Fetcher::TransferObserver& Observer() {
  static Fetcher::TransferObserver observer;
  return observer;
}

// The constant exists so that the registration runs during static initialisation. Any further
// process-wide setting in this file needs its own line in the lambda, or it would survive a reset.
[[maybe_unused]] const bool kResetRegistered = rj::RegisterProcessReset([] {
  Options() = DefaultOptions();
  DeadlineMs() = Settings::kDefaultFetchDeadlineMs;
  LocalTransport() = nullptr;
  Observer() = nullptr;
});

void Observe(const std::string& url, const rj::HttpResult& result) {
  // An empty observer is skipped, since calling an empty std::function throws.
  if (const Fetcher::TransferObserver& observe = Observer()) observe(url, result);
}

// One try: the local transport when one is set, else the network.
rj::HttpResult Transfer(const std::string& url, const rj::HttpRequestOptions& options) {
  const Fetcher::Transport& local = LocalTransport();
  // A local transport receives only the URL, so the time and size limits do not reach it.
  rj::HttpResult result = local ? local(url) : rj::HttpGet(url, options);
  Observe(url, result);
  return result;
}

rj::Handle<Fetcher>& Instance() {
  static rj::Handle<Fetcher> instance;
  return instance;
}

}  // namespace

// Replaces the whole set, not single fields; to change one limit, start from a copy of
// requestOptions().
void Fetcher::SetRequestOptions(rj::HttpRequestOptions options) { Options() = std::move(options); }

const rj::HttpRequestOptions& Fetcher::requestOptions() { return Options(); }

void Fetcher::SetDeadlineMs(int deadlineMs) {
  // Zero or a negative number selects the default instead of a deadline that has already passed.
  DeadlineMs() = deadlineMs > 0 ? deadlineMs : Settings::kDefaultFetchDeadlineMs;
}

int Fetcher::deadlineMs() { return DeadlineMs(); }

void Fetcher::SetTransport(Transport transport) { LocalTransport() = std::move(transport); }

void Fetcher::SetTransferObserver(TransferObserver observer) { Observer() = std::move(observer); }

// Called only for results whose outcome is NetworkError. It does not look at the try limit: after
// the last try it still returns true, and the caller's loop condition ends the fetch.
bool Fetcher::ShouldRetry(const rj::HttpResult& result, int attempt) {
  switch (result.failure) {
    case rj::HttpFailure::Certificate:
      rj::Log::Error("Configuration fetch: the server's certificate or host name did not verify (" +
                     result.error + "); not retried");
      return false;
    case rj::HttpFailure::TooLarge:
      rj::Log::Error("Configuration fetch: " + result.error + "; not retried");
      return false;
    case rj::HttpFailure::Refused:
      rj::Log::Error("Configuration fetch: " + result.error);
      return false;
    // Ends the fetch without a log line; the deliverer still receives the network error response.
    case rj::HttpFailure::Cancelled:
      return false;
    // A network error that names no cause is treated like a transient one and tried again.
    case rj::HttpFailure::None:
    case rj::HttpFailure::Transient:
      break;
  }
  rj::Log::Warning(rj::Format("Configuration fetch: try {0} of {1} failed: {2}", attempt + 1,
                              Constants::TRIES_BEFORE_ABORTING, result.error));
  return true;
}

// Expects a result that is not a NetworkError, since anything but HttpError is taken as success. A
// 404 with error text "Not Found" and body "x" becomes code 404 and "Not Found (x)".
Fetcher::Response Fetcher::ToResponse(const rj::HttpResult& result) {
  if (result.outcome == rj::HttpOutcome::HttpError) {
    return Response(static_cast<int32_t>(result.statusCode),
                    rj::Format("{0} ({1})", result.error, result.body));
  }
  return Response(result.body);
}

void Fetcher::BlockingFetch(const std::string& url, const HTTPResponseDeliverer& deliverer) {
  rj::Log::Info("URL FETCH : " + url);
  SpawnInstanceIfNeeded();
  // Set once, before the loop, so that all tries share it: if the first try uses 7000 of 10000 ms,
  // the second gets at most 3000.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(DeadlineMs());
  for (int attempt = 0; attempt < Constants::TRIES_BEFORE_ABORTING; ++attempt) {
    const std::optional<rj::HttpRequestOptions> options = TryOptions(deadline);
    if (!options) {
      LogDeadlinePassed(attempt);
      break;
    }
    const rj::HttpResult result = Transfer(url, *options);
    // Only network failures are retried; an HTTP error such as 500 is an answer and is delivered
    // at once.
    if (result.outcome == rj::HttpOutcome::NetworkError) {
      if (!ShouldRetry(result, attempt)) break;
      continue;
    }
    deliverer(ToResponse(result));
    return;
  }
  // Reached when the tries or the time run out, or when ShouldRetry declines, so the deliverer is
  // called in these cases too.
  deliverer(Response(0, std::string(NETWORK_ERROR)));
}

void Fetcher::Fetch(const std::string& url, HTTPResponseDeliverer deliverer) {
  rj::Log::Info("URL FETCH : " + url);
  Fetcher* fetcher = SpawnInstanceIfNeeded();
  fetcher->StartCoroutine(fetcher->FetchRoutine(url, std::move(deliverer)));
}

// Takes its arguments by value because the coroutine outlives the call to Fetch, and references to
// the caller's objects could dangle after a suspension.
rj::Routine Fetcher::FetchRoutine(std::string url, HTTPResponseDeliverer deliverer) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(DeadlineMs());
  for (int attempt = 0; attempt < Constants::TRIES_BEFORE_ABORTING; ++attempt) {
    const std::optional<rj::HttpRequestOptions> options = TryOptions(deadline);
    if (!options) {
      LogDeadlinePassed(attempt);
      break;
    }
    rj::HttpResult result;
    // Looked up again for each try; a local transport answers at once, without suspending the
    // routine.
    if (LocalTransport()) {
      result = Transfer(url, *options);
    } else {
      rj::HttpRequestHandle request = rj::HttpGetAsync(url, *options);
      // Capturing by reference works because the request lives in the coroutine frame, which
      // persists while the routine waits.
      co_await rj::WaitUntil{[&request] { return request.isDone(); }};
      result = request.result();
      // Transfer is bypassed on this path, so the observer has to be told here.
      Observe(url, result);
    }
    if (result.outcome == rj::HttpOutcome::NetworkError) {
      if (!ShouldRetry(result, attempt)) break;
      continue;
    }
    deliverer(ToResponse(result));
    co_return;
  }
  deliverer(Response(0, std::string(NETWORK_ERROR)));
}

// Tries the remembered handle first, then a Fetcher already in the scene, and creates one only
// when both come up empty. This order keeps a second instance from being made.
Fetcher* Fetcher::SpawnInstanceIfNeeded() {
  rj::Handle<Fetcher>& instance = Instance();
  if (Fetcher* existing = instance.Get()) return existing;
  if (Fetcher* found = rj::FindObjectOfType<Fetcher>(true)) {
    instance = rj::Handle<Fetcher>(found);
    return found;
  }
  rj::GameObject& holder = rj::GameObject::Create(std::string(OBJECT_NAME));
  // The runtime has no editor hierarchy or scene saving, so "hidden, never
  // saved" needs nothing more than keeping the object out of scene loads.
  if (rj::Application::isPlaying()) rj::DontDestroyOnLoad(holder);
  Fetcher& fetcher = holder.AddComponent<Fetcher>();
  instance = rj::Handle<Fetcher>(&fetcher);
  return &fetcher;
}

}  // namespace KRSDK
