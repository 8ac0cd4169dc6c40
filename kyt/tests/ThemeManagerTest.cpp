// The theme manager on the recording stand-in for uxtheme.dll.

#include <memory>

#include "kyt/KytCoverProgram.h"
#include "kyt/Zorbthememanager.h"
#include "kyt/tests/KytTestSupport.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/UxThemeRecorder.h"

namespace {

// The recorder is declared first so that it is in place before the manager is made. The destructor
// body deletes the form, and the manager with it, while the recorder still exists.
struct Themed {
  UxThemeRecorder recorder;
  TForm* form = new TForm(nullptr);
  TZorbThemeManager* manager = nullptr;
  Themed() { manager = new TZorbThemeManager(form); }
  ~Themed() { delete form; }  // frees the manager with it
};

}  // namespace

TEST(ThemeManager, ClassesAreSharedByLowerCaseNameAndTheLastRemovalUnloads) {
  Themed t;
  // Two adds take two references to one open class, so the first removal leaves it open and the
  // second closes it.
  EXPECT_TRUE(t.manager->AddClass(u"BUTTON"));
  EXPECT_TRUE(t.manager->AddClass(u"BUTTON"));
  EXPECT_EQ(t.recorder.Count("OpenThemeData"), 1);
  // The library sees the name in lower case whatever the caller wrote, and lookups ignore case as
  // well, as the mixed spellings below show.
  EXPECT_EQ(t.recorder.Calls()[0].text, u"button");
  t.manager->RemoveClass(u"button");
  EXPECT_TRUE(t.manager->IsComponentThemaOpen(u"Button"));
  EXPECT_EQ(t.recorder.OpenHandles(), 1);
  t.manager->RemoveClass(u"button");
  EXPECT_FALSE(t.manager->IsComponentThemaOpen(u"BUTTON"));
  EXPECT_EQ(t.recorder.OpenHandles(), 0);
  // Unloaded: the drawing functions are gone until the next class opens the library again.
  t.recorder.ClearCalls();
  EXPECT_TRUE(t.manager->AddClass(u"EDIT"));
  // The calls were cleared before, so this one is a fresh open after the unload.
  EXPECT_EQ(t.recorder.Count("OpenThemeData"), 1);
}

// Each refusal alone is enough, even that of CloseThemeData, which adding a class would not itself
// need to call.
TEST(ThemeManager, RefusalsMakeAddClassFail) {
  struct Case {
    const char* what;
    std::function<void(UxThemeRecorder&)> refuse;
  } cases[] = {
      {"library", [](UxThemeRecorder& r) { r.RefuseLibrary(true); }},
      {"OpenThemeData", [](UxThemeRecorder& r) { r.RefuseFunction("OpenThemeData"); }},
      {"CloseThemeData", [](UxThemeRecorder& r) { r.RefuseFunction("CloseThemeData"); }},
      {"class", [](UxThemeRecorder& r) { r.RefuseClass(u"button"); }},
  };
  for (const Case& c : cases) {
    Themed t;
    // The refusal is set before the first AddClass, while the manager has not yet opened anything.
    c.refuse(t.recorder);
    EXPECT_FALSE(t.manager->AddClass(u"BUTTON")) << c.what;
    EXPECT_FALSE(t.manager->IsComponentThemaOpen(u"BUTTON")) << c.what;
    // Drawing tries to open a class by itself, so it has to fail here too and not only after a
    // failed AddClass.
    EXPECT_FALSE(t.manager->DrawThemeRect(nullptr, Rect(0, 0, 4, 4), u"BUTTON", 1, 1, nullptr)) << c.what;
    EXPECT_EQ(t.manager->GetElementSize(nullptr, u"BUTTON", 1, 1), (TSize{0, 0})) << c.what;
  }
}

TEST(ThemeManager, DrawingOpensTheClassAndPaintsTheParentBehindTransparentParts) {
  Themed t;
  t.recorder.SetPartiallyTransparent(true);
  TBitmap bitmap;
  bitmap.SetSize(20, 20);
  HDC dc = bitmap.Canvas()->Handle();
  HWND window = t.form->Handle();
  // No AddClass comes first: the draw opens the class on demand. The numbers 3 and 5 are part and
  // state, kept different so that a swap would show.
  ASSERT_TRUE(t.manager->DrawThemeRect(dc, Rect(1, 2, 11, 12), u"BUTTON", 3, 5, window));
  std::vector<std::string> order;
  for (const UxThemeCall& call : t.recorder.Calls()) order.push_back(call.function);
  // Gives the position of the first call with that name. As order has one entry for each recorded
  // call, the result also serves as an index into Calls().
  const auto at = [&](const std::string& name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
  EXPECT_LT(at("DrawThemeParentBackground"), at("DrawThemeBackground"));
  const UxThemeCall& draw = t.recorder.Calls()[at("DrawThemeBackground")];
  EXPECT_EQ(draw.part, 3);
  EXPECT_EQ(draw.state, 5);
  EXPECT_EQ(draw.rect.left, 1);
  EXPECT_EQ(draw.rect.bottom, 12);
  // The reference the draw opened stays after a control's removal.
  t.manager->AddClass(u"BUTTON");
  // The draw holds one reference and AddClass adds a second, so one removal brings the count from
  // 2 to 1 and the class stays open.
  t.manager->RemoveClass(u"BUTTON");
  EXPECT_TRUE(t.manager->IsComponentThemaOpen(u"BUTTON"));
  // Without a window no parent background is drawn.
  t.recorder.ClearCalls();
  // Partial transparency is still switched on, so the null window alone accounts for the missing
  // parent background.
  t.manager->DrawThemeRect(dc, Rect(0, 0, 4, 4), u"BUTTON", 1, 1, nullptr);
  EXPECT_EQ(t.recorder.Count("DrawThemeParentBackground"), 0);
}

// The alignment number picks a column of a grid three wide: 1 and 4 are left, 2 and 5 centre, 9
// right. The values 0 and 10 lie outside the grid and come out as left.
TEST(ThemeManager, TextAlignmentTakesTheColumnAndOneLine) {
  Themed t;
  struct Case {
    int alignment;
    DWORD flags;
  } cases[] = {{1, DT_LEFT}, {4, DT_LEFT}, {2, DT_CENTER}, {5, DT_CENTER}, {9, DT_RIGHT}, {0, DT_LEFT}, {10, DT_LEFT}};
  for (const Case& c : cases) {
    t.recorder.ClearCalls();
    ASSERT_TRUE(t.manager->DrawThemeText(nullptr, Rect(0, 0, 50, 20), u"BUTTON", 1, 1, u"Burn", c.alignment));
    ASSERT_EQ(t.recorder.Count("DrawThemeText"), 1);
    const UxThemeCall& call = t.recorder.Calls().back();
    // DT_LEFT is zero, so for the left column the flags are DT_SINGLELINE alone.
    EXPECT_EQ(call.flags, c.flags | DT_SINGLELINE) << c.alignment;
    EXPECT_EQ(call.text, u"Burn");
  }
}

TEST(ThemeManager, FontAndSizeComeFromTheLibrary) {
  Themed t;
  t.recorder.SetPartSize(SIZE{17, 9});
  // Asking for a size does not open the class, unlike drawing. An unknown class gives a zero size
  // instead of an error.
  EXPECT_EQ(t.manager->GetElementSize(nullptr, u"SCROLLBAR", 1, 1), (TSize{0, 0}));  // not opened here
  t.manager->AddClass(u"SCROLLBAR");
  EXPECT_EQ(t.manager->GetElementSize(nullptr, u"SCROLLBAR", 1, 1), (TSize{17, 9}));
  // BUTTON was never added here, yet a font comes back: this call does not depend on an earlier
  // AddClass.
  TFont* font = t.manager->GetThemeFont(u"BUTTON", 1, 1);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->Height(), -12);
  EXPECT_EQ(t.recorder.Calls().back().flags, 2601u);
  // The same object is returned for another state and another spelling, so a change made to it
  // would reach everyone who asked for that class.
  EXPECT_EQ(font, t.manager->GetThemeFont(u"button", 1, 2));  // one font per class
}

TEST(ThemeManager, ThemeChangedReopensNotifiesAndReachesTheOwner) {
  UxThemeRecorder recorder;
  auto form = std::make_unique<TForm>(nullptr);
  int ownerHeard = 0;
  // The form's own procedure, which the manager hooks in front of.
  form->WindowProc = [&ownerHeard, previous = form->WindowProc](TMessage& m) {
    if (m.Msg == WM_THEMECHANGED) ++ownerHeard;
    previous(m);
  };
  // Made after the form's procedure was replaced, so that the manager's hook sits in front of the
  // counting one and has to pass the message on to it.
  auto* manager = new TZorbThemeManager(form.get());
  std::vector<bool> heard;
  manager->OnChangeThema = [&](bool flag) { heard.push_back(flag); };
  int listened = 0;
  // Counts a notification only when the manager itself is the sender.
  manager->AddNotify(form.get(), [&](TObject* sender) { listened += sender == manager; });
  manager->AddClass(u"BUTTON");
  manager->AddClass(u"EDIT");
  // Drops the two opens made by AddClass, leaving only what the theme change causes.
  recorder.ClearCalls();
  // Perform runs the window procedure directly and returns when it is done, so the results can be
  // checked at once.
  form->Perform(WM_THEMECHANGED, 0, 0);
  EXPECT_EQ(recorder.Count("CloseThemeData"), 2);
  EXPECT_EQ(recorder.Count("OpenThemeData"), 2);
  EXPECT_EQ(heard, std::vector<bool>{false});
  EXPECT_EQ(listened, 1);
  EXPECT_EQ(ownerHeard, 1);
  // A class the new theme refuses keeps its record with a null handle and still reads open.
  recorder.RefuseClass(u"edit");
  form->Perform(WM_THEMECHANGED, 0, 0);
  EXPECT_TRUE(manager->IsComponentThemaOpen(u"EDIT"));
  // Success here means that the class has a record, not that its handle is usable.
  EXPECT_TRUE(manager->DrawThemeRect(nullptr, Rect(0, 0, 2, 2), u"EDIT", 1, 1, nullptr));
}

TEST(ThemeManager, StylesOffAndTheCoverDesignSwitch) {
  EXPECT_FALSE(KytCoverProgram());  // the main program's build
  for (bool reportsIsOpen : {false, true}) {
    Themed t;
    t.recorder.SetActive(false);
    // This switch is global to the program. It is put back before the remaining checks, and the
    // check in between is not fatal, so the reset is reached even if that one fails.
    SetKytCoverProgram(reportsIsOpen);
    // With styles off, AddClass reports success in the main program and failure in the cover
    // program. In neither case is the class open afterwards, so its result alone does not tell
    // whether a theme is in use.
    EXPECT_EQ(t.manager->AddClass(u"BUTTON"), !reportsIsOpen);
    SetKytCoverProgram(false);
    EXPECT_FALSE(t.manager->GetIsOpen());
    EXPECT_FALSE(t.manager->IsComponentThemaOpen(u"BUTTON"));
  }
}

TEST(ThemeManager, SwitchingOnlyVistaThemeTellsOnce) {
  Themed t;
  int told = 0;
  // Counts only calls that pass false. The second switch to the same value changes nothing and
  // must stay silent.
  t.manager->OnChangeThema = [&](bool flag) { told += !flag; };
  t.manager->SetOnlyVistaTheme(true);
  t.manager->SetOnlyVistaTheme(true);
  EXPECT_EQ(told, 1);
  // This system is past Vista: themes stay.
  EXPECT_TRUE(t.manager->AddClass(u"BUTTON"));
}

TEST(ThemeManager, OnlyVistaThemeBeforeVistaActsAsIfNoThemeExisted) {
  UxThemeRecorder recorder;
  recorder.ReportWindowsVersion(5);  // read when the manager is made
  auto form = std::make_unique<TForm>(nullptr);
  auto* manager = new TZorbThemeManager(form.get());
  std::vector<bool> told;
  manager->OnChangeThema = [&](bool flag) { told.push_back(flag); };
  ASSERT_TRUE(manager->AddClass(u"BUTTON"));  // only the switch refuses, not the version alone

  manager->SetOnlyVistaTheme(true);
  EXPECT_EQ(told, std::vector<bool>{false});
  // From here to the check for empty calls, nothing may reach the library. The device context and
  // window are real, so the refusals cannot be put down to null arguments.
  recorder.ClearCalls();
  TBitmap bitmap;
  bitmap.SetSize(8, 8);
  HDC dc = bitmap.Canvas()->Handle();
  int index = -1;
  EXPECT_FALSE(manager->AddClass(u"EDIT"));
  EXPECT_FALSE(manager->IsComponentThemaOpen(u"BUTTON"));
  EXPECT_FALSE(manager->GetIsOpen());
  EXPECT_EQ(manager->FindClassThema(u"BUTTON", index), nullptr);
  EXPECT_FALSE(manager->DrawThemeRect(dc, Rect(0, 0, 4, 4), u"BUTTON", 1, 1, form->Handle()));
  EXPECT_FALSE(manager->DrawThemeRectInBitmap(dc, Rect(0, 0, 4, 4), u"BUTTON", 1, 1, dc, Rect(0, 0, 4, 4)));
  EXPECT_FALSE(manager->DrawThemeText(dc, Rect(0, 0, 4, 4), u"BUTTON", 1, 1, u"Burn", 1));
  EXPECT_EQ(manager->GetThemeFont(u"BUTTON", 1, 1), nullptr);
  EXPECT_EQ(manager->GetElementSize(dc, u"BUTTON", 1, 1), (TSize{0, 0}));
  // The removal is ignored too while themes are refused: BUTTON is still held after the switch
  // back, although its only reference would have been given up here.
  manager->RemoveClass(u"BUTTON");
  form->Perform(WM_THEMECHANGED, 0, 0);  // nothing re-opened
  EXPECT_TRUE(recorder.Calls().empty());

  // Switched back, the class kept through the refusal is there again.
  manager->SetOnlyVistaTheme(false);
  EXPECT_EQ(told.size(), 3u);  // the theme change told once too
  EXPECT_TRUE(manager->IsComponentThemaOpen(u"BUTTON"));
  EXPECT_EQ(recorder.OpenHandles(), 1);
}
