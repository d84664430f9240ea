// Multicast events: order, and changes to the listener list while raising.

#include "platform/engine/event.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace rj
