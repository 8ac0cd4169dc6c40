/*
 * Exercises component ownership, free notifications, properties found by name, and the definitions
 * a filer collects. One helper component logs its name as it dies, which exposes the order of
 * destruction; another keeps a reference and records the removal notices that concern it. The
 * tests free objects in a chosen order and then look at what the survivors know.
 */
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "platform/vcl/rtl/Component.h"
#include "platform/vcl/rtl/Filer.h"

namespace {

// While null, destructors log nothing. A test that sets it must reset it before its local vector
// goes away.
std::vector<std::u16string>* gFreed = nullptr;

class TLogged : public TComponent {
 public:
  TLogged(TComponent* owner, const String& name) : TComponent(owner) { SetName(name); }
  ~TLogged() override {
    // This body runs before the base destructor, so the name is still there, and an owner is
    // logged ahead of the components it frees.
    if (gFreed) gFreed->push_back(Name());
  }
};

class THolder : public TComponent {
 public:
  using TComponent::TComponent;
  TComponent* Held = nullptr;
  std::vector<TOperation> Seen;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    // Clearing Held makes this condition false for a repeated notice, so Seen gets one entry per
    // held component.
    if (AComponent == Held && Operation == opRemove) {
      Seen.push_back(Operation);
      Held = nullptr;
    }
  }
};

TEST(Component, OwnerFreesItsComponentsLastAddedFirst) {
  std::vector<std::u16string> freed;
  gFreed = &freed;
  auto* owner = new TLogged(nullptr, u"Owner");
  new TLogged(owner, u"A");
  new TLogged(owner, u"B");
  auto* c = new TLogged(owner, u"C");
  new TLogged(c, u"C1");
  // C1 belongs to c, so it is neither counted here nor found by the owner's FindComponent below,
  // which does not descend.
  EXPECT_EQ(owner->ComponentCount(), 3);
  EXPECT_EQ(owner->Components(1)->Name(), u"B");
  EXPECT_EQ(c->ComponentIndex(), 2);
  EXPECT_EQ(owner->FindComponent(u"b"), owner->Components(1));
  EXPECT_EQ(owner->FindComponent(u"C1"), nullptr);
  delete owner;
  gFreed = nullptr;
  // Owner logs itself and then frees C, the last added; C logs itself and frees C1 before B and A
  // follow.
  EXPECT_EQ(freed, (std::vector<std::u16string>{u"Owner", u"C", u"C1", u"B", u"A"}));
}

TEST(Component, FreedComponentLeavesItsOwner) {
  TComponent owner(nullptr);
  auto* a = new TComponent(&owner);
  auto* b = new TComponent(&owner);
  delete a;
  ASSERT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(owner.Components(0), b);
  EXPECT_EQ(b->Owner(), &owner);
}

TEST(Component, FreeNotificationHolderHearsRemoveAndDropsItsReference) {
  THolder holder(nullptr);
  auto* held = new TComponent(nullptr);
  holder.Held = held;
  held->FreeNotification(&holder);
  delete held;
  EXPECT_EQ(holder.Held, nullptr);
  EXPECT_EQ(holder.Seen, std::vector<TOperation>{opRemove});
}

TEST(Component, HolderFreedFirstLeavesNoDanglingLink) {
  // The holder lives in storage of the test's own, where a fresh component takes its place once
  // it is freed: a link left to the old address would reach the new one.
  alignas(THolder) unsigned char storage[sizeof(THolder)];
  // Placement new puts the holder in the local buffer, so its destructor is called by hand and
  // delete must not be used on it.
  auto* holder = new (storage) THolder(nullptr);
  auto* held = new TComponent(nullptr);
  holder->Held = held;
  held->FreeNotification(holder);
  holder->~THolder();
  auto* successor = new (storage) THolder(nullptr);
  // The successor refers to the same component but never asks for a notice, so one arriving could
  // only come from the first holder's registration.
  successor->Held = held;
  delete held;
  // Told of the free, the holder would have dropped its reference.
  EXPECT_NE(successor->Held, nullptr);
  EXPECT_TRUE(successor->Seen.empty());
  successor->~THolder();
}

TEST(Component, OwnerTellsItsComponentsAboutInsertAndRemove) {
  TComponent owner(nullptr);
  auto* holder = new THolder(&owner);
  auto* other = new TComponent(&owner);
  holder->Held = other;
  // The holder never called FreeNotification; it hears of the removal because both share an owner.
  owner.RemoveComponent(other);
  EXPECT_EQ(holder->Held, nullptr);
  // Once removed, the component is no longer freed by the owner, so the test does it.
  delete other;
}

TEST(Component, PublishedObjectPropertiesByName) {
  class TWithFont : public TComponent {
   public:
    explicit TWithFont(TComponent* owner) : TComponent(owner) {
      // The property is known by the registered name and reached through these two functions, so
      // the member's own name, Font, is not found below.
      PublishObjectProperty(u"HotFont", [this] { return Font; }, [this](TObject* v) { Font = v; });
    }
    TObject* Font = nullptr;
  };
  TWithFont component(nullptr);
  TObject value;
  EXPECT_TRUE(IsPublishedProp(&component, u"hotfont"));
  EXPECT_FALSE(IsPublishedProp(&component, u"Font"));
  EXPECT_TRUE(SetObjectProp(&component, u"HotFont", &value));
  EXPECT_EQ(GetObjectProp(&component, u"HotFont"), &value);
  // An unregistered name is reported by the return value, not by an exception.
  EXPECT_FALSE(SetObjectProp(&component, u"SkinData", &value));
  EXPECT_EQ(component.ClassName(), u"TWithFont");
  EXPECT_TRUE(component.InheritsFrom<TComponent>());
}

TEST(Filer, CollectsBinaryDefinitionsWithTheAncestor) {
  class TStore : public TPersistent {
   protected:
    void DefineProperties(TFiler* Filer) override {
      // The last argument says whether there is data to store: true without an ancestor, false
      // with one. The empty lambdas do, as only the definition is examined.
      Filer->DefineBinaryProperty(u"Data", [](TStream*) {}, [](TStream*) {},
                                  Filer->Ancestor() == nullptr);
    }
  };
  TStore store, ancestor;
  TFiler plain;
  plain.Collect(&store);
  ASSERT_NE(plain.Find(u"Data"), nullptr);
  EXPECT_TRUE(plain.Find(u"Data")->Binary);
  EXPECT_TRUE(plain.Find(u"Data")->HasData);
  TFiler inherited(&ancestor);
  inherited.Collect(&store);
  EXPECT_FALSE(inherited.Find(u"Data")->HasData);
}

}  // namespace
