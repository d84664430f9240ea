// Multicast events: order, and changes to the listener list while raising.

#include "platform/engine/event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rj {
namespace {

TEST(EventTest, ListenersChangingTheListDuringInvoke) {
  Event<int> e;
  std::vector<std::string> calls;
  int second = 0;
  int first = 0;
  first = e.Subscribe([&](int v) {
    calls.push_back("first " + std::to_string(v));
    e.Unsubscribe(first);   // itself
    e.Unsubscribe(second);  // one not yet called: skipped in this round
    e.Subscribe([&](int w) { calls.push_back("late " + std::to_string(w)); });
  });
  second = e.Subscribe([&](int v) { calls.push_back("second " + std::to_string(v)); });
  e.Subscribe([&](int v) { calls.push_back("third " + std::to_string(v)); });
  e.Invoke(1);
  e.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "third 1", "third 2", "late 2"}));
  EXPECT_EQ(e.count(), 2u);
}

TEST(EventTest, ScopedConnectionsEndWithScopeAndMayOutliveTheEvent) {
  int hits = 0;
  ScopedConnection outlived;
  {
    Event<> e;
    {
      ScopedConnection c = e.SubscribeScoped([&] { ++hits; });
      e.Invoke();
    }
    e.Invoke();
    outlived = e.SubscribeScoped([&] { ++hits; });
    EXPECT_TRUE(outlived.connected());
  }
  EXPECT_FALSE(outlived.connected());
  outlived.Disconnect();  // the event is gone: harmless
  EXPECT_EQ(hits, 1);
}

TEST(EventTest, ListenerMayDestroyTheEventsOwner) {
  struct Owner {
    Event<> changed;
  };
  auto* owner = new Owner;
  int after = 0;
  owner->changed.Subscribe([&] { delete owner; });
  owner->changed.Subscribe([&] { ++after; });
  owner->changed.Invoke();
  EXPECT_EQ(after, 1) << "the snapshot keeps the list alive for the rest of the round";
}

// Removed listeners hand their entries on to later ones: what a listener
// captured goes when it is removed, and a later one keeps nothing of it.
TEST(EventTest, ARemovedListenerReleasesItsCapturesAndLeavesNothingToTheNext) {
  Event<int> event;
  std::vector<std::string> calls;
  auto captured = std::make_shared<int>(0);
  const int first = event.Subscribe([captured, &calls](int v) { calls.push_back("first " + std::to_string(v)); });
  {
    ScopedConnection scoped = event.SubscribeScoped([captured, &calls](int) { calls.push_back("scoped"); });
    event.Invoke(1);
  }
  event.Unsubscribe(first);
  EXPECT_EQ(captured.use_count(), 1) << "both removed listeners are let go of";

  const int next = event.Subscribe([&calls](int v) { calls.push_back("next " + std::to_string(v)); });
  EXPECT_NE(next, first);
  event.Invoke(2);
  event.Unsubscribe(first);  // the old id no longer names anything
  event.Invoke(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "scoped", "next 2", "next 3"}));
  EXPECT_EQ(event.count(), 1u);
}

}  // namespace
}  // namespace rj
