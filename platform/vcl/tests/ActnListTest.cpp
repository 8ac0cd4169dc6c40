/*
 * Checks how actions reach the things that use them: a list that runs them by shortcut, clients
 * that register for changes, and controls that are offered an action to execute. Counters and a
 * stored text show whether the call arrived and how often.
 */
#include <gtest/gtest.h>

#include "platform/vcl/ActnList.h"
#include "platform/vcl/Controls.h"
#include "platform/win/WinUser.h"

namespace {

TEST(Actions, ShortCutRunsTheEnabledActionOnce) {
  TActionList list(nullptr);
  auto* save = new TAction(&list);
  save->SetActionList(&list);
  save->SetShortCut(ShortCut('S', {ssShift, ssCtrl}));
  int runs = 0;
  save->OnExecute = [&](TObject* sender) {
    EXPECT_EQ(sender, save);
    ++runs;
  };
  // IsShortCut does more than ask: on a match it executes the action. A disabled action does not
  // run, and the call reports false.
  EXPECT_TRUE(list.IsShortCut(ShortCut('S', {ssShift, ssCtrl})));
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(list.IsShortCut(ShortCut('S', {ssCtrl})));
  save->SetEnabled(false);
  EXPECT_FALSE(list.IsShortCut(ShortCut('S', {ssShift, ssCtrl})));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(save->Index(), 0);
  // A deleted action takes itself off the list.
  delete save;
  EXPECT_EQ(list.ActionCount(), 0);
}

TEST(Actions, LinkedClientsHearEveryChange) {
  TAction action(nullptr);
  int heard = 0;
  TObject client;
  // The client pointer is the key by which the callback is removed again.
  action.RegisterChanges(&client, [&] { ++heard; });
  action.SetCaption(u"Burn");
  action.SetCaption(u"Burn");  // unchanged: no news
  action.SetEnabled(false);
  action.SetShortCut(ShortCut(VK_F7, {}));
  // Caption, enabled state and shortcut make one call each.
  EXPECT_EQ(heard, 3);
  action.UnRegisterChanges(&client);
  action.SetHint(u"Write the disc");
  EXPECT_EQ(heard, 3);
}

}  // namespace

namespace {

// A control that shows hints: it takes a hint action and keeps its text.
class THintShower : public TControl {
 public:
  using TControl::TControl;
  String shown;
  bool ExecuteAction(TBasicAction* Action) override {
    // Compares the exact class name before the cast; any other action goes to the base class.
    if (Action->ClassName() != u"THintAction") return TControl::ExecuteAction(Action);
    shown = static_cast<THintAction*>(Action)->Hint();
    return true;
  }
};

TEST(Actions, HintActionReachesAControlThatShowsHints) {
  THintAction hint(nullptr);
  hint.SetHint(u"Erase the disc");
  TAction other(nullptr);
  TControl plain(nullptr);
  EXPECT_FALSE(plain.ExecuteAction(&hint));
  THintShower shower(nullptr);
  // Calls through the base type, as a caller that knows only TControl would.
  TControl* asControl = &shower;
  EXPECT_FALSE(asControl->ExecuteAction(&other));
  EXPECT_TRUE(asControl->ExecuteAction(&hint));
  EXPECT_EQ(shower.shown, u"Erase the disc");
}

}  // namespace
