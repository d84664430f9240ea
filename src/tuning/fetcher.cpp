#include "tuning/fetcher.h"

#include <utility>

#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/object_functions.h"
#include "platform/text/format.h"
#include "tuning/constants.h"
#include "tuning/settings.h"

namespace KRSDK {
namespace {

rj::HttpRequestOptions& Options() {
  static rj::HttpRequestOptions options = [] {
    rj::HttpRequestOptions defaults;
    defaults.connectTimeoutMs = Settings::kDefaultConnectTimeoutMs;
    defaults.totalTimeoutMs = Settings::kDefaultTotalTimeoutMs;
    return defaults;
  }();
  return options;
}

Fetcher::Transport& LocalTransport() {
  static Fetcher::Transport transport;
  return transport;
}

Fetcher::TransferObserver& Observer() {
  static Fetcher::TransferObserver observer;
  return observer;
}

rj::HttpResult Get(const std::string& url) {
  const Fetcher::Transport& local = LocalTransport();
  rj::HttpResult result = local ? local(url) : rj::HttpGet(url, Options());
  if (const Fetcher::TransferObserver& observe = Observer()) observe(url, result);
  return result;
}

rj::Handle<Fetcher>& Instance() {
  static rj::Handle<Fetcher> instance;
  return instance;
}

}  // namespace

void Fetcher::SetRequestOptions(rj::HttpRequestOptions options) { Options() = std::move(options); }

const rj::HttpRequestOptions& Fetcher::requestOptions() { return Options(); }

void Fetcher::SetTransport(Transport transport) { LocalTransport() = std::move(transport); }

void Fetcher::SetTransferObserver(TransferObserver observer) { Observer() = std::move(observer); }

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
  for (int attempt = 0; attempt < Constants::TRIES_BEFORE_ABORTING; ++attempt) {
    const rj::HttpResult result = Get(url);
    if (result.outcome == rj::HttpOutcome::NetworkError) continue;
    deliverer(ToResponse(result));
    return;
  }
  deliverer(Response(0, std::string(NETWORK_ERROR)));
}

void Fetcher::Fetch(const std::string& url, HTTPResponseDeliverer deliverer) {
  rj::Log::Info("URL FETCH : " + url);
  Fetcher* fetcher = SpawnInstanceIfNeeded();
  fetcher->StartCoroutine(fetcher->FetchRoutine(url, std::move(deliverer)));
}

rj::Routine Fetcher::FetchRoutine(std::string url, HTTPResponseDeliverer deliverer) {
  if (LocalTransport()) {
    deliverer(ToResponse(Get(url)));
    co_return;
  }
  for (int attempt = 0; attempt < Constants::TRIES_BEFORE_ABORTING; ++attempt) {
    rj::HttpRequestHandle request = rj::HttpGetAsync(url, Options());
    co_await rj::WaitUntil{[&request] { return request.isDone(); }};
    if (request.result().outcome == rj::HttpOutcome::NetworkError) continue;
    deliverer(ToResponse(request.result()));
    co_return;
  }
  deliverer(Response(0, std::string(NETWORK_ERROR)));
}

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
