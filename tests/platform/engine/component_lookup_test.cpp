// Component lookups by type: the remembered casts behind GetComponent and
// FindObjectsOfType give what dynamic_cast gives, for every dynamic type,
// including components whose interfaces sit at an offset from the component.

#include "engine_fixture.h"
#include "platform/engine/component_cast.h"

namespace rj::test {
namespace {

using ComponentLookup = EngineTest;

struct Clickable {
  virtual ~Clickable() = default;
  virtual int Clicks() const = 0;
};
struct Named {
  virtual ~Named() = default;
  std::string label = "named";
};

class Plain : public Component {};
class Base : public Component {
 public:
  int base = 1;
};
class Derived : public Base {
 public:
  int derived = 2;
};
// The interfaces come before Component: the cast from Component moves the pointer both ways.
class Both : public Named, public Clickable, public Component {
 public:
  int Clicks() const override { return 3; }
};
class DerivedClickable : public Derived, public Clickable {
 public:
  int Clicks() const override { return 4; }
};

template <class T>
void ExpectSameAsDynamicCast(Component* c) {
  // Twice: the first cast fills the table, the second reads it.
  for (int pass = 0; pass < 2; ++pass) EXPECT_EQ(ComponentCast<T>(c), dynamic_cast<T*>(c)) << typeid(T).name();
}

TEST_F(ComponentLookup, RememberedCastsMatchDynamicCastForEveryPair) {
  GameObject& o = GameObject::Create("o");
  std::vector<Component*> all = {&o.AddComponent<Plain>(), &o.AddComponent<Base>(), &o.AddComponent<Derived>(),
                                 &o.AddComponent<Both>(), &o.AddComponent<DerivedClickable>()};
  GameObject& other = GameObject::Create("other");
  all.push_back(&other.AddComponent<Both>());  // the same dynamic type on another object
  all.push_back(&other.AddComponent<DerivedClickable>());
  for (Component* c : all) {
    ExpectSameAsDynamicCast<Plain>(c);
    ExpectSameAsDynamicCast<Base>(c);
    ExpectSameAsDynamicCast<Derived>(c);
    ExpectSameAsDynamicCast<Both>(c);
    ExpectSameAsDynamicCast<Clickable>(c);
    ExpectSameAsDynamicCast<Named>(c);
    ExpectSameAsDynamicCast<DerivedClickable>(c);
  }
  EXPECT_EQ(ComponentCast<Clickable>(all[3])->Clicks(), 3);
  EXPECT_EQ(ComponentCast<Named>(all[5])->label, "named");
  EXPECT_EQ(ComponentCast<Clickable>(all[6])->Clicks(), 4);
  EXPECT_EQ(ComponentCast<Clickable>(static_cast<Component*>(nullptr)), nullptr);
}

TEST_F(ComponentLookup, SearchesFindInterfacesAndBasesInOrder) {
  GameObject& o = GameObject::Create("o");
  Base& base = o.AddComponent<Base>();
  DerivedClickable& dc = o.AddComponent<DerivedClickable>();
  Both& both = o.AddComponent<Both>();
  EXPECT_EQ(o.GetComponent<Derived>(), &dc);
  EXPECT_EQ(o.GetComponent<Clickable>(), static_cast<Clickable*>(&dc));
  EXPECT_EQ(o.GetComponents<Base>(), (std::vector<Base*>{&base, &dc}));
  EXPECT_EQ(o.GetComponents<Clickable>(), (std::vector<Clickable*>{&dc, &both}));
  EXPECT_EQ(o.GetComponent<Plain>(), nullptr);
  EXPECT_EQ(FindObjectsOfType<Named>(), (std::vector<Named*>{&both}));
  o.SetActive(false);
  EXPECT_TRUE(FindObjectsOfType<Clickable>().empty());
  EXPECT_EQ(FindObjectsOfType<Clickable>(true).size(), 2u);
}

}  // namespace
}  // namespace rj::test
