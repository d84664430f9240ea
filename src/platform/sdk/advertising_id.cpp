/*
 * Answers identifier requests from a queue that is emptied by the engine's frame loop. A request
 * stores its frame number and the refusal setting of that moment, and PreUpdate runs the callback
 * on a later frame. The identifier is looked up only when an answer or a direct call needs it,
 * then cached together with its data folder and backed by a file there. State is registered with
 * the engine for exactly the life of the owning object.
 */
#include "platform/sdk/advertising_id.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <utility>
#include <vector>

#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/process_state.h"
#include "platform/engine/time.h"

namespace rj {
namespace {

std::string RandomUuid() {
  // An installation identity, not game randomness: it must differ between
  // installations, so it does not come from the seeded game random source.
  std::random_device device;
  // Two 32-bit draws from the device fill the 64-bit seed.
  std::mt19937_64 generator((static_cast<std::uint64_t>(device()) << 32) ^ device());
  std::uint64_t high = generator();
  std::uint64_t low = generator();
  // Bits 12 to 15 become 4, so the third group prints as 4xxx. The next line forces the top two
  // bits of the low half to 10, so the fourth group starts with 8, 9, a or b.
  high = (high & ~0xF000ull) | 0x4000ull;                            // version 4
  low = (low & ~(0xC000ull << 48)) | (0x8000ull << 48);              // RFC 4122 variant
  // Room for 32 hex digits, 4 hyphens and the terminating zero.
  char text[37];
  std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx",
                static_cast<unsigned>(high >> 32), static_cast<unsigned>((high >> 16) & 0xFFFF),
                static_cast<unsigned>(high & 0xFFFF), static_cast<unsigned>(low >> 48),
                static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
  return text;
}

bool LooksLikeIdentifier(const std::string& text) {
  if (text.empty() || text.size() > 128) return false;
  for (char c : text) {
    // The cast keeps bytes above 127 from counting as negative where char is signed. A space or
    // control character, even a trailing carriage return, rejects the whole text.
    if (static_cast<unsigned char>(c) <= ' ') return false;
  }
  return true;
}

}  // namespace

struct DesktopAdvertisingId::State : EngineSystem {
  struct Pending {
    AdvertisingIdCallback callback;
    int requestFrame;
    bool refused;
    std::string error;
  };

  std::vector<Pending> pending;
  std::optional<std::string> identifier;
  std::string identifierFolder;  // the data folder `identifier` belongs to
  bool refuse = false;
  std::string refuseError = kRefusedError;
  bool trackingEnabled = true;

  void PreUpdate() override {
    if (pending.empty()) return;
    // Take the due answers out first: a callback may make a new request.
    std::vector<Pending> due;
    const int frame = Time::frameCount();
    for (auto it = pending.begin(); it != pending.end();) {
      // A request made on frame 10 is answered on frame 11 at the earliest, even if it was queued
      // before this update ran on frame 10.
      if (it->requestFrame < frame) {
        due.push_back(std::move(*it));
        it = pending.erase(it);
      } else {
        ++it;
      }
    }
    for (Pending& answer : due) {
      if (answer.refused) {
        answer.callback(std::nullopt, false, answer.error);
      } else {
        // The tracking flag is read now, so a change made after the request still counts, unlike a
        // change to the refusal setting.
        answer.callback(Identifier(), trackingEnabled, "");
      }
    }
  }

  // Waiting callbacks are dropped without being called; the cached identifier and the switches
  // stay.
  void OnEngineReset() override { pending.clear(); }

  std::string Identifier() {
    const std::string& folder = Application::persistentDataPath();
    // The cache holds only for the folder it was filled for; a changed data folder leads to a new
    // lookup.
    if (identifier && identifierFolder == folder) return *identifier;
    identifierFolder = folder;
    if (folder.empty()) {
      identifier = RandomUuid();
      return *identifier;
    }
    const std::filesystem::path path = std::filesystem::path(folder) / kFileName;
    std::string stored;
    {
      // The inner scope closes this reader before the same path is opened for writing below.
      std::ifstream in(path);
      if (in) std::getline(in, stored);
    }
    if (LooksLikeIdentifier(stored)) {
      identifier = stored;
      return *identifier;
    }
    identifier = RandomUuid();
    std::error_code error;
    // The error_code form does not throw. If the folder cannot be made, opening the file fails and
    // the check on the stream reports it.
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::trunc);
    out << *identifier << '\n';
    if (!out) {
      Log::Warning("Advertising identifier could not be written to " + path.string() +
                   "; it lasts for this run only.");
    }
    return *identifier;
  }
};

DesktopAdvertisingId::DesktopAdvertisingId() : state_(std::make_unique<State>()) {
  Engine::Instance().AddSystem(state_.get());
}

// Runs before state_ is destroyed, so the engine lets go of the pointer while it is still valid.
DesktopAdvertisingId::~DesktopAdvertisingId() { Engine::Instance().RemoveSystem(state_.get()); }

bool DesktopAdvertisingId::RequestAdvertisingIdentifierAsync(AdvertisingIdCallback callback) {
  // Without a callback nothing is queued; the result only tells whether a request would be
  // accepted.
  if (!callback) return !state_->refuse;
  state_->pending.push_back(
      State::Pending{std::move(callback), Time::frameCount(), state_->refuse, state_->refuseError});
  return !state_->refuse;
}

void DesktopAdvertisingId::SetRefuse(bool refuse, std::string error) {
  state_->refuse = refuse;
  state_->refuseError = std::move(error);
}

void DesktopAdvertisingId::SetTrackingEnabled(bool enabled) { state_->trackingEnabled = enabled; }

std::string DesktopAdvertisingId::Identifier() { return state_->Identifier(); }

int DesktopAdvertisingId::pendingCount() const { return static_cast<int>(state_->pending.size()); }

namespace {

std::unique_ptr<AdvertisingIdService>& Installed() {
  // Left allocated on purpose of lifetime: the desktop service's destructor calls into the engine
  // and so does not run during static teardown.
  static auto* service = new std::unique_ptr<AdvertisingIdService>();
  return *service;
}

}  // namespace

AdvertisingIdService& AdvertisingId() {
  std::unique_ptr<AdvertisingIdService>& service = Installed();
  if (!service) service = std::make_unique<DesktopAdvertisingId>();
  return *service;
}

void SetAdvertisingIdService(std::unique_ptr<AdvertisingIdService> service) {
  Installed() = service ? std::move(service) : std::make_unique<DesktopAdvertisingId>();
}

namespace {
// A fresh process has no service installed until the first use.
[[maybe_unused]] const bool kResetRegistered = RegisterProcessReset([] { Installed().reset(); });
}  // namespace

}  // namespace rj
