#pragma once
// The screen: its size and work area, the monitor holding a window, the cursors by number and
// the global cursor, the installed fonts, and the forms that exist. Tests may set sizes.

#include <map>
#include <memory>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/rtl/StringList.h"

class TCustomForm;

inline LPCWSTR MakeIntResource(WORD id) { return reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(id)); }
inline const LPCWSTR IDC_ARROW = MakeIntResource(32512), IDC_IBEAM = MakeIntResource(32513),
                     IDC_WAIT = MakeIntResource(32514), IDC_CROSS = MakeIntResource(32515),
                     IDC_UPARROW = MakeIntResource(32516), IDC_SIZENWSE = MakeIntResource(32642),
                     IDC_SIZENESW = MakeIntResource(32643), IDC_SIZEWE = MakeIntResource(32644),
                     IDC_SIZENS = MakeIntResource(32645), IDC_SIZEALL = MakeIntResource(32646),
                     IDC_NO = MakeIntResource(32648), IDC_HAND = MakeIntResource(32649),
                     IDC_APPSTARTING = MakeIntResource(32650), IDC_HELP = MakeIntResource(32651),
                     IDC_ICON = MakeIntResource(32641);

// A system cursor (IDC_*), or a named cursor file under resources/ ("PIPETTE.cur").
HCURSOR LoadCursor(HINSTANCE Instance, LPCWSTR Name);
HCURSOR SetCursor(HCURSOR Cursor);

struct TMonitor {
  int MonitorNum = 0;
  TRect BoundsRect;
  TRect WorkareaRect;
  bool Primary = true;
  int Left() const { return BoundsRect.Left; }
  int Top() const { return BoundsRect.Top; }
  int Width() const { return BoundsRect.Width(); }
  int Height() const { return BoundsRect.Height(); }
};

class TScreen : public TComponent {
 public:
  explicit TScreen(TComponent* AOwner);
  ~TScreen() override;

  int Width() const { return FBounds.Width(); }
  int Height() const { return FBounds.Height(); }
  TRect WorkAreaRect() const { return FWorkArea; }
  int WorkAreaLeft() const { return FWorkArea.Left; }
  int WorkAreaTop() const { return FWorkArea.Top; }
  int WorkAreaWidth() const { return FWorkArea.Width(); }
  int WorkAreaHeight() const { return FWorkArea.Height(); }
  // Tests (and a desktop change) set the screen; GetSystemMetrics follows.
  void SetBounds(const TRect& Bounds, const TRect& WorkArea);
  int MonitorCount() const { return 1; }
  TMonitor* Monitors(int Index) { return Index == 0 ? &FMonitor : nullptr; }
  TMonitor* MonitorFromWindow(HWND Handle);
  TMonitor* MonitorFromPoint(TPoint Point);
  int PixelsPerInch() const { return 96; }

  HCURSOR Cursors(int Index);
  // The screen owns the cursor and frees the one it replaces.
  void SetCursors(int Index, HCURSOR Handle);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  TStrings* Fonts();

  int FormCount() const { return static_cast<int>(FForms.size()); }
  TCustomForm* Forms(int Index) const { return FForms.at(Index); }
  // The forms unit registers each form while it exists.
  void AddForm(TCustomForm* Form);
  void RemoveForm(TCustomForm* Form);
  TWinControl* ActiveControl() const;

 private:
  TRect FBounds;
  TRect FWorkArea;
  TMonitor FMonitor;
  std::map<int, HCURSOR> FCursors;
  TCursor FCursor = crDefault;
  std::unique_ptr<TStringList> FFonts;
  std::vector<TCustomForm*> FForms;
};

extern TScreen* Screen;
