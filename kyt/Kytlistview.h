#pragma once
// The skinned list view of both programs and of the file browsers: columns and items (kyt/
// Kytcolumns.h, also in owner-data mode), four view styles (a grid of icons, a grid of
// thumbnails, columns of rows, a report with a header band), its own two scroll bars and
// in-place editors, selection by mouse and keyboard with one focused item (ItemIndex) and any
// number of selected ones. Its Dispatch handles the window, control and item messages itself, so
// the class library's own handling of those does not run.

#include <functional>
#include <memory>
#include <vector>

#include "kyt/KytSkinned.h"
#include "kyt/Kytcolumns.h"
#include "kyt/Kyttypes.h"
#include "platform/vcl/ListView.h"

class TBitmap;
class TCustomEdit;
class TChangeLink;
class TCustomImageList;
class TEdit;
class TImageList;
class TKytHScrollBar;
class TKytScrollBar;
class TKytShareImage;
class TKytVScrollBar;
class TMemo;
class TPopupMenu;
class TTimer;


using TKytLVColumnClickEvent = std::function<void(TObject* Sender, TKytListColumn* Column)>;
using TKytLVColumnSizingEvent =
    std::function<void(TObject* Sender, TKytListColumn* Column, long& NewWidth, bool& FullRepaint)>;
using TKytLVCustomDrawEvent = std::function<void(TObject* Sender, bool& Process)>;
using TKytLVCustomDrawItemEvent =
    std::function<void(TObject* Sender, long Index, TRect& Rect, TCanvas* Canvas, bool& DefaultDraw)>;
using TKytLVCustomDrawSubItemEvent =
    std::function<void(TObject* Sender, long Index, long SubIndex, TRect& Rect, TCanvas* Canvas, bool& DefaultDraw)>;
using TKytLVDrawItemEvent = std::function<void(TObject* Sender, TKytListItem* Item, TCanvas* Canvas, const TRect& Rect)>;
using TKytLVSelectItemEvent = std::function<void(TObject* Sender, TKytListItem* Item, bool Selected)>;
using TKytLVItemTextEvent = std::function<void(TObject* Sender, TKytListItem* Item, String& S)>;
using TKytLVEditingEvent = std::function<void(TObject* Sender, TKytListItem* Item, String& S, bool& AllowEdit)>;
using TKytLVCompareEvent =
    std::function<void(TObject* Sender, TKytListItem* Item1, TKytListItem* Item2, int Data, int& Compare)>;
using TKytLVShortCutEvent = std::function<void(TObject* Sender, TWMKey& Key)>;
using TKytLVItemIndexEvent = std::function<void(TObject* Sender, long Left)>;
using TKytLVEditStartEvent = std::function<void(TObject* Sender, TKytListItem* Item, bool& Process)>;

// Text shortened to fit Width on Canvas: cut before "...", or the first character with "..", "."
// or alone.
String FitToWidth(TCanvas* Canvas, const String& Text, int Width);
// Text broken into at most two lines of Width (at the last space, which is dropped, or before the
// character that does not fit), the rest on a third line shortened as above.
std::vector<String> FitToWidthLines(TCanvas* Canvas, const String& Text, int Width);
// Rows of a vertical gradient from Start to End.
void DrawGradient(TCanvas* Canvas, TColor Start, TColor End, int Left, int Top, int Right, int Height, int Style);

class TKytListView : public TKytSkinned<TCustomControl> {
 public:
  explicit TKytListView(TComponent* AOwner);
  ~TKytListView() override;

  // Published properties.
  TViewStyle ViewStyle() const { return FViewStyle; }
  void SetViewStyle(TViewStyle Value);
  bool ShowColumnHeaders() const { return FShowColumnHeaders; }
  void SetShowColumnHeaders(bool Value);
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool Value) { StoreAndRepaint(FRowSelect, Value); }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { StoreAndRepaint(FReadOnly, Value); }
  bool OwnerDraw() const { return FOwnerDraw; }
  void SetOwnerDraw(bool Value) { StoreAndRepaint(FOwnerDraw, Value); }
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value);
  bool ShowBorder() const { return FShowBorder; }
  void SetShowBorder(bool Value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value) { StoreAndRepaint(FHideSelection, Value); }
  bool ScrollsVisible = true;
  bool ForceInfoTip = false;
  bool ForceFullCaption = false;
  long ItemHeight() const { return FItemHeight; }
  void SetItemHeight(long Value);
  long HeaderHeight() const { return FHeaderHeight; }
  void SetHeaderHeight(long Value);
  long MinListColWidth() const { return FMinListColWidth; }
  void SetMinListColWidth(long Value);
  long MaxListColWidth() const { return FMaxListColWidth; }
  void SetMaxListColWidth(long Value);
  TKytListItems* Items() const { return FItems; }
  // Copies Value's items into the view's own collection (in owner-data mode: empty slots).
  void SetItems(TKytListItems* Value);
  bool GridLines() const { return FGridLines; }
  void SetGridLines(bool Value) { StoreAndRepaint(FGridLines, Value); }
  TKytListColumns* Columns() const { return FColumns; }
  void SetColumns(TKytListColumns* Value);
  bool ColumnClick() const { return FColumnClick; }
  void SetColumnClick(bool Value) { StoreAndRepaint(FColumnClick, Value); }
  bool ColumnSizable = true;
  bool CheckBoxes() const { return FCheckBoxes; }
  void SetCheckBoxes(bool Value);
  bool Gradient() const { return FGradient; }
  void SetGradient(bool Value);
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value) { StoreAndRepaint(FHotTrack, Value); }
  bool OwnerData() const { return FOwnerData; }
  void SetOwnerData(bool Value);
  long ItemIndex() const { return FItemIndex; }
  void SetItemIndex(long Value) { SetFocusedItem(Value); }
  TKytBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TKytBorderStyle Value);
  TKytSortType SortType() const { return FSortType; }
  void SetSortType(TKytSortType Value);
  TFont* HeaderFont() const { return FHeaderFont; }
  void SetHeaderFont(TFont* Value);
  TFont* HotFont() const { return FHotFont; }
  void SetHotFont(TFont* Value);
  // Also the cursor away from hot items.
  void SetCursor(TCursor Value);
  TCursor HotCursor = crDefault;
  TColor ColorBorder() const { return FColorBorder; }
  void SetBorderColor(TColor Value);
  TColor ColorBorderActive() const { return FColorBorderActive; }
  void SetActBorderColor(TColor Value);
  TColor ColorBack() const { return FColorBack; }
  void SetBackColor(TColor Value);
  TColor ColorBackActive() const { return FColorBackActive; }
  void SetActBackColor(TColor Value);
  TColor ColorHeader() const { return FColorHeader; }
  void SetHeaderColor(TColor Value) { SetHeaderTone(FColorHeader, Value); }
  TColor ColorHeaderEnd() const { return FColorHeaderEnd; }
  void SetHeaderColorEnd(TColor Value) { SetHeaderTone(FColorHeaderEnd, Value); }
  TColor ColorHeaderActive() const { return FColorHeaderActive; }
  void SetActHeaderColor(TColor Value) { SetHeaderTone(FColorHeaderActive, Value); }
  TColor ColorHeaderActiveEnd() const { return FColorHeaderActiveEnd; }
  void SetActHeaderColorEnd(TColor Value) { SetHeaderTone(FColorHeaderActiveEnd, Value); }
  TColor ColorScrollFace() const { return FColorScrollFace; }
  void SetScrollFaceColor(TColor Value);
  TColor ColorScrollFaceEnd() const { return FColorScrollFaceEnd; }
  void SetScrollFaceColorEnd(TColor Value);
  TColor ColorScrollFaceActive() const { return FColorScrollFaceActive; }
  void SetActScrollFaceColor(TColor Value);
  TColor ColorScrollFaceActiveEnd() const { return FColorScrollFaceActiveEnd; }
  void SetActScrollFaceColorEnd(TColor Value);
  TColor ColorScrollFaceDown() const { return FColorScrollFaceDown; }
  void SetDownScrollFaceColor(TColor Value);
  TColor ColorScrollFaceDownEnd() const { return FColorScrollFaceDownEnd; }
  void SetDownScrollFaceColorEnd(TColor Value);
  TCustomImageList* SmallImages() const { return FSmallImages; }
  void SetSmallImages(TCustomImageList* Value);
  TCustomImageList* LargeImages() const { return FLargeImages; }
  void SetLargeImages(TCustomImageList* Value);
  TCustomImageList* MaskSmallImages() const { return FMaskSmallImages; }
  void SetMaskSmallImages(TCustomImageList* Value);
  TCustomImageList* MaskLargeImages() const { return FMaskLargeImages; }
  void SetMaskLargeImages(TCustomImageList* Value);
  long ColumnEdit() const { return FColumnEdit; }
  void SetColumnEdit(long Value);
  TKytShareImage* ShareImage() const { return FShareImage; }
  void SetShareImage(TKytShareImage* Value);
  bool PrepareToDrag = false;
  // The view's own fields: the inherited drag mode would start a drag at every press, and the
  // view shows its menu itself.
  TDragMode DragMode() const { return FDragMode; }
  void SetDragMode(TDragMode Value) override { FDragMode = Value; }
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);
  TCustomImageList* ThumbImages() const { return FThumbImages; }
  void SetThumbImages(TCustomImageList* Value);
  // Public field: the images of selected items are drawn blended.
  bool BlendSelectedIcons = true;

  // Events besides the inherited ones.
  TKytLVColumnClickEvent OnColumnClick;
  TKytLVColumnSizingEvent OnColumnSizing;
  TKytLVCustomDrawEvent OnCustomDraw;
  TKytLVCustomDrawItemEvent OnCustomDrawItem;
  TKytLVCustomDrawSubItemEvent OnCustomDrawSubItem;
  TKytLVDrawItemEvent OnDrawItem;
  TKytLVSelectItemEvent OnSelectItem;
  TKytLVItemTextEvent OnEdited;
  TKytLVEditingEvent OnEditing;
  TKytLVItemTextEvent OnInfoTip;
  TKytLVCompareEvent OnCompare;
  TKytLVShortCutEvent OnShortCut;
  TKytLVItemIndexEvent OnItemClick;
  TKytLVItemIndexEvent OnItemCheck;
  TKytLVEditStartEvent OnEditStart;
  TKytLVItemTextEvent OnEditEnd;
  TNotifyEvent OnScroll;
  const TKytLVOwnerDataEvent& OnData() const { return FOnData; }
  // Also hands the handler to the item collection and repaints.
  void SetOnOwnerData(TKytLVOwnerDataEvent Value);

  // Public operations.
  void Clear() { FItems->Clear(); }
  void SelectAll(bool ExistingOnly);
  TKytListItem* GetSelected();
  void SetSelected(TKytListItem* Item);
  TKytListItem* GetFocusItem();
  void SetFocusItem(TKytListItem* Item);
  void SetFocusedItem(long Index);
  int GetSelCount();
  TKytListItem* GetNextItem(TKytListItem* StartItem, TSearchDirection Direction, TItemStates States);
  TKytListItem* GetItemAt(int X, int Y);
  int GetItemIndexAt(int X, int Y);
  TRect GetItemRect(long Index);
  bool IsItemVisible(long Index);
  void MakeVisible(long Index);
  int IsVScrollVisible() const;
  int IsHScrollVisible() const;
  int GetBorderWidth(int Side) const;
  int GetBorderHeight(int Side) const;
  int GetHeaderHeight() const { return FHeaderBandHeight; }
  void EditCaption(TKytListItem* Item);
  void FinishEditing();
  // The tip over a clipped text of item Index (in the report, of the last hit column).
  void CreateToolTip(long Index);
  void DestroyToolTip();
  HWND ToolTipWindow() const { return FToolTipWindow; }
  const String& ToolTipText() const { return FToolTipText; }
  TRect ToolTipRect() const { return FToolTipRect; }
  TEdit* InPlaceEdit() const { return FEdit; }
  TMemo* InPlaceMemo() const { return FMemo; }
  bool IsEditing() const;
  void FitColumn(TKytListColumn* Column);
  void Sort();
  void SetSort();
  void ChangeImageListNoRepaint(const String& Name, TCustomImageList* List);
  void SetNoSkinGeneration(bool Value);
  TColor GetHighlightColor();
  TColor GetHighlightTextColor();
  void ClearShiftFlags();
  void EndUpdate_NoRefresh() { FItems->EndUpdate_NoRefresh(); }

  // Re-lays out and repaints; nothing before the window exists or while a column is resized.
  void Invalidate() override;
  // Repaints without re-layout.
  void InheritedInvalidate();
  // Recomputes the item metrics and places the scroll bars; Again runs it once more when a bar
  // is shown, since each bar takes room from the other.
  void ReSize(bool Again);
  void FitScrolls();

  // Metrics, on Canvas.
  void CalculateHeaderMetrics(TCanvas* Canvas);
  void CalculateItemsMetrics(TCanvas* Canvas);
  void CalculateMaxItemWidth(TCanvas* Canvas);
  int CalculateItemWidth(TCanvas* Canvas, long Index);
  int CalculateNonTextWidth(TCanvas* Canvas, long Index);

  // What layout computed, for the screenshot tool and the tests.
  int RowHeight() const { return FRowHeight; }
  int CellWidth() const { return FCellWidth; }
  int ListColWidth() const { return FListColWidth; }
  int ItemsPerLine() const { return FItemsPerLine; }
  int TotalColumnWidth() const { return FTotalColumnWidth; }
  int HitPart() const { return FHitPart; }
  int HitRow() const { return FHitRow; }
  int HitColumn() const { return FHitColumn; }
  TKytVScrollBar* VScrollBar() const { return FVScroll; }
  TKytHScrollBar* HScrollBar() const { return FHScroll; }
  TTimer* ScrollTimer() const { return FScrollTimer; }
  TTimer* EditTimer() const { return FEditTimer; }
  TTimer* InvalidateTimer() const { return FInvalidateTimer; }
  // The skin pieces (border 0-15, check boxes 16-19, header strips 20-22); empty while unskinned.
  TBitmap* SkinPiece(int Index) const;
  // The pre-composed image lists: 0 small, 1 small active, 2 large, 3 large active, 4 header icons.
  TImageList* MaskedImages(int Index) const { return FInternalImages[Index]; }
  int CheckBoxSize() const { return FCheckBoxSize; }
  TBitmap* BackBuffer() const { return FBackBuffer.get(); }
  bool Themed() const { return BindingThemed(); }
  // The measuring canvas, with no window needed.
  TCanvas* MeasureCanvas() const;

 protected:
  void SkinChanged() override;
  void DrawFocusRectangle(TCanvas* Canvas, int Left, int Top, int Right, int Bottom);
  void DrawFocusLine(TCanvas* Canvas, int X1, int Y1, int X2, int Y2);
  void DrawCheckBox(TCanvas* Canvas, int X, int Y, bool Checked, TColor BorderColor, TColor TickColor, TColor BoxColor);
  void ThemaChanged(bool Flag) override;
  // Link 0 (the item check box) and the pictures the layout reads.
  bool FitsSkinElement(const TKytSkinElement& Element) const override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CreateWnd() override;
  void ChangeScale(int M, int D) override;
  void Paint() override;
  void Dispatch(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseWheelHandler(TMessage& Message) override;
  void DragDrop(TObject* Source, int X, int Y) override;
  void DoEndDrag(TObject* Target, int X, int Y) override;

 private:
  template <class T>
  void StoreAndRepaint(T& Field, T Value) {
    Field = Value;
    InheritedInvalidate();
  }
  bool Active() const { return FHot || FFocusedFlag; }
  void SetHeaderTone(TColor& Field, TColor Value);
  void ApplyElement();
  void SetBlendColors(TColor Color);
  void SetImageList(TCustomImageList*& Field, TCustomImageList* Value, TChangeLink* Link, bool Blend);
  void ImageListChange(TObject* Sender);
  void ForEachScrollBar(const std::function<void(TKytScrollBar*)>& Call);
  void SetFaceColor(TColor& Field, TColor Value, void (TKytScrollBar::*BarSetter)(TColor));
  void RecalculateMetrics();
  // The right and bottom borders the scroll bars stand against.
  int PlacementBorder(int Side, bool Vertical) const;
  void ScrollChange(TObject* Sender);
  void HideEditors();
  int ContentWidthOfItem(long Index);

  // Messages (KytListViewMessages.cpp).
  void WMSize(TMessage& Message);
  void WMMove();
  void ItemNotice(TMessage& Message);
  void LimitItemIndexOnEnter();
  void CMMouseEnter();
  void CMMouseLeave();
  void CMEnter();
  void CMExit();
  void DeleteItem(TKytListItem* Item);

  // Mouse (KytListViewMouse.cpp).
  // A client point plus the scroll offset of the view style.
  TPoint ContentPoint(int X, int Y) const;
  // The view style's part of a press; false for an early exit (no OnMouseDown, no repaint).
  bool PressReport(TMouseButton Button, bool HadFocus, int X, int Y);
  bool PressList(TMouseButton Button, bool HadFocus, int X, int Y);
  bool PressIcons(TMouseButton Button, bool HadFocus, int X, int Y);
  // The selection rules of a press on Index (-1: none); false when the press ends there.
  bool SelectOnPress(int Index, bool HadFocus, bool& DeselectedOthers);
  bool ShiftDown() const { return FShiftHeld || FPressShift.Contains(ssShift); }
  bool CtrlDown() const { return FCtrlHeld || FPressShift.Contains(ssCtrl); }
  void Select(TKytListItem* Item, bool Value);
  // Deselects (and unfocuses) every read item but Except.
  void DeselectOthers(int Except, bool Unfocus);
  void SelectRange(int From, int To);
  void TrackHotItem(int X, int Y);
  void ResizeColumn(int X);
  void TimerExec();
  void WMLButtonDblClk(TMessage& Message);
  void WMContextMenu(TMessage& Message);

  // Keyboard (KytListViewKeys.cpp).
  void WMKeyDown(TMessage& Message);
  void WMKeyUp(TMessage& Message);
  void CNKeyDown(TMessage& Message);
  // The index a navigation key leads to, or -2 when the key does nothing in this view style.
  int NavigationTarget(WORD Key) const;
  void Navigate(int Index);
  void ScrollFocusedIntoView();

  // Sorting (KytListViewSort.cpp).
  int Compare(TKytListItem* Item1, TKytListItem* Item2);
  void QSort(int Lo, int Hi);
  void Exchange(int A, int B);

  // Painting (KytListViewPaint.cpp).
  void GenerateBitmap();
  void DrawBorder(TCanvas* Canvas);
  void PrepareForEdit(long Index);
  // The rubber band from the anchor to Corner (client point), drawn with its origin at Origin.
  void DrawBand(TCanvas* Canvas, TPoint Corner, TPoint Origin);
  void ThemeBackground(TCanvas* Canvas, const TRect& Rect);
  TColor BackNow() const { return Active() ? FColorBackActive : FColorBack; }
  TColor PenNow() const { return Active() ? FColorBorderActive : FColorBorder; }
  // Editing and tooltips (KytListViewEdit.cpp).
  bool EditsSubItem(TKytListItem* Item) const;
  String EditedText(TKytListItem* Item) const;
  TCustomEdit* Editor() const;
  int MemoLines(const String& Text, int Width);
  void PositionEditor();
  int EditWidth(int Left, const String& Text);
  bool MayOpenEditor() const;
  void OpenEditor();
  void EditChange();
  void EditKeyPress(char16_t& Key);
  void EditExit();
  String WrapTipText(const String& Text, int Width);
  void ShowToolTip(TMessage& Message);
  // Fast paths (KytListViewFast.cpp).
  void ScrollPaint();
  void ResizingPaint();
  void ResColPaint();
  void DrawColumn(TCanvas* Canvas, int Column);
  void DrawRow(TCanvas* Canvas, int Row);
  // Items (KytListViewItems.cpp).
  void DrawElements(TCanvas* Canvas, int X, int Y);
  void DrawNeedBeRefreshed(TCanvas* Canvas, int X, int Y);
  void DrawIconItem(TCanvas* Canvas, int X, int Y, long Index);
  void DrawListItem(TCanvas* Canvas, int X, int Y, long Index);
  // One report row at top T; the partial pass draws the grid line after the cells.
  void DrawReportRow(TCanvas* Canvas, int X, int T, long Index, bool Partial);
  void DrawElement(TCanvas* Canvas, int X, int Y, int Decorations, int RowHeight, long Index, int Column, bool InBand);
  void DrawIconElement(TCanvas* Canvas, int X, int Y, long Index, bool InBand);
  void UseItemFont(TCanvas* Canvas, long Index);
  bool InBand(long Index) const;
  bool ShownSelected(TKytListItem* Item, bool InBand) const;
  // The masked list of the current look (small or large).
  TImageList* MaskedOfLook(bool Large) const;
  // Header (KytListViewHeader.cpp).
  void DrawHeader(TCanvas* Canvas, int X, int Y);
  void DrawSkinHeaderSplit(TCanvas* Canvas, int X, int Y, int Column);
  void DrawHeaderElement(TCanvas* Canvas, int X, int Y, int Unused, int Height, int Column);
  // Skin pictures (KytListViewPictures.cpp).
  void GenerateSkinPictures();
  void GenerateSmallMaskedPictures();
  void GenerateLargeMaskedPictures();
  void GenerateSMaskedPictures();
  void GenerateSActMaskedPictures();
  void GenerateLMaskedPictures();
  void GenerateLActMaskedPictures();
  void GenerateHeaderMaskedPictures();
  bool HasSkinPieces() const { return !FSkinPieces.empty(); }

  // Layout (KytListViewLayout.cpp).
  void ReSizeIcons();
  void ReSizeList();
  void ReSizeReport();
  void PlaceVertical(int Top, int Height, int Max, int ThumbSize, int LargeChange, int SmallChange);
  void PlaceHorizontal(int Left, int Width, int Max, int ThumbSize, int LargeChange);
  void HideBar(TKytScrollBar* Bar, bool Vertical);
  int ItemIndexAtReport(int X, int Y);
  int ItemIndexAtList(int X, int Y);
  int ItemIndexAtIcons(int X, int Y);
  // Part of an item at X inside its first column (0 check box, 1 image, 2 caption) or -1 past it.
  int PartAt(long Index, int X);
  // The rubber band from A to B (content points): the items inside it, and the change of the
  // band list (the indexes that entered or left it).
  std::vector<int> BandItems(TPoint A, TPoint B);
  std::vector<int> UpdateBand(TPoint A, TPoint B);
  int CaptionLineCount(const String& Caption, int Width);

  TKytListColumns* FColumns;
  TKytListItems* FItems;
  TKytVScrollBar* FVScroll = nullptr;
  TKytHScrollBar* FHScroll = nullptr;
  TEdit* FEdit;
  TMemo* FMemo;
  TChangeLink* FLargeLink;
  TChangeLink* FSmallLink;
  TFont* FHeaderFont;
  TFont* FHotFont;
  std::vector<TImageList*> FInternalImages;
  std::unique_ptr<TBitmap> FBackBuffer, FFrameBuffer, FMeasure;
  std::vector<int> FDirtyItems, FBandItems;
  std::vector<std::unique_ptr<TBitmap>> FSkinPieces;
  TTimer* FScrollTimer;
  TTimer* FEditTimer;
  TTimer* FSortTimer;
  TTimer* FInvalidateTimer;
  TKytLVOwnerDataEvent FOnData;

  TViewStyle FViewStyle = vsReport;
  bool FShowColumnHeaders = true;
  bool FRowSelect = false;
  bool FReadOnly = false;
  bool FOwnerDraw = false;
  bool FMultiSelect = false;
  bool FShowBorder = true;
  bool FHideSelection = true;
  long FItemHeight = 0;
  long FHeaderHeight = 0;
  long FMinListColWidth = 200;
  long FMaxListColWidth = 350;
  bool FGridLines = false;
  bool FColumnClick = true;
  bool FCheckBoxes = false;
  bool FGradient = false;
  bool FHotTrack = false;
  bool FOwnerData = false;
  long FItemIndex = -1;
  TKytBorderStyle FBorderStyle = sRect3D;
  TKytSortType FSortType = sNone;
  TCursor FNormalCursor = crDefault;
  TColor FColorBorder = clBtnShadow;
  TColor FColorBorderActive = cl3DDkShadow;
  TColor FColorBack = clWindow;
  TColor FColorBackActive = clWindow;
  TColor FColorHeader = clBtnFace, FColorHeaderEnd = clBtnFace;
  TColor FColorHeaderActive = clBtnFace, FColorHeaderActiveEnd = clBtnFace;
  TColor FColorScrollFace = clBtnFace, FColorScrollFaceEnd = clBtnShadow;
  TColor FColorScrollFaceActive = clBtnFace, FColorScrollFaceActiveEnd = clBtnShadow;
  TColor FColorScrollFaceDown = clBtnFace, FColorScrollFaceDownEnd = clBtnShadow;
  TCustomImageList* FSmallImages = nullptr;
  TCustomImageList* FLargeImages = nullptr;
  TCustomImageList* FMaskSmallImages = nullptr;
  TCustomImageList* FMaskLargeImages = nullptr;
  TCustomImageList* FThumbImages = nullptr;
  long FColumnEdit = 0;
  TKytShareImage* FShareImage = nullptr;
  TDragMode FDragMode = dmManual;
  TPopupMenu* FPopupMenu = nullptr;
  bool FNoSkinGeneration = false;
  bool FHasRegion = false;

  // State.
  bool FFocusedFlag = false;
  bool FHot = false;
  bool FShiftHeld = false, FCtrlHeld = false;
  bool FButtonDown = false;
  bool FEditArmed = false;
  bool FBandActive = false;
  bool FSortPending = false;
  bool FRightButtonSelects = true;
  bool FFullRepaint = false, FRegenerate = true, FRelayoutBeforePaint = false;
  bool FPartialPending = false, FBandOnly = false, FRepaintAfterPress = false;
  int FPaintedVertical = 0;
  int FCheckBoxSize = 11;
  int FShiftAnchor = -1;
  int FHotItem = -1;
  int FResizingColumn = -1;
  int FPendingSelect = -1;
  int FHitPart = 0;
  int FPressedItem = -1, FPressedColumn = -1;
  int FHitRow = -1, FHitColumn = -1;
  TPoint FPressPoint{-1, -1};
  TPoint FLastMouse{-1, -1}, FPreviousMouse{-1, -1};
  TPoint FBandDrawn{-1, -1};
  HWND FToolTipWindow = nullptr;
  String FToolTipText;
  TRect FToolTipRect;
  TPoint FToolTipAnchor;
  int FTipColumn = -1;  // the corner of the band the window shows
  int FWidthAtPress = 0;
  TShiftState FPressShift;  // the key flags of the press being handled

  // Metrics.
  int FHeaderBandHeight = 0;
  int FTotalColumnWidth = 0;
  int FRowHeight = 1;
  int FCellWidth = 1;
  int FListColWidth = 200;
  int FItemsPerLine = 1;
};
