#pragma once
// Controls: TControl, TWinControl (a real window with a window procedure), TCustomControl
// (a window that paints itself on its Canvas) and TGraphicControl (no window; its parent paints
// it). Messages keep Windows' numbers and pass WindowProc -> WndProc -> Dispatch ->
// DefaultHandler, as in VCL; Qt input arrives as those messages.

#include <functional>
#include <memory>
#include <vector>

#include "platform/vcl/Canvas.h"
#include "platform/vcl/rtl/Component.h"
#include "platform/vcl/rtl/Messages.h"

class TWinControl;
class TPopupMenu;
class TBasicAction;
class TDragObject;
struct WindowState;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
// How a text stands in its space: labels, panels, list columns.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = TSet<TAnchorKind>;
constexpr auto akLeft = TAnchorKind::akLeft, akTop = TAnchorKind::akTop,
               akRight = TAnchorKind::akRight, akBottom = TAnchorKind::akBottom;

enum class TControlStyleFlag {
  csAcceptsControls, csCaptureMouse, csDesignInteractive, csClickEvents, csFramed, csSetCaption,
  csOpaque, csDoubleClicks, csFixedWidth, csFixedHeight, csNoDesignVisible, csReplicatable,
  csNoStdEvents, csDisplayDragImage, csReflector, csActionClient, csMenuEvents,
  csNeedsBorderPaint, csParentBackground
};
using TControlStyle = TSet<TControlStyleFlag>;
constexpr auto csAcceptsControls = TControlStyleFlag::csAcceptsControls,
               csCaptureMouse = TControlStyleFlag::csCaptureMouse,
               csClickEvents = TControlStyleFlag::csClickEvents,
               csFramed = TControlStyleFlag::csFramed, csSetCaption = TControlStyleFlag::csSetCaption,
               csOpaque = TControlStyleFlag::csOpaque, csDoubleClicks = TControlStyleFlag::csDoubleClicks,
               csReplicatable = TControlStyleFlag::csReplicatable,
               csNoStdEvents = TControlStyleFlag::csNoStdEvents,
               csParentBackground = TControlStyleFlag::csParentBackground;

enum class TControlStateFlag { csLButtonDown, csClicked, csAlignmentNeeded, csFocusing, csCreating };
using TControlState = TSet<TControlStateFlag>;

enum TMouseButton : int { mbLeft, mbRight, mbMiddle };
enum TDragMode { dmManual, dmAutomatic };
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };

using TCursor = short;
constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4,
                  crSizeNESW = -6, crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9,
                  crUpArrow = -10, crHourGlass = -11, crDrag = -12, crNoDrop = -13,
                  crHSplit = -14, crVSplit = -15, crMultiDrag = -16, crSQLWait = -17, crNo = -18,
                  crAppStart = -19, crHelp = -20, crHandPoint = -21, crSizeAll = -22,
                  crSize = -22;

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char16_t& Key)>;
using TContextPopupEvent = std::function<void(TObject* Sender, TPoint MousePos, bool& Handled)>;
using TMouseWheelEvent = std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
using TDragOverEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y)>;
using TStartDragEvent = std::function<void(TObject* Sender, TDragObject*& DragObject)>;
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, int X, int Y)>;
using TWndMethod = std::function<void(TMessage& Message)>;

class TSizeConstraints : public TPersistent {
 public:
  int MinWidth = 0, MinHeight = 0, MaxWidth = 0, MaxHeight = 0;  // 0: no limit
  void Assign(TPersistent* Source) override;
};

// The shift state of a mouse message's key flags, or of the keyboard now.
TShiftState KeysToShiftState(WPARAM Keys);
TShiftState KeyboardStateToShiftState();

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* AParent);
  TWinControl* GetParentComponentWindow() const { return FParent; }

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
  virtual TRect ClientRect();
  int ClientWidth() { return ClientRect().Width(); }
  int ClientHeight() { return ClientRect().Height(); }
  void SetClientWidth(int Value) { SetClientSize(Value, ClientHeight()); }
  void SetClientHeight(int Value) { SetClientSize(ClientWidth(), Value); }
  virtual void SetClientSize(int AWidth, int AHeight);
  virtual TPoint ClientOrigin();  // screen position of the client area's (0, 0)
  TPoint ClientToScreen(TPoint Point) { return {Point.X + ClientOrigin().X, Point.Y + ClientOrigin().Y}; }
  TPoint ScreenToClient(TPoint Point) { return {Point.X - ClientOrigin().X, Point.Y - ClientOrigin().Y}; }

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign Value);
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors Value);
  TSizeConstraints* Constraints() const { return FConstraints.get(); }
  bool AutoSize() const { return FAutoSize; }
  virtual void SetAutoSize(bool Value);

  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool Value);
  // Asks the parent to show this control (a page container brings the page forward), then
  // makes it visible.
  void Show();
  void Hide() { SetVisible(false); }
  // Visible here and in every parent up to a shown top-level window.
  virtual bool Showing() const;
  virtual bool GetEnabled() const { return FEnabled; }
  virtual void SetEnabled(bool Value);
  bool Enabled() const { return GetEnabled(); }

  String Text() const { return FText; }
  void SetText(const String& Value);
  String Caption() const { return FText; }
  void SetCaption(const String& Value) { SetText(Value); }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  TFont* Font() const { return FFont; }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool Value);
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  TBasicAction* Action() const { return FAction; }
  virtual void SetAction(TBasicAction* Value) { FAction = Value; }
  // Asked to run Action on itself: true when it did. A plain control runs none.
  virtual bool ExecuteAction(TBasicAction*) { return false; }
  TDragMode DragMode() const { return FDragMode; }
  virtual void SetDragMode(TDragMode Value) { FDragMode = Value; }
  TCursor DragCursor() const { return FDragCursor; }
  void SetDragCursor(TCursor Value) { FDragCursor = Value; }

  TControlStyle ControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }
  TControlState ControlState() const { return FControlState; }
  void SetControlState(TControlState Value) { FControlState = Value; }
  bool MouseCapture() const;
  void SetMouseCapture(bool Value);

  // Messages: WindowProc is replaceable (subclassing); it starts as WndProc.
  TWndMethod WindowProc;
  LRESULT Perform(UINT Msg, WPARAM WParam, LPARAM LParam);
  virtual void WndProc(TMessage& Message);
  virtual void Dispatch(TMessage& Message);
  virtual void DefaultHandler(TMessage& Message);

  // Painting.
  virtual void Invalidate();
  virtual void Update();
  virtual void Repaint();
  void Refresh() { Repaint(); }

  void BringToFront();
  void SendToBack();
  virtual void ChangeScale(int M, int D);
  void ScaleBy(int M, int D) { ChangeScale(M, D); }

  // Control dragging.
  void BeginDrag(bool Immediate, int Threshold = -1);
  void EndDrag(bool Drop);
  bool Dragging() const;

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnResize;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TMouseWheelEvent OnMouseWheel;
  TContextPopupEvent OnContextPopup;
  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;
  TStartDragEvent OnStartDrag;
  TEndDragEvent OnEndDrag;

  // Docking is not offered; these exist so that forms can set them.
  bool DockSite() const { return false; }

 protected:
  virtual void Click();
  virtual void DblClick();
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseWheelHandler(TMessage& Message);
  virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);
  virtual void DoContextPopup(TPoint MousePos, bool& Handled);
  virtual void Resize();
  virtual void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept);
  virtual void DoStartDrag(TDragObject*& DragObject);
  virtual void DoEndDrag(TObject* Target, int X, int Y);
  virtual void DragDrop(TObject* Source, int X, int Y);
  virtual void Loaded() override;
  virtual void VisibleChanging() {}
  virtual void FontChanged();
  virtual bool CanAutoSize(int& NewWidth, int& NewHeight);
  // Moves the control (no window here); TWinControl moves its window too.
  virtual void UpdateBoundsRect(const TRect& R);
  void RequestAlign();

 private:
  friend class TWinControl;
  void MouseMessage(TMessage& Message, TMouseButton Button, bool down, bool doubleClick);
  void ContextMenuMessage(TMessage& Message);
 public:
  void ShowCursor();

 private:
  void DragMessage(TMessage& Message);
  // Anchored children follow their parent's client size from these: the bounds last set and
  // the parent's client size then.
  void UpdateAnchorRules();

  TWinControl* FParent = nullptr;
  TRect FAnchorRules;
  TSize FOriginalParentSize;
  bool FAnchoring = false;  // moved by its anchors: the rules stay
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TAlign FAlign = alNone;
  TAnchors FAnchors{akLeft, akTop};
  std::unique_ptr<TSizeConstraints> FConstraints;
  bool FAutoSize = false;
  bool FVisible = true;
  bool FEnabled = true;
  String FText;
  TColor FColor = clWindow;
  bool FParentColor = false;
  TFont* FFont;
  bool FParentFont = true;
  String FHint;
  bool FShowHint = false;
  bool FParentShowHint = true;
  TPopupMenu* FPopupMenu = nullptr;
  TCursor FCursor = crDefault;
  TBasicAction* FAction = nullptr;
  TDragMode FDragMode = dmManual;
  TCursor FDragCursor = crDrag;
  TControlStyle FControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  TControlState FControlState;
  TPoint FDragStart;
  int FDragThreshold = -1;
};

struct TCreateParams {
  String Caption;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  int X = 0, Y = 0, Width = 0, Height = 0;
  HWND WndParent = nullptr;
  void* Param = nullptr;
  UINT WindowClassStyle = 0;
  String WinClassName;
};

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  HWND Handle();
  bool HandleAllocated() const;
  void HandleNeeded();
  // The layer's record of the real window (null before the handle exists).
  WindowState* Window() const { return FWindow.get(); }
  void RecreateWnd();
  void DestroyHandle();

  int ControlCount() const { return static_cast<int>(FControls.size()); }
  TControl* Controls(int Index) const { return FControls.at(Index); }
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);
  bool ContainsControl(TControl* Control) const;
  TControl* ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls = false);
  void Broadcast(TMessage& Message);
  void PaintTo(HDC DC, int X, int Y);
  // Paints the visible graphic (windowless) children from First on (all when null) onto DC.
  void PaintControls(HDC DC, TControl* First);

  int TabOrder() const;
  void SetTabOrder(int Value);
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value);
  // Every window already paints off-screen first, so this is kept only for callers that set it.
  bool DoubleBuffered() const { return FDoubleBuffered; }
  void SetDoubleBuffered(bool Value) { FDoubleBuffered = Value; }
  virtual bool CanFocus();
  // Makes AControl, a child, seen: the base shows this window's own parent chain.
  virtual void ShowControl(TControl* AControl);
  bool Focused() const;
  virtual void SetFocus();
  void SelectFirst();
  void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);
  TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool CheckParent);
  std::vector<TWinControl*> GetTabOrderList();

  // Mirrors the children left to right (alLeft and alRight swap, so do akLeft and akRight);
  // AllLevels mirrors the children's children too.
  virtual void FlipChildren(bool AllLevels);

  void DisableAlign();
  void EnableAlign();
  void Realign();
  bool AlignDisabled() const { return FAlignLevel > 0; }

  TBrush* Brush() const { return FBrush; }
  // The window's styles as GetWindowLong reads them once the handle exists.
  DWORD WindowStyle() const;
  DWORD WindowExStyle() const;
  // The frame, caption and menu bar around the client area, from the window styles.
  TRect NonClientInsets() const;
  // A form with a main menu answers SM_CYMENU: its bar is a row of the frame.
  virtual int MenuBarHeight() const { return 0; }
  TRect ClientRect() override;
  TPoint ClientOrigin() override;
  void SetClientSize(int AWidth, int AHeight) override;
  bool Showing() const override;

  void Invalidate() override;
  void Update() override;
  void Repaint() override;

  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;

  // Top-level windows (forms) answer these; a child asks its top-level window.
  virtual bool IsShortCut(TWMKey& Message);
  virtual bool PreviewKeys() const { return false; }
  virtual bool DoKeyDown(TWMKey& Message);
  virtual bool DoKeyUp(TWMKey& Message);
  virtual bool DoKeyPress(TWMKey& Message);

  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;

 protected:
  virtual void CreateParams(TCreateParams& Params);
  virtual void CreateWnd();
  virtual void DestroyWnd();
  virtual void CreateHandle();
  virtual void AlignControls(TControl* AControl, TRect& Rect);
  virtual void PaintWindow(HDC DC);
  void PaintHandler(TMessage& Message);
  virtual void KeyDown(WORD& Key, TShiftState Shift);
  virtual void KeyUp(WORD& Key, TShiftState Shift);
  virtual void KeyPress(char16_t& Key);
  virtual void DoEnter();
  virtual void DoExit();
  void UpdateBoundsRect(const TRect& R) override;
  void FontChanged() override;

 private:
  friend class TControl;
  void AlignAll();
  void AnchorControls();
  void ApplyShowing();
  TCursor CursorFor(LRESULT HitTest);
  void ApplyStyleChange(bool Extended, const struct STYLESTRUCT& Change);
  bool IsControlMouseMsg(TMessage& Message);
  bool DialogKey(TMessage& Message);
  TCreateParams PlannedParams() const;

  std::vector<TControl*> FControls;     // graphic and window children, in z order
  std::vector<TWinControl*> FTabList;   // window children in tab order
  bool FTabStop = false;
  bool FDoubleBuffered = false;
  int FAlignLevel = 0;
  TBrush* FBrush;
  std::unique_ptr<WindowState> FWindow;  // the real window, once the handle exists
};

class TControlCanvas : public TCanvas {
 public:
  explicit TControlCanvas(TControl* Control) : FControl(Control) {}
  ~TControlCanvas() override;
  TControl* Control() const { return FControl; }
  void FreeHandle();

 protected:
  void CreateHandle() override;

 private:
  TControl* FControl;
  HDC FDeviceContext = nullptr;
};

class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* AOwner);
  ~TCustomControl() override;
  TCanvas* Canvas() const { return FCanvas; }

 protected:
  virtual void Paint() {}
  void PaintWindow(HDC DC) override;

 private:
  TControlCanvas* FCanvas;
};

class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* AOwner);
  ~TGraphicControl() override;
  TCanvas* Canvas() const { return FCanvas; }

 protected:
  virtual void Paint() {}
  void Dispatch(TMessage& Message) override;

 private:
  TControlCanvas* FCanvas;
};

// The top-level window holding a control (VCL's GetParentForm without the form class).
TWinControl* GetParentForm(TControl* Control);
// The control behind a window handle, or null.
TWinControl* FindControl(HWND Handle);
// Whether Str marks VK as its accelerator ("&Save" for 'S').
bool IsAccel(WORD VK, const String& Str);

// Hooks the forms unit fills in: the popup menu shown for a context menu request.
extern std::function<bool(TPopupMenu* Menu, TControl* Component, TPoint ScreenPos)> ShowPopupMenuHook;
