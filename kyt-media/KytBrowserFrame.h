#pragma once
// What the two Kyt shell browsers (TZorbFileExplorer and TKytFileViewer) share of their frame:
// the thumbnail styles and the thumbnail thread's hooks, the tree-width rule, the shades of the
// button schemes, the colour table that reaches the list, tree and combo box, the hook on the
// owner form, and the shell's context menu over the file list.

#include <functional>

#include "kyt-media/ShellItems.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/rtl/Sets.h"

class TKytButton;
class TKytComboBox;
class TKytListView;
class TKytTreeView;

enum class TKytThumbStyle { tsThumbVisible, tsThumbImage, tsThumbVideo };
using TKytThumbStyles = TSet<TKytThumbStyle>;
constexpr auto tsThumbVisible = TKytThumbStyle::tsThumbVisible,
               tsThumbImage = TKytThumbStyle::tsThumbImage,
               tsThumbVideo = TKytThumbStyle::tsThumbVideo;

// The private messages of a browser's window.
constexpr UINT MSG_KYT_DELETE_NODE = 0x8065;   // lParam: the id of a tree node to delete
constexpr UINT MSG_KYT_REFRESH_BKGND = 0x8079;  // passed on to the list, tree, combo and buttons

// The calls into a browser's thumbnail thread. The thread comes with folder watching; until one
// is attached every call does nothing.
struct TShellThumbnailHooks {
  std::function<void(bool images, bool videos)> SetKinds;
  std::function<void()> Resume;
  // Suspends the thread when it runs.
  std::function<void()> Suspend;
  // Sets the stop flag and empties the visible-items and all-items queues.
  std::function<void()> StopAndClear;
  // Sets the stop flag only (a reload keeps the queues).
  std::function<void()> Stop;
  std::function<void(int position)> PushAll;
  std::function<void(int position)> PushVisible;

  void Call(const std::function<void()>& hook) const {
    if (hook) hook();
  }
  // A folder listed again in place keeps the queues and the pictures made; in the thumbnail
  // view the thread takes no position meanwhile and drops the picture in hand, whose row may
  // move. The thread is resumed afterwards.
  void HoldForReload(bool thumbnails) {
    held_ = thumbnails;
    if (!held_) return;
    Call(Suspend);
    Call(Stop);
  }
  void EndReload() {
    if (held_) Call(Resume);
    held_ = false;
  }

 private:
  bool held_ = false;
};

// The width of the tree: the stored value and whether it is a percent of the room (a negative
// value set last).
struct TBrowserTreeWidth {
  int Stored;
  bool Percent = false;

  // The room: the width less the side panel's when that is above 0.
  static int Room(int width, int nonClientWidth) {
    return nonClientWidth > 0 ? width - nonClientWidth : width;
  }
  // The tree's width by the rule.
  int Pixels(int width, int nonClientWidth) const;
  // The stored value refreshed from the tree's width (the user may have dragged the splitter);
  // a `treeWidth` below 0 means no tree yet.
  int Read(int treeWidth, int width, int nonClientWidth);
  // Stores `value`; false when it equals what reading gives (nothing to do). `pixels` is the
  // width the tree gets now.
  bool Write(int value, int treeWidth, int width, int nonClientWidth, int& pixels);
};

// `color` with each channel lowered by `amount`, 0 at the least.
TColor ShadeColor(TColor color, int amount);
// The flat scheme of a button on a face `face`: face and border `face`, hot face 15 darker and
// border 50 darker, pressed face 15 darker and border 80 darker.
void ApplyFlatButtonColors(TKytButton* button, TColor face);

// The ten colours of a browser with their construction values.
struct TBrowserColors {
  TColor Border = clBtnShadow;
  TColor BorderAct = cl3DDkShadow;
  TColor Window = clWhite;
  TColor WindowAct = clWhite;
  TColor Face = clBtnFace;
  TColor FaceEnd = clBtnFace;
  TColor FaceAct = clBtnFace;
  TColor FaceActEnd = clBtnFace;
  TColor FaceDown = clBtnFace;
  TColor FaceDownEnd = clBtnFace;
};
// Which colour of the table a setter changed.
enum class TBrowserColor {
  Border, BorderAct, Window, WindowAct, Face, FaceEnd, FaceAct, FaceActEnd, FaceDown, FaceDownEnd
};
// One colour, or all of them, to the list, the tree and the combo box (any of them may be null).
void ApplyBrowserColor(const TBrowserColors& colors, TBrowserColor which, TKytListView* list,
                       TKytTreeView* tree, TKytComboBox* combo);
void ApplyBrowserColors(const TBrowserColors& colors, TKytListView* list, TKytTreeView* tree,
                        TKytComboBox* combo);
// Stores `value` in the field of `which`; false when it holds that value already.
bool StoreBrowserColor(TBrowserColors& colors, TBrowserColor which, TColor value);

// The file list's font for a record's attributes: read-only grey text, hidden struck out, system
// in the highlight colour (the later rule wins for the colour).
void ApplyAttributeFont(TCanvas* canvas, DWORD attributes);

// The owner form's device messages reach a browser through a removable hook on the form, so
// browsers on one form can be freed in any order. Installed only when the owner is a form.
class TOwnerFormHook {
 public:
  TOwnerFormHook() = default;
  ~TOwnerFormHook() { Remove(); }
  TOwnerFormHook(const TOwnerFormHook&) = delete;
  TOwnerFormHook& operator=(const TOwnerFormHook&) = delete;
  // Hooks `owner` when it is a form; `onDeviceChange` runs for every WM_DEVICECHANGE before the
  // form's own handling.
  void Install(TComponent* owner, std::function<void(TMessage&)> onDeviceChange);
  void Remove();
  bool Installed() const { return form_ != nullptr; }

 private:
  TControl* form_ = nullptr;
  int id_ = 0;
};

// The shell's context menu at `mousePos` (client point of `list`): of the row `row` (relative list
// in `current`), or with no row of the listed folder `folder` asked of its parent. Runs the chosen
// command; false when no menu could be had.
bool ShowShellContextMenu(TKytListView* list, HWND owner, IShellFolder* desktop,
                          IShellFolder* current, LPCITEMIDLIST rowRelative, LPCITEMIDLIST folder,
                          TPoint mousePos);
