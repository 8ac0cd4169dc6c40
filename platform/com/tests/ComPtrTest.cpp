/*
 * Checks the reference counting of ComPtr against a small hand-written object. Each Counter adds
 * one to a test's `alive` variable and takes it away when destroyed, so a leaked reference leaves
 * 1 there.
 */
#include <gtest/gtest.h>

#include "platform/com/Com.h"

namespace {

struct ICounter : IUnknown {
  static constexpr IID Iid = MakeGuid("{3F1C2A10-0000-4000-8000-000000000001}");
  virtual int Value() = 0;
};

// A hand-made object so that ComPtr is tested without the object template.
class Counter final : public ICounter {
 public:
  explicit Counter(int& alive) : alive_(alive) { ++alive_; }
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (riid != IID_IUnknown && riid != ICounter::Iid) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    // The reference is added before the pointer is handed out, because the caller owns what it
    // receives and will release it.
    AddRef();
    *object = static_cast<ICounter*>(this);
    return S_OK;
  }
  ULONG AddRef() override { return references_.Increment(); }
  ULONG Release() override {
    const ULONG left = references_.Decrement();
    if (left == 0) delete this;
    return left;
  }
  int Value() override { return 5; }
  ULONG References() const { return references_.Value(); }

 private:
  // Private, so a Counter can end only through Release and cannot be placed on the stack.
  ~Counter() { --alive_; }
  int& alive_;
  RefCount references_;
};

TEST(ComPtr, CountsReferencesThroughCopiesMovesAndQueries) {
  int alive = 0;
  {
    ComPtr<ICounter> first = new Counter(alive);  // the constructor adds the first reference
    ComPtr<ICounter> copy = first;
    ComPtr<ICounter> moved = std::move(copy);
    EXPECT_FALSE(copy);
    ComPtr<IUnknown> unknown;
    ASSERT_EQ(moved.As(&unknown), S_OK);
    ComPtr<IDispatch> dispatch;
    EXPECT_EQ(unknown.As(&dispatch), E_NOINTERFACE);
    // The three holders are `first`, `moved` and `unknown`: `copy` was emptied by the move, and
    // the failed query added nothing.
    EXPECT_EQ(static_cast<Counter*>(first.Get())->References(), 3u);
    ICounter* out = nullptr;
    ASSERT_EQ(first.CopyTo(&out), S_OK);
    // CopyTo gave `out` a reference of its own, which a raw pointer does not release.
    out->Release();
    EXPECT_EQ(moved->Value(), 5);
    ComPtr<ICounter> viaMacro;
    ASSERT_EQ(unknown->QueryInterface(IID_PPV_ARGS(viaMacro.ReleaseAndGetAddressOf())), S_OK);
    EXPECT_EQ(viaMacro, first);
    EXPECT_EQ(alive, 1);
  }
  EXPECT_EQ(alive, 0);
}

TEST(ComPtr, DetachKeepsTheReference) {
  int alive = 0;
  auto* counter = new Counter(alive);
  // A new Counter starts with no references and Attach adds none, so this supplies the one that
  // passes through Detach to the final Release.
  counter->AddRef();
  ComPtr<ICounter> holder;
  holder.Attach(counter);
  ICounter* raw = holder.Detach();
  EXPECT_FALSE(holder);
  EXPECT_EQ(alive, 1);
  raw->Release();
  EXPECT_EQ(alive, 0);
}

}  // namespace
