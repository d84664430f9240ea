#pragma once
// Routines: functions that run across frames, written as C++20 coroutines.
//
//   Routine Blink() {
//     while (true) {
//       co_await WaitForSeconds{0.5f};   // scaled time
//       Toggle();
//       co_await NextFrame{};            // resume after the next frame's Update
//     }
//   }
//   ...
//   Coroutine c = StartCoroutine(Blink());   // runs synchronously to the first co_await
//   StopCoroutine(c);
//
// A Routine is only a suspended body until a component starts it; the
// component then owns the frame: it is freed when the routine finishes, is
// stopped, or the component's object is deactivated or destroyed. Waits:
//   NextFrame{} (or co_await nullptr)  after Update of the next frame
//   WaitForSeconds{t}                  first frame on which >= t scaled seconds have
//                                      passed, counted from the next frame's start time
//   WaitForSecondsRealtime{t}          after Update, once t unscaled seconds have passed
//                                      since the frame it was awaited in
//   WaitUntil{pred} / WaitWhile{pred}  pred is tested at the await (no suspension if
//                                      already satisfied), then after each Update
//   WaitForFixedUpdate{}               after the next fixed step's physics and contacts
//   WaitForEndOfFrame{}                after rendering of the current frame
//   another Routine                    starts it on the same component as a nested
//                                      routine and resumes when it finishes; stopping
//                                      the outer one stops the nested one
//   a Coroutine handle                 resumes when that coroutine is no longer running
//                                      (finished or stopped); no wait if it already isn't
// Lambdas that are coroutines must not capture by reference to temporaries; prefer
// member functions (they capture `this`, which lives as long as the routine).

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

namespace rj {

namespace detail {
struct CoroutineRecord;
struct CoroutineAccess;
}  // namespace detail

/// Resume in the next frame, after its Update calls.
struct NextFrame {};
/// Resume on the first frame on which `seconds` of scaled time have passed.
struct WaitForSeconds {
  float seconds;
  constexpr WaitForSeconds(float s) : seconds(s) {}
};
/// Resume after Update once `seconds` of real (unscaled) time have passed.
struct WaitForSecondsRealtime {
  float seconds;
  constexpr WaitForSecondsRealtime(float s) : seconds(s) {}
};
/// Resume after Update on the first frame on which `predicate` returns true.
struct WaitUntil {
  std::function<bool()> predicate;
  WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
};
/// Resume after Update on the first frame on which `predicate` returns false.
struct WaitWhile {
  std::function<bool()> predicate;
  WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
};
/// Resume after the next fixed step's physics and contact callbacks.
struct WaitForFixedUpdate {};
/// Resume after rendering, at the very end of the frame.
struct WaitForEndOfFrame {};

/// Handle of a started coroutine. Empty (false) when StartCoroutine refused to start.
class Coroutine {
 public:
  constexpr Coroutine() = default;
  /// True for a handle returned by a successful StartCoroutine, even after it finished.
  explicit operator bool() const { return generation_ != 0; }
  /// True while the coroutine is suspended or running (not finished, not stopped).
  bool running() const;
  bool operator==(const Coroutine&) const = default;

 private:
  friend struct detail::CoroutineAccess;
  constexpr Coroutine(std::uint32_t index, std::uint32_t generation) : index_(index), generation_(generation) {}
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

class Routine;

namespace detail {

enum class WaitKind : std::uint8_t {
  None,
  NextFrame,
  Seconds,
  SecondsRealtime,
  Until,
  While,
  FixedUpdate,
  EndOfFrame,
  Nested,
  Other
};

/// What a routine asked to wait for; filled by the awaitables below.
struct WaitRequest {
  WaitKind kind = WaitKind::None;
  double seconds = 0;
  std::function<bool()> predicate;
  Coroutine other;
  std::coroutine_handle<> nested;  // frame of a nested Routine (ownership passes on suspend)
};

/// Memory of routine frames. A frame that ends is kept for the next routine
/// whose frame has the same size, so a routine started again and again (a
/// camera shake at each landing) takes no new memory after its first run.
void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* frame, std::size_t size) noexcept;

/// Suspends `record` on `request`; returns false when the routine should continue at once.
bool SuspendRoutine(CoroutineRecord* record, WaitRequest& request);
/// Logs an exception that escaped a routine body; the routine then ends.
void ReportRoutineException();

/// Awaiter for every supported wait.
class RoutineAwaiter {
 public:
  explicit RoutineAwaiter(WaitRequest r) : request_(std::move(r)) {}
  bool await_ready() const noexcept { return false; }
  template <class P>
  bool await_suspend(std::coroutine_handle<P> h) {
    return SuspendRoutine(h.promise().record, request_);
  }
  void await_resume() const noexcept {}

 private:
  WaitRequest request_;
};

}  // namespace detail

/// Return type of a routine body. Move-only; owns the coroutine frame until a
/// component starts it (then the component's scheduler owns it).
class [[nodiscard]] Routine {
 public:
  struct promise_type {
    detail::CoroutineRecord* record = nullptr;

    static void* operator new(std::size_t size) { return detail::AllocateRoutineFrame(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { detail::FreeRoutineFrame(frame, size); }

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() { detail::ReportRoutineException(); }

    detail::RoutineAwaiter await_transform(NextFrame) { return Make(detail::WaitKind::NextFrame); }
    detail::RoutineAwaiter await_transform(std::nullptr_t) { return Make(detail::WaitKind::NextFrame); }
    detail::RoutineAwaiter await_transform(WaitForSeconds w) {
      auto a = detail::WaitRequest{detail::WaitKind::Seconds, w.seconds, {}, {}, {}};
      return detail::RoutineAwaiter(std::move(a));
    }
    detail::RoutineAwaiter await_transform(WaitForSecondsRealtime w) {
      auto a = detail::WaitRequest{detail::WaitKind::SecondsRealtime, w.seconds, {}, {}, {}};
      return detail::RoutineAwaiter(std::move(a));
    }
    detail::RoutineAwaiter await_transform(WaitUntil w) {
      return detail::RoutineAwaiter(detail::WaitRequest{detail::WaitKind::Until, 0, std::move(w.predicate), {}, {}});
    }
    detail::RoutineAwaiter await_transform(WaitWhile w) {
      return detail::RoutineAwaiter(detail::WaitRequest{detail::WaitKind::While, 0, std::move(w.predicate), {}, {}});
    }
    detail::RoutineAwaiter await_transform(WaitForFixedUpdate) { return Make(detail::WaitKind::FixedUpdate); }
    detail::RoutineAwaiter await_transform(WaitForEndOfFrame) { return Make(detail::WaitKind::EndOfFrame); }
    detail::RoutineAwaiter await_transform(Coroutine c) {
      return detail::RoutineAwaiter(detail::WaitRequest{detail::WaitKind::Other, 0, {}, c, {}});
    }
    detail::RoutineAwaiter await_transform(Routine&& nested);

   private:
    static detail::RoutineAwaiter Make(detail::WaitKind k) {
      return detail::RoutineAwaiter(detail::WaitRequest{k, 0, {}, {}, {}});
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }

  /// True when this holds a body that has not been started.
  explicit operator bool() const { return static_cast<bool>(h_); }
  /// Gives up ownership of the frame (the scheduler takes it).
  Handle Release() { return std::exchange(h_, {}); }

 private:
  explicit Routine(Handle h) : h_(h) {}
  Handle h_;
};

inline detail::RoutineAwaiter Routine::promise_type::await_transform(Routine&& nested) {
  detail::WaitRequest r{detail::WaitKind::Nested, 0, {}, {}, nested.Release()};
  return detail::RoutineAwaiter(std::move(r));
}

}  // namespace rj
