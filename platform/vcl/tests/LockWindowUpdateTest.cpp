/*
 * Locks a form, invalidates a child that counts its paints, and checks that the paint waits for
 * the unlock. Events are processed after each step, since painting happens there and not in
 * Invalidate.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "platform/vcl/Forms.h"
#include "platform/vcl/LockWindowUpdate.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/WindowFunctions.h"

namespace {

class PaintCounter : public TCustomControl {
 public:
  explicit PaintCounter(TWinControl* parent) : TCustomControl(parent) {
    SetParent(parent);
    SetBounds(10, 10, 50, 50);
  }
  int paints = 0;

 protected:
  void Paint() override { ++paints; }
};

TEST(LockWindowUpdate, ALockedWindowPaintsOnlyOnceUnlocked) {
  InitVclTesting();
  TForm form(nullptr);
  form.SetBounds(0, 0, 200, 150);
  // The form owns the counter and frees it.
  auto* counter = new PaintCounter(&form);
  form.Show();
  QCoreApplication::processEvents();
  EXPECT_FALSE(LockWindowUpdate(nullptr));  // nothing locked
  ASSERT_TRUE(LockWindowUpdate(form.Handle()));
  EXPECT_FALSE(LockWindowUpdate(counter->Handle()));  // one window at a time
  // Forgets the paints from showing the form, so that a later count can only come from the
  // Invalidate below.
  counter->paints = 0;
  counter->Invalidate();
  QCoreApplication::processEvents();
  EXPECT_EQ(counter->paints, 0);
  // A null handle releases the lock, and the held back paint then arrives.
  ASSERT_TRUE(LockWindowUpdate(nullptr));
  QCoreApplication::processEvents();
  EXPECT_GT(counter->paints, 0);
  EXPECT_TRUE(LockWindowUpdate(counter->Handle()));  // free again
  EXPECT_TRUE(LockWindowUpdate(nullptr));
}

}  // namespace
