#pragma once
// Event<Args...>: a multicast callback list. Invoke calls the listeners that
// were subscribed when it began, in subscription order, skipping any that were
// unsubscribed meanwhile; listeners may subscribe or unsubscribe (themselves or
// others) while the event is being raised.

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace rj {

namespace detail {
/// Type-erased part of an event that a ScopedConnection can reach.
class EventBase {
 public:
  virtual ~EventBase() = default;
  virtual void Unsubscribe(int id) = 0;
};
}  // namespace detail

/// Unsubscribes its listener when destroyed or Disconnect()ed. Safe to outlive the event.
class ScopedConnection {
 public:
  ScopedConnection() = default;
  ScopedConnection(std::weak_ptr<detail::EventBase> event, int id) : event_(std::move(event)), id_(id) {}
  ScopedConnection(ScopedConnection&& o) noexcept : event_(std::move(o.event_)), id_(o.id_) { o.id_ = 0; }
  ScopedConnection& operator=(ScopedConnection&& o) noexcept {
    if (this != &o) {
      Disconnect();
      event_ = std::move(o.event_);
      id_ = o.id_;
      o.id_ = 0;
    }
    return *this;
  }
  ScopedConnection(const ScopedConnection&) = delete;
  ScopedConnection& operator=(const ScopedConnection&) = delete;
  ~ScopedConnection() { Disconnect(); }

  void Disconnect() {
    if (id_ != 0) {
      if (auto e = event_.lock()) e->Unsubscribe(id_);
      id_ = 0;
    }
  }
  /// Forgets the listener without unsubscribing it.
  void Release() { id_ = 0; }
  bool connected() const { return id_ != 0 && !event_.expired(); }

 private:
  std::weak_ptr<detail::EventBase> event_;
  int id_ = 0;
};

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  Event() : impl_(std::make_shared<Impl>()) {}
  /// Copies the live listeners (new ids are not shared with the original).
  Event(const Event& o) : impl_(std::make_shared<Impl>()) { CopyFrom(o); }
  Event& operator=(const Event& o) {
    if (this != &o) {
      impl_ = std::make_shared<Impl>();
      CopyFrom(o);
    }
    return *this;
  }
  Event(Event&&) noexcept = default;
  Event& operator=(Event&&) noexcept = default;

  /// Adds a listener; returns its id (> 0) for Unsubscribe.
  int Subscribe(Listener fn) {
    Ensure();
    const int id = impl_->nextId++;
    std::unique_ptr<Entry> entry;
    if (impl_->spare.empty()) {
      entry = std::make_unique<Entry>(Entry{id, std::move(fn), true});
    } else {
      entry = std::move(impl_->spare.back());
      impl_->spare.pop_back();
      *entry = Entry{id, std::move(fn), true};
    }
    impl_->entries.push_back(std::move(entry));
    // A new entry is made only while none is spare, so the spare list has room for all the
    // entries there are: listeners removed mid-game take no memory.
    impl_->spare.reserve(impl_->entries.capacity());
    return id;
  }
  /// Adds a listener that is removed when the returned connection goes away.
  [[nodiscard]] ScopedConnection SubscribeScoped(Listener fn) {
    const int id = Subscribe(std::move(fn));
    return ScopedConnection(std::weak_ptr<detail::EventBase>(impl_), id);
  }
  /// Removes the listener with this id; unknown ids are ignored.
  void Unsubscribe(int id) {
    if (impl_) impl_->Unsubscribe(id);
  }
  /// Removes every listener.
  void Clear() {
    if (!impl_) return;
    for (auto& e : impl_->entries) e->alive = false;
    impl_->Compact();
  }
  /// Number of live listeners.
  std::size_t count() const {
    std::size_t n = 0;
    if (impl_)
      for (auto& e : impl_->entries) n += e->alive ? 1 : 0;
    return n;
  }
  bool empty() const { return count() == 0; }

  /// Calls every listener subscribed before this call, in order.
  void Invoke(Args... args) const {
    if (!impl_) return;
    // Keep the list alive even if a listener destroys the object owning this event.
    std::shared_ptr<Impl> keep = impl_;
    const std::size_t n = keep->entries.size();
    ++keep->depth;
    for (std::size_t i = 0; i < n && i < keep->entries.size(); ++i) {
      // Entries are heap nodes, so a listener that subscribes more (growing the
      // vector) does not move the function that is running.
      Entry* e = keep->entries[i].get();
      if (e->alive) e->fn(args...);
    }
    if (--keep->depth == 0) keep->Compact();
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  struct Entry {
    int id;
    Listener fn;
    bool alive;
  };
  struct Impl : detail::EventBase {
    std::vector<std::unique_ptr<Entry>> entries;
    /// Entries of removed listeners, emptied, for later listeners to reuse: a
    /// listener added after others went (an object shown mid-game) allocates nothing.
    std::vector<std::unique_ptr<Entry>> spare;
    int nextId = 1;
    int depth = 0;
    void Unsubscribe(int id) override {
      for (auto& e : entries) {
        if (e->id == id) e->alive = false;
      }
      Compact();
    }
    void Compact() {
      // Entries are only erased when no Invoke is walking the list.
      if (depth > 0) return;
      const std::size_t firstSpare = spare.size();
      std::size_t live = 0;
      for (std::unique_ptr<Entry>& e : entries) {
        if (!e->alive) spare.push_back(std::move(e));
        else entries[live++] = std::move(e);
      }
      entries.resize(live);
      // The removed listeners' captures go now; their destructors may add or
      // remove listeners, so the lists are complete before.
      for (std::size_t i = firstSpare; i < spare.size(); ++i) {
        Listener dropped;
        dropped.swap(spare[i]->fn);
      }
    }
  };
  void Ensure() {
    if (!impl_) impl_ = std::make_shared<Impl>();
  }
  void CopyFrom(const Event& o) {
    if (!o.impl_) return;
    for (auto& e : o.impl_->entries)
      if (e->alive) Subscribe(e->fn);
  }

  std::shared_ptr<Impl> impl_;
};

}  // namespace rj
