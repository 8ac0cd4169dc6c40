/*
 * Checks file drops from both ends: reading a drop handle with the DragQuery functions, and
 * delivering WM_DROPFILES to windows that have asked for it with DragAcceptFiles. ReadDrop is the
 * shared reader. Whoever receives the message must read the names and the point first and call
 * DragFinish last, because that call frees the handle.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/vcl/DropFiles.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/ListView.h"
#include "platform/vcl/MessageHooks.h"
#include "platform/vcl/TreeView.h"
#include "platform/vcl/VclTesting.h"

namespace {

// As a drop handler reads it: the count, then each name's length, then the name.
std::vector<String> ReadDrop(HDROP drop) {
  std::vector<String> names;
  // The index 0xFFFFFFFF asks for the number of files instead of a name.
  UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    UINT length = DragQueryFileW(drop, i, nullptr, 0);
    // The reported length leaves out the closing zero, so the buffer needs one more: "/tmp/a.iso"
    // has 10 characters, is read into 11, and is then cut back to 10.
    String name(length + 1, u'\0');
    EXPECT_EQ(DragQueryFileW(drop, i, name.data(), length + 1), length);
    name.resize(length);
    names.push_back(name);
  }
  return names;
}

TEST(DropFiles, NamesComeInDropOrderAsUtf16) {
  // Letters outside ASCII and a space check that the names pass through as UTF-16 unchanged.
  const std::vector<String> files = {u"/tmp/a.iso", u"/tmp/\u0444\u0430\u0439\u043b \u00e9.mp3", u"/tmp/c"};
  HDROP drop = CreateDropHandle(files, POINT{12, 34});
  EXPECT_EQ(ReadDrop(drop), files);
  POINT point{};
  EXPECT_TRUE(DragQueryPoint(drop, &point));
  EXPECT_EQ(point.x, 12);
  WCHAR small[4];
  // Room for four characters holds three and the zero, so the result is 3 and not the full length.
  EXPECT_EQ(DragQueryFileW(drop, 0, small, 4), 3u);  // cut to fit, with its zero
  EXPECT_EQ(String(small), u"/tm");
  // Three files have the indexes 0 to 2, so 3 is the first one past the end and gives 0.
  EXPECT_EQ(DragQueryFileW(drop, 3, nullptr, 0), 0u);
  DragFinish(drop);
  EXPECT_EQ(DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0), 0u);  // freed
}

}  // namespace

namespace {

// A window that records the files of every WM_DROPFILES, as the skinning pack's drop
// component does.
class DropTarget : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  std::vector<std::vector<String>> drops;
  POINT point{};

 protected:
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_DROPFILES) {
      auto drop = reinterpret_cast<HDROP>(Message.WParam);
      drops.push_back(ReadDrop(drop));
      DragQueryPoint(drop, &point);
      DragFinish(drop);
      // The handle is already freed here, so the message is not passed on to the base class.
      return;
    }
    TCustomControl::WndProc(Message);
  }
};

TEST(DropFiles, ADropOnAnAcceptingWindowGivesWmDropFiles) {
  InitVclTesting();
  TForm form(nullptr);
  form.SetBounds(0, 0, 200, 150);
  auto* target = new DropTarget(&form);
  target->SetParent(&form);
  target->SetBounds(10, 10, 100, 100);
  form.Show();
  const std::vector<String> files = {u"/tmp/one.wav", u"/tmp/\u00fcber \u043c\u0443\u0437\u044b\u043a\u0430.mp3",
                                     u"/tmp/three.iso"};
  InjectFileDrop(target, files, POINT{5, 6});
  // The same drop is injected before accepting, while accepting and after refusing. Only the
  // middle one may arrive, so the count goes from 0 to 1 and stays there.
  EXPECT_TRUE(target->drops.empty());  // not accepting yet
  DragAcceptFiles(target->Handle(), TRUE);
  InjectFileDrop(target, files, POINT{5, 6});
  ASSERT_EQ(target->drops.size(), 1u);
  EXPECT_EQ(target->drops[0], files);
  EXPECT_EQ(target->point.x, 5);
  EXPECT_EQ(target->point.y, 6);
  DragAcceptFiles(target->Handle(), FALSE);
  InjectFileDrop(target, files, POINT{5, 6});
  EXPECT_EQ(target->drops.size(), 1u);
}

// Item views are windows with children of their own (the view's parts): they take drops too,
// once each, and stop when told.
TEST(DropFiles, ItemViewsTakeDropsLikeAnyWindow) {
  InitVclTesting();
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  auto* list = new TListView(&form);
  list->SetParent(&form);
  list->SetBounds(0, 0, 140, 100);
  auto* tree = new TTreeView(&form);
  tree->SetParent(&form);
  tree->SetBounds(150, 0, 140, 100);
  form.Show();
  for (TWinControl* view : {static_cast<TWinControl*>(list), static_cast<TWinControl*>(tree)}) {
    std::vector<std::vector<String>> drops;
    // The hook returns true for a drop it has dealt with and false to let any other message go its
    // usual way. It writes to a vector local to this pass of the loop, so it is removed before the
    // pass ends.
    const int hook = AddMessageHook(view, [&](TMessage& Message) {
      if (Message.Msg != WM_DROPFILES) return false;
      auto drop = reinterpret_cast<HDROP>(Message.WParam);
      drops.push_back(ReadDrop(drop));
      DragFinish(drop);
      return true;
    });
    DragAcceptFiles(view->Handle(), TRUE);
    // Accepting twice must not deliver a drop twice, and the single FALSE below must undo both
    // calls.
    DragAcceptFiles(view->Handle(), TRUE);
    InjectFileDrop(view, {u"/tmp/a.txt"}, POINT{5, 5});
    EXPECT_EQ(drops, (std::vector<std::vector<String>>{{u"/tmp/a.txt"}}));
    DragAcceptFiles(view->Handle(), FALSE);
    InjectFileDrop(view, {u"/tmp/a.txt"}, POINT{5, 5});
    EXPECT_EQ(drops.size(), 1u);
    RemoveMessageHook(view, hook);
  }
}

TEST(DropFiles, User32OffersTheMessageFilterByName) {
  HMODULE user32 = LoadLibraryA("USER32.dll");
  ASSERT_NE(user32, nullptr);
  using Filter = BOOL (*)(UINT, DWORD);
  // The export is looked up by name and comes back untyped, so it is cast to its real signature
  // before it is called. The library is released only after the last call through the pointer.
  auto filter = reinterpret_cast<Filter>(GetProcAddress(user32, "ChangeWindowMessageFilter"));
  ASSERT_NE(filter, nullptr);
  EXPECT_TRUE(filter(WM_DROPFILES, MSGFLT_ADD));
  EXPECT_TRUE(filter(WM_DROPFILES, MSGFLT_REMOVE));
  FreeLibrary(user32);
}

}  // namespace
