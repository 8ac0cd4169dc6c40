// The fade of the program's dialogs: it never starts by itself, and a fade timer that runs
// anyway ends it at its first tick.

#include <gtest/gtest.h>

#include "faltis/Zorbvisualstyle.h"
#include "faltis/tests/program/FaltisTesting.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Clock.h"

namespace {

using VisualStyleTest = FaltisTest;

TEST_F(VisualStyleTest, AFadeTimerEnabledByHandEndsTheFadeAtItsFirstTick) {
  TestClock clock(1000);
  SetClock(&clock);
  {
    TForm form(nullptr);
    TTimer* timer = new TTimer(&form);
    timer->SetEnabled(false);
    timer->SetInterval(10);
    int ticks = 0;
    timer->OnTimer = [&](TObject*) {
      ++ticks;
      FadeStep(&form, timer);
    };
    form.SetAlphaBlend(true);
    form.SetAlphaBlendValue(0);
    StartFadeIn(&form, timer);
    EXPECT_FALSE(timer->Enabled());
    timer->SetEnabled(true);
    for (int i = 0; i < 5; ++i) {
      clock.Advance(10);
      Application->ProcessMessages();
    }
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(form.AlphaBlend());
    EXPECT_EQ(form.AlphaBlendValue(), 255);
    EXPECT_FALSE(timer->Enabled());
  }
  SetClock(nullptr);
}

}  // namespace
