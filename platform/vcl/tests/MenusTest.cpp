/*
 * Plays the user on popup menus, plain menu handles and the menu bar. Popup and TrackPopupMenu
 * return only when the menu has closed, so a MenuHandler installed beforehand receives the handle
 * of the shown menu and clicks, hovers or presses keys from inside that call. Results are
 * collected in vectors owned by the test and compared afterwards. The handler must therefore be
 * alive during the call, and a menu it leaves open closes without a choice.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/vcl/ActnList.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/VclTesting.h"

namespace {

// The new item is owned by the menu's owner and not by its parent item. The parent must already
// belong to a menu, because GetParentMenu is used unchecked.
TMenuItem* AddItem(TMenuItem* parent, const String& caption, std::vector<String>* clicks = nullptr) {
  auto* item = new TMenuItem(parent->GetParentMenu()->Owner());
  item->SetCaption(caption);
  // The caption is copied into the handler but the vector is held by address, so it must outlive
  // the last click. What is logged includes the ampersand.
  if (clicks) item->OnClick = [clicks, caption](TObject*) { clicks->push_back(caption); };
  parent->Add(item);
  return item;
}

// Clears the test's menu handler whatever happens.
struct MenuHandler {
  // There is one handler at a time, and the destructor clears whichever is set, so two of these
  // must not overlap.
  explicit MenuHandler(std::function<void(HMENU)> handler) { SetMenuOpenedHandler(std::move(handler)); }
  ~MenuHandler() { SetMenuOpenedHandler({}); }
};

class Menus : public ::testing::Test {
 protected:
  void SetUp() override { InitVclTesting(); }
  std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
};

TEST_F(Menus, PopupReturnsAfterThePickedItemsClickRan) {
  auto* menu = new TPopupMenu(form.get());
  std::vector<String> log;
  menu->OnPopup = [&log](TObject*) { log.push_back(u"Popup"); };
  AddItem(menu->Items(), u"&Open", &log);
  AddItem(menu->Items(), u"-");
  AddItem(menu->Items(), u"&Save", &log);
  {
    MenuHandler handler([&log](HMENU shown) {
      log.push_back(u"Shown");
      // Separators count as entries and take up a position, so Save is at index 2.
      EXPECT_EQ(GetMenuItemCount(shown), 3);
      EXPECT_TRUE(ClickMenuItem(shown, 1));  // a separator cannot be chosen...
      EXPECT_TRUE(ClickMenuItem(shown, 2));  // ...this one ends the menu
    });
    menu->Popup(100, 80);
  }
  log.push_back(u"Returned");
  // The order is the point: OnPopup runs before the menu shows, and the click has finished before
  // Popup returns.
  EXPECT_EQ(log, (std::vector<String>{u"Popup", u"Shown", u"&Save", u"Returned"}));
  EXPECT_EQ(menu->PopupPoint(), TPoint(100, 80));
}

TEST_F(Menus, CancelledMenusChooseNothing) {
  auto* menu = new TPopupMenu(form.get());
  std::vector<String> clicks;
  AddItem(menu->Items(), u"One", &clicks);
  AddItem(menu->Items(), u"Two", &clicks)->SetEnabled(false);
  // All cases share one menu and one click list, so a single check after the loop covers them. The
  // last one does nothing at all, and Popup still has to return.
  struct Case {
    const char* name;
    std::function<void(HMENU)> act;
  } cases[] = {
      {"escape", [](HMENU m) { HoverMenuItem(m, 0), PressMenuKey(VK_ESCAPE); }},
      {"disabled item", [](HMENU m) { ClickMenuItem(m, 1), PressMenuKey(VK_ESCAPE); }},
      {"outside", [](HMENU m) { ClickOutsideMenus(POINT{MenuItemRect(m, 0).Right + 50, 5}); }},
      {"left open", [](HMENU) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuHandler handler(c.act);
    menu->Popup(10, 10);
  }
  EXPECT_TRUE(clicks.empty());
}

TEST_F(Menus, TrackPopupMenuReturnsTheCommandOfAPlainMenu) {
  HMENU menu = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  ASSERT_TRUE(AppendMenuW(menu, MF_STRING, 7, u"Open"));
  ASSERT_TRUE(AppendMenuW(menu, MF_SEPARATOR, 0, nullptr));
  // With MF_POPUP the id argument carries the sub-menu's handle, so the entry has no command of
  // its own and GetMenuItemID answers -1 for it.
  ASSERT_TRUE(AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"Send to"));
  ASSERT_TRUE(AppendMenuW(sub, MF_STRING | MF_GRAYED, 12, u"Disc"));
  ASSERT_TRUE(AppendMenuW(sub, MF_STRING, 13, u"Folder"));
  EXPECT_EQ(GetMenuItemID(menu, 0), 7u);
  EXPECT_EQ(GetMenuItemID(menu, 2), static_cast<UINT>(-1));
  EXPECT_EQ(GetSubMenu(menu, 2), sub);
  // A command of 0 means nothing was chosen. In the keys case the first Down marks Open, the
  // second Send to, Right enters at Disc, the third Down marks Folder and Return picks it, giving
  // 13.
  struct Case {
    const char* name;
    std::function<void(HMENU)> act;
    BOOL command;
  } cases[] = {
      {"click", [](HMENU m) { ClickMenuItem(m, 0); }, 7},
      {"sub-menu by mouse", [sub](HMENU m) { HoverMenuItem(m, 2), ClickMenuItem(sub, 1); }, 13},
      {"keys", [](HMENU) {
         // Down skips the separator; Right opens the sub-menu on its first entry.
         for (WORD key : {VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}) PressMenuKey(key);
       }, 13},
      {"grayed", [sub](HMENU m) { HoverMenuItem(m, 2), ClickMenuItem(sub, 0); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuHandler handler(c.act);
    // TPM_RETURNCMD makes the call return the chosen id. Tracking does not destroy the menu, so
    // the same one serves every case.
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, 50, 50, 0, form->Handle(), nullptr), c.command);
  }
  EXPECT_TRUE(DestroyMenu(menu));
  EXPECT_FALSE(IsMenu(sub));  // destroyed with its parent
}

TEST_F(Menus, OwnerDrawnItemsAreMeasuredAndDrawnWithTheirState) {
  auto* menu = new TPopupMenu(form.get());
  menu->SetOwnerDraw(true);
  struct Drawn {
    String caption;
    TRect rect;
    TOwnerDrawState state;
  };
  std::vector<Drawn> drawn;
  std::vector<String> measured;
  for (const char16_t* caption : {u"First", u"Second", u"Third"}) {
    TMenuItem* item = AddItem(menu->Items(), caption);
    // The item pointer is captured by value because the loop variable is gone by the time the menu
    // measures.
    item->OnMeasureItem = [&measured, item](TObject*, TCanvas* canvas, int& width, int& height) {
      EXPECT_NE(canvas, nullptr);
      measured.push_back(item->Caption());
      width = 120;
      // One entry is taller than its neighbours, so a height mixed up between items would show.
      height = item->Caption() == u"Second" ? 30 : 20;
    };
    item->OnAdvancedDrawItem = [&drawn, item](TObject*, TCanvas* canvas, const TRect& rect, TOwnerDrawState state) {
      drawn.push_back({item->Caption(), rect, state});
      // The colour depends on the selected state, so the grabbed picture later tells which state
      // was painted last.
      canvas->Brush()->SetColor(state.Contains(odSelected) ? clRed : clLime);
      canvas->FillRect(rect);
    };
  }
  menu->Items()->Items(2)->SetEnabled(false);
  MenuHandler handler([&](HMENU shown) {
    EXPECT_EQ(measured, (std::vector<String>{u"First", u"Second", u"Third"}));
    EXPECT_EQ(MenuItemRect(shown, 1).Height(), 30);
    EXPECT_EQ(MenuItemRect(shown, 1).Width(), 120);
    // Drops the drawing done when the menu opened. What follows is the repaint caused by the
    // hover, one call for each of the three entries.
    drawn.clear();
    ASSERT_TRUE(HoverMenuItem(shown, 1));
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_FALSE(drawn[0].state.Contains(odSelected));
    EXPECT_TRUE(drawn[1].state.Contains(odSelected));
    EXPECT_EQ(drawn[1].rect.Height(), 30);
    EXPECT_TRUE(drawn[2].state.Contains(odDisabled));
    EXPECT_TRUE(drawn[2].state.Contains(odGrayed));
    // What the handlers painted is what the menu shows (entries start inside a 3-pixel border).
    std::unique_ptr<TBitmap> picture(GrabMenu(shown));
    const TRect first = MenuItemRect(shown, 0), second = MenuItemRect(shown, 1);
    // Item rectangles are relative to the screen but the picture starts at the menu's outer
    // corner, 3 pixels up and left of the first entry. The first probe therefore lands at 13, 8 in
    // the picture.
    const TPoint corner(first.Left - 3, first.Top - 3);
    EXPECT_EQ(picture->Canvas()->Pixels(first.Left - corner.X + 10, first.Top - corner.Y + 5), clLime);
    EXPECT_EQ(picture->Canvas()->Pixels(second.Left - corner.X + 10, second.Top - corner.Y + 5), clRed);
    PressMenuKey(VK_ESCAPE);
  });
  menu->Popup(0, 0);
}

TEST_F(Menus, MenuInfoBackgroundPaintsTheMenuAndItsSubMenus) {
  auto* menu = new TPopupMenu(form.get());
  TMenuItem* parent = AddItem(menu->Items(), u"More");
  AddItem(parent, u"Inner");
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
  MENUINFO info{};
  info.cbSize = sizeof info;
  // The first flag passes the brush on to sub-menus. That is why it can be read back below from
  // the sub-menu's handle, although it was set on the top menu.
  info.fMask = MIM_APPLYTOSUBMENUS | MIM_BACKGROUND;
  info.hbrBack = brush;
  ASSERT_TRUE(SetMenuInfo(menu->Handle(), &info));
  MENUINFO back{};
  back.cbSize = sizeof back;
  back.fMask = MIM_BACKGROUND;
  ASSERT_TRUE(GetMenuInfo(parent->Handle(), &back));
  EXPECT_EQ(back.hbrBack, brush);
  MenuHandler handler([&](HMENU shown) {
    // Hovering opens the sub-menu, which has to be on screen before it can be grabbed.
    ASSERT_TRUE(HoverMenuItem(shown, 0));
    std::unique_ptr<TBitmap> sub(GrabMenu(parent->Handle()));
    ASSERT_TRUE(sub);
    // Inside the 3-pixel border, above the text.
    EXPECT_EQ(sub->Canvas()->Pixels(2, 4), TColor(RGB(0, 0, 255)));
    EXPECT_EQ(sub->Canvas()->Pixels(5, 4), TColor(RGB(0, 0, 255)));
    // One Escape closes the sub-menu, the next the menu itself.
    PressMenuKey(VK_ESCAPE);
    PressMenuKey(VK_ESCAPE);
  });
  menu->Popup(0, 0);
  // Freed only after the menu has closed, since both menus paint with it.
  DeleteObject(brush);
}

TEST_F(Menus, ItemsCheckAsRadioGroupsFollowActionsAndLeaveOutHiddenOnes) {
  auto* menu = new TPopupMenu(form.get());
  TMenuItem* a = AddItem(menu->Items(), u"A");
  TMenuItem* b = AddItem(menu->Items(), u"B");
  TMenuItem* other = AddItem(menu->Items(), u"C");
  for (TMenuItem* item : {a, b, other}) {
    // Together these make a click check the item and uncheck the others in its group.
    item->SetRadioItem(true);
    item->SetAutoCheck(true);
  }
  // The group is changed before the item is checked, so the check mark never competes with A and
  // B.
  other->SetGroupIndex(2);
  other->SetChecked(true);
  a->Click();
  b->Click();
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked());
  EXPECT_TRUE(other->Checked());  // another group

  auto* action = new TAction(form.get());
  action->SetCaption(u"Burn");
  action->SetShortCut(ShortCut('B', TShiftState{ssCtrl}));
  int executed = 0;
  action->OnExecute = [&executed](TObject*) { ++executed; };
  TMenuItem* linked = AddItem(menu->Items(), u"");
  // Linking takes over the action's caption in place of the empty one, and later changes of
  // Enabled follow too.
  linked->SetAction(action);
  EXPECT_EQ(linked->Caption(), u"Burn");
  action->SetEnabled(false);
  EXPECT_FALSE(linked->Enabled());
  action->SetEnabled(true);
  linked->Click();
  EXPECT_EQ(executed, 1);

  // A hidden item gets no place in the native menu. The four items become A, C and Burn, so C is
  // found at position 1.
  b->SetVisible(false);
  HMENU handle = menu->Handle();
  ASSERT_EQ(GetMenuItemCount(handle), 3);
  EXPECT_EQ(GetMenuItemID(handle, 1), other->Command());
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STRING | MIIM_STATE;
  char16_t text[32];
  info.dwTypeData = text;
  // On input this is the size of the buffer in characters.
  info.cch = 32;
  // TRUE makes 2 a position and not a command id. The text comes back with the shortcut after a
  // tab.
  ASSERT_TRUE(GetMenuItemInfoW(handle, 2, TRUE, &info));
  EXPECT_EQ(String(text), u"Burn\tCtrl+B");
  EXPECT_EQ(info.fState & MFS_CHECKED, 0u);
  // Deleting the action must also cut the item's link, or the item would keep a dangling pointer.
  delete action;
  EXPECT_EQ(linked->Action(), nullptr);
}

// Notes each WM_COMMAND before passing it on, so the form still handles the command as usual.
class MenuForm : public TForm {
 public:
  explicit MenuForm(TComponent* owner) : TForm(owner) { SetBounds(0, 0, 300, 200); }
  std::vector<WPARAM> commands;

 protected:
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_COMMAND) commands.push_back(Message.WParam);
    TForm::WndProc(Message);
  }
};

TEST_F(Menus, MainMenuBarSitsInTheFrameAndOpensDropDowns) {
  auto* window = new MenuForm(nullptr);
  std::unique_ptr<MenuForm> owner(window);
  auto* menu = new TMainMenu(window);
  std::vector<String> clicks;
  TMenuItem* file = AddItem(menu->Items(), u"&File");
  TMenuItem* edit = AddItem(menu->Items(), u"&Edit");
  AddItem(file, u"&New", &clicks);
  AddItem(edit, u"&Copy", &clicks);
  AddItem(edit, u"&Paste", &clicks);
  menu->SetOwnerDraw(true);
  struct Drawn {
    String caption;
    TRect rect;
    TOwnerDrawState state;
  };
  std::vector<Drawn> barDrawn;
  for (TMenuItem* item : {file, edit})
    item->OnAdvancedDrawItem = [&barDrawn, item](TObject*, TCanvas*, const TRect& rect, TOwnerDrawState state) {
      barDrawn.push_back({item->Caption(), rect, state});
    };
  // Creates the window while it has no menu, so the client origin can be measured before the bar
  // takes its row.
  window->HandleNeeded();
  const int clientTopBefore = window->ClientOrigin().Y;
  window->SetMenu(menu);
  window->Show();
  EXPECT_EQ(window->ClientOrigin().Y - clientTopBefore, GetSystemMetrics(SM_CYMENU));
  const TPoint origin = window->ClientOrigin();
  // The bar lies above the client area, so its y is negative: a bar of 20 pixels gives -10.
  const int barY = -GetSystemMetrics(SM_CYMENU) / 2;  // client coordinates of the bar row
  EXPECT_EQ(window->Perform(WM_NCHITTEST, 0, PointToLParam(origin.X + 5, origin.Y + barY)), HTMENU);
  // Bar entries are drawn in window coordinates while the mouse is injected in client coordinates;
  // this frame width converts between them.
  const int frameLeft = origin.X - window->Left();

  std::vector<HMENU> opened;
  MenuHandler handler([&](HMENU shown) {
    opened.push_back(shown);
    if (shown == file->Handle()) {
      // The open bar entry is drawn selected; the mouse moving along the bar switches entries.
      barDrawn.clear();
      std::unique_ptr<TBitmap> picture(GrabControl(window));
      ASSERT_EQ(barDrawn.size(), 2u);
      EXPECT_TRUE(barDrawn[0].state.Contains(odSelected));
      EXPECT_FALSE(barDrawn[1].state.Contains(odSelected));
      // Moving onto Edit while File is open switches menus, and the handler is called again with
      // Edit's handle, which takes the other branch.
      InjectMouse(window, TestMouse::Move, barDrawn[1].rect.Left - frameLeft + 3, barY);
    } else {
      ClickMenuItem(shown, 1);
    }
  });
  // Returns after the whole menu session, so both openings and the choice of Paste are already
  // recorded.
  InjectMouse(window, TestMouse::Down, 5, barY);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1], edit->Handle());
  EXPECT_EQ(clicks, (std::vector<String>{u"&Paste"}));
  ASSERT_EQ(window->commands.size(), 1u);
  EXPECT_EQ(window->commands[0], edit->Items(1)->Command());
}

TEST_F(Menus, MainMenuShortCutsRunFromTheFormsKeys) {
  auto* window = new MenuForm(nullptr);
  std::unique_ptr<MenuForm> owner(window);
  auto* menu = new TMainMenu(window);
  std::vector<String> clicks;
  TMenuItem* file = AddItem(menu->Items(), u"&File");
  AddItem(file, u"&Save", &clicks)->SetShortCut(ShortCut('S', TShiftState{ssCtrl}));
  window->SetMenu(menu);
  window->Show();
  window->SetFocus();
  InjectKey('S', TShiftState{ssCtrl});
  EXPECT_EQ(clicks, (std::vector<String>{u"&Save"}));
  // Marking the key as handled here keeps it from the menu, so the second Ctrl+S adds no click.
  window->OnShortCut = [](TWMKey&, bool& handled) { handled = true; };
  InjectKey('S', TShiftState{ssCtrl});
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(Menus, ARightClickShowsTheControlsPopupMenu) {
  auto* menu = new TPopupMenu(form.get());
  std::vector<String> clicks;
  AddItem(menu->Items(), u"Only", &clicks);
  form->SetBounds(0, 0, 200, 100);
  form->SetPopupMenu(menu);
  form->Show();
  MenuHandler handler([](HMENU shown) { ClickMenuItem(shown, 0); });
  // The context menu message carries screen coordinates, and PopupPoint must report the same
  // point.
  const TPoint at = form->ClientToScreen({20, 20});
  form->Perform(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(form->Handle()), PointToLParam(at.X, at.Y));
  EXPECT_EQ(clicks, (std::vector<String>{u"Only"}));
  EXPECT_EQ(menu->PopupComponent(), form.get());
  EXPECT_EQ(menu->PopupPoint(), at);
}

}  // namespace

TEST_F(Menus, OwnerDrawnBarEntriesKeepTheMarginOfPlainOnes) {
  auto* window = new MenuForm(nullptr);
  std::unique_ptr<MenuForm> owner(window);
  auto* menu = new TMainMenu(window);
  TMenuItem* file = AddItem(menu->Items(), u"&File");
  TMenuItem* edit = AddItem(menu->Items(), u"&Edit");
  AddItem(file, u"&New");
  AddItem(edit, u"&Copy");
  menu->SetOwnerDraw(true);
  std::vector<TRect> drawn;
  for (TMenuItem* item : {file, edit}) {
    // Sets the width alone and leaves the height as it was passed in.
    item->OnMeasureItem = [](TObject*, TCanvas*, int& width, int&) { width = 30; };
    item->OnAdvancedDrawItem = [&drawn](TObject*, TCanvas*, const TRect& rect, TOwnerDrawState) {
      drawn.push_back(rect);
    };
  }
  window->HandleNeeded();
  window->SetMenu(menu);
  window->Show();
  MenuHandler handler([&](HMENU) {
    // Keeps just the entries drawn by this grab, one rectangle for each of the two.
    drawn.clear();
    std::unique_ptr<TBitmap> picture(GrabControl(window));
  });
  InjectMouse(window, TestMouse::Down, 5, -GetSystemMetrics(SM_CYMENU) / 2);
  ASSERT_EQ(drawn.size(), 2u);
  // The bar adds 12 pixels of margin to the measured 30, and the next entry starts right where
  // this one ends.
  EXPECT_EQ(drawn[0].Width(), 42);
  EXPECT_EQ(drawn[1].Left, drawn[0].Right);
}

// Losing or regaining the activation paints the frame again, the menu bar's row with it.
TEST_F(Menus, TheMenuBarOutlivesAChangeOfActivation) {
  auto* window = new MenuForm(nullptr);
  std::unique_ptr<MenuForm> owner(window);
  auto* menu = new TMainMenu(window);
  AddItem(menu->Items(), u"&File");
  AddItem(menu->Items(), u"&Edit");
  window->HandleNeeded();
  window->SetMenu(menu);
  window->Show();
  const int frame = window->ClientOrigin().X - window->Left();
  // The client area starts below the bar, so going up by the bar's height gives the bar's first
  // row within the grabbed window.
  const int barTop = window->ClientOrigin().Y - window->Top() - GetSystemMetrics(SM_CYMENU);
  // The bar's row; how many of its pixels are the menu text's colour.
  const auto bar = [&](int& text) {
    std::unique_ptr<TBitmap> picture(GrabControl(window));
    std::vector<TColor> row;
    // Reset on every call, because the count is returned through the caller's variable and would
    // otherwise add up.
    text = 0;
    for (int y = barTop; y < barTop + GetSystemMetrics(SM_CYMENU); ++y)
      for (int x = frame; x < window->Width() - frame; ++x) {
        row.push_back(picture->Canvas()->Pixels(x, y));
        // The comparison adds 1 for a pixel in the menu text colour and 0 for any other.
        text += ColorToRGB(row.back()) == GetSysColor(COLOR_MENUTEXT);
      }
    return row;
  };
  int text = 0;
  const std::vector<TColor> shown = bar(text);
  // Proves that the captions are visible to begin with; a blank bar would equal another blank bar
  // below.
  EXPECT_GT(text, 20);
  for (const WPARAM active : {0, 1}) {
    SCOPED_TRACE(active);
    // 0 draws the frame as inactive and 1 as active again. The bar has to match the first picture
    // pixel for pixel both times.
    window->Perform(WM_NCACTIVATE, active, 0);
    EXPECT_TRUE(bar(text) == shown);
  }
}
