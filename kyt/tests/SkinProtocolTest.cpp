// The protocol of a skinned component: when it is themed, and what postfix changes and theme
// changes do to its registration.

#include <algorithm>
#include <memory>

#include "kyt/Zorbthememanager.h"
#include "kyt/tests/KytTestSupport.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/UxThemeRecorder.h"

using namespace kyttest;

namespace {

// The four conditions that decide whether a control is themed. The cases fill them by position, so
// the order of the fields matters. The third tells whether the skin has a TKytButton, the element
// a default TFakeSkinned looks for.
struct Situation {
  bool manager;
  bool classOpens;
  bool element;
  bool useTheme;
};

// The recorder comes first so that it is destroyed last: members go in reverse order, and the form
// takes the theme manager with it while the recorder still exists.
struct World {
  UxThemeRecorder recorder;
  std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
  TKytSkinContainer* container = new TKytSkinContainer(form.get());
  TZorbThemeManager* manager = nullptr;

  explicit World(const Situation& s) {
    if (!s.classOpens) recorder.RefuseClass(u"button");
    kytskin::SkinSpec skin;
    // When s.element is false another name takes TKytButton's place, so the skin still loads but
    // has nothing for a default control. TKytButtonBig is there in both cases, for the tests that
    // reach it by postfix or by name.
    skin.elements = {ColorElement(s.element ? "TKytButton" : "TKytOther"), ColorElement("TKytButtonBig")};
    container->SetPath(WriteSkinFile(skin));
    container->SetUseThema(s.useTheme);
    if (s.manager) {
      manager = new TZorbThemeManager(form.get());
      container->SetThemeManager(manager);
    }
  }
};

}  // namespace

TEST(SkinProtocol, AControlIsThemedOnlyWithManagerOpenClassNoElementAndUseTheme) {
  // The first row meets all four conditions; each row after it breaks exactly one, in the order
  // manager, class, element, UseTheme. An element in the skin rules out theming even when the
  // other three hold.
  const struct Case {
    Situation setup;
    bool themed;
  } cases[] = {
      {{true, true, false, true}, true},   {{false, true, false, true}, false}, {{true, false, false, true}, false},
      {{true, true, true, true}, false},   {{true, true, false, false}, false},
  };
  for (const Case& c : cases) {
    World world(c.setup);
    TFakeSkinned control(nullptr);
    control.SetSkinContainer(world.container);
    EXPECT_EQ(control.Themed(), c.themed) << c.setup.manager << c.setup.classOpens << c.setup.element << c.setup.useTheme;
    world.container->Refresh();  // RefreshSkin applies the same rule
    EXPECT_EQ(control.Themed(), c.themed);
    EXPECT_EQ(control.Element() != nullptr, c.setup.element);
    control.SetSkinContainer(nullptr);
  }
}

TEST(SkinProtocol, ABindingWithoutAThemeClassOpensNoneAndIsNeverThemed) {
  World world({true, true, false, true});
  // Taken before binding, so handles the manager may have opened itself are not blamed on the
  // control.
  const int open = world.recorder.OpenHandles();
  TFakeSkinned control(nullptr, u"TKytPanel", u"");
  control.SetSkinContainer(world.container);
  EXPECT_FALSE(control.Themed());
  world.container->Refresh();
  world.container->SetUseThema(false);
  world.container->SetUseThema(true);
  EXPECT_FALSE(control.Themed());
  EXPECT_EQ(world.recorder.OpenHandles(), open);
  control.SetSkinContainer(nullptr);
}

TEST(SkinProtocol, PostfixChangesReleaseTheOldElementFirst) {
  World world({false, true, true, false});
  TFakeSkinned control(nullptr);
  control.SetSkinContainer(world.container);
  // Each step starts from the state the previous one left. The skin has no TKytButtonGone, hence
  // the fallback. The last step goes from TKytButton to TKytButton: it still refreshes once, and
  // RefCount stays 1 because the old reference is released; a forgotten release would show as 2.
  const struct Step {
    const char16_t* postfix;
    const char16_t* element;
    int refreshes;  // RefreshSkin calls the change made
    int loaded;     // elements the container holds afterwards
  } steps[] = {
      {u"Big", u"TKytButtonBig", 1, 1},  // TKytButton's last holder left: deleted
      {u"Big", u"TKytButtonBig", 0, 1},  // unchanged: nothing happens
      {u"Gone", u"TKytButton", 1, 1},    // falls back to the default name
      {u"", u"TKytButton", 1, 1},
  };
  for (const Step& s : steps) {
    control.Log.clear();
    control.SetSkinPostfix(s.postfix);
    ASSERT_NE(control.Element(), nullptr);
    EXPECT_EQ(control.Element()->Name, s.element);
    EXPECT_EQ(static_cast<int>(control.Log.size()), s.refreshes);
    EXPECT_EQ(world.container->GetCount(), s.loaded);
    EXPECT_EQ(control.Element()->RefCount(), 1);
  }
  control.SetSkinContainer(nullptr);
}

TEST(SkinProtocol, ThemeChangesReachEveryControlAndRecomputeThemed) {
  World world({true, true, false, false});
  TFakeSkinned plain(nullptr), skinned(nullptr, u"TKytButtonBig");
  plain.SetSkinContainer(world.container);
  skinned.SetSkinContainer(world.container);
  // The steps build on each other. ChangeThema receives true when the container's manager was set
  // or removed and false when a setting changed. The Vista switch does not alter the outcome here,
  // so plain stays themed.
  const struct Step {
    const char* what;
    std::function<void()> act;
    const char* call;
    bool plainThemed;
  } steps[] = {
      {"UseTheme on", [&] { world.container->SetUseThema(true); }, "ChangeThema(false)", true},
      {"theme manager removed", [&] { world.container->SetThemeManager(nullptr); }, "ChangeThema(true)", false},
      {"theme manager back", [&] { world.container->SetThemeManager(world.manager); }, "ChangeThema(true)", true},
      {"only Vista switched", [&] { world.manager->SetOnlyVistaTheme(true); }, "ChangeThema(false)", true},
      {"UseTheme off", [&] { world.container->SetUseThema(false); }, "ChangeThema(false)", false},
  };
  for (const Step& s : steps) {
    plain.Log.clear(), skinned.Log.clear();
    s.act();
    // Compares the whole log, so a second notification or an extra RefreshSkin would fail as well.
    EXPECT_EQ(plain.Log, std::vector<std::string>{s.call}) << s.what;
    EXPECT_EQ(skinned.Log, std::vector<std::string>{s.call}) << s.what;
    EXPECT_EQ(plain.Themed(), s.plainThemed) << s.what;
    EXPECT_FALSE(skinned.Themed()) << s.what;  // an element always wins
  }
  plain.SetSkinContainer(nullptr);
  skinned.SetSkinContainer(nullptr);
}

TEST(SkinProtocol, AThemeManagerFreedFirstIsForgotten) {
  World world({true, true, false, true});
  delete world.manager;
  EXPECT_EQ(world.container->ThemeManager(), nullptr);
}

TEST(SkinProtocol, AnElementThatDoesNotFitCountsAsNoneAndIsCheckedAgainAtEveryRefresh) {
  World world({true, true, true, true});
  TFakeSkinned holder(nullptr), picky(nullptr);
  // The holder keeps TKytButton loaded, so a reference that picky takes or gives back can be read
  // from the element's RefCount.
  holder.SetSkinContainer(world.container);
  bool fits = false;
  picky.Fits = [&fits](const TKytSkinElement&) { return fits; };
  picky.SetSkinContainer(world.container);
  EXPECT_EQ(picky.Element(), nullptr);
  EXPECT_TRUE(picky.Themed());  // draws as with no element
  ASSERT_NE(holder.Element(), nullptr);
  EXPECT_EQ(holder.Element()->RefCount(), 1);  // the refused reference was given back
  // Although it has no element, picky must stay registered, since the container's Refresh is what
  // offers it the element again.
  const auto& listed = world.container->Components;
  EXPECT_NE(std::find(listed.begin(), listed.end(), &picky), listed.end());

  fits = true;
  world.container->Refresh();
  EXPECT_EQ(picky.Log.back(), "RefreshSkin");
  ASSERT_NE(picky.Element(), nullptr);
  EXPECT_EQ(picky.Element()->RefCount(), 2);

  fits = false;
  world.container->Refresh();
  EXPECT_EQ(picky.Element(), nullptr);
  picky.SetSkinContainer(nullptr);  // releases nothing it does not hold
  ASSERT_NE(holder.Element(), nullptr);
  EXPECT_EQ(holder.Element()->RefCount(), 1);
  EXPECT_EQ(world.container->GetCount(), 1);
  holder.SetSkinContainer(nullptr);
  EXPECT_EQ(world.container->GetCount(), 0);
}

TEST(SkinProtocol, ThemeChangesOpenTheClassOncePerManagerAndUnbindingClosesIt) {
  World world({true, true, false, true});
  TFakeSkinned control(nullptr);
  control.SetSkinContainer(world.container);
  for (int i = 0; i < 3; ++i) {
    world.container->SetUseThema(false);
    world.container->SetUseThema(true);
    // Sends the same true as a change of manager, though the manager is the old one. The class
    // must still be held once, or the single release on unbinding would leave it open.
    world.container->SendChangeThemaEvent(true);
  }
  EXPECT_TRUE(control.Themed());
  int index = 0;
  ASSERT_NE(world.manager->FindClassThema(u"BUTTON", index), nullptr);
  EXPECT_EQ(world.manager->FindClassThema(u"BUTTON", index)->RefCount, 1);
  control.SetSkinContainer(nullptr);
  EXPECT_EQ(world.manager->FindClassThema(u"BUTTON", index), nullptr);
  EXPECT_EQ(world.recorder.OpenHandles(), 0);
}

TEST(SkinProtocol, ThemeChangesWithoutANewManagerTakeNoFurtherReference) {
  World world({true, true, false, true});
  world.recorder.SetActive(false);  // no class reads as open
  TFakeSkinned control(nullptr);
  control.SetSkinContainer(world.container);
  for (int i = 0; i < 3; ++i) {
    world.container->SetUseThema(false);
    world.container->SetUseThema(true);
    // The argument runs true, false, true, so each pass really changes the setting.
    world.manager->SetOnlyVistaTheme(i % 2 == 0);
  }
  // Not themed, yet holding one reference. Whether the class reads as open therefore cannot tell a
  // control if it has already taken its reference; judging by that would add one at each change
  // and push RefCount past 1.
  EXPECT_FALSE(control.Themed());
  int index = 0;
  ASSERT_NE(world.manager->FindClassThema(u"BUTTON", index), nullptr);
  EXPECT_EQ(world.manager->FindClassThema(u"BUTTON", index)->RefCount, 1);
  control.SetSkinContainer(nullptr);
  EXPECT_EQ(world.recorder.OpenHandles(), 0);
}
