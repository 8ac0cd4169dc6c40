/*
 * Connects a store of tree nodes to a window: the store in FItems reports through the Node...
 * overrides, and the On... members pass events on to the application. Focus, anchor, top row, hot
 * node and selection are bare pointers to nodes, so the deletion of a node concerns all of them.
 * Setters whose body stands here only store their value, so no repaint or sort follows from them.
 * Normal and active colours come in pairs, and Lit() tells whether the view counts as active. The
 * private methods fall into model, input and drawing, and share one set of fields.
 */
#pragma once
// The skinned, owner-drawn tree view: the node callbacks, focus, selection (single or several
// nodes), sorting, its own scroll bars, hit testing, mouse and keys, the in-place editor, and
// painting through a back buffer in the skinned, themed or plain look. The file browsers keep
// their folder trees in it.

#include <functional>
#include <memory>
#include <vector>

#include "kyt/KytSkinned.h"
#include "kyt/Kyttreenodes.h"
#include "kyt/Kyttypes.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"

// Only pointers to these are held or passed here, so their headers are needed just where the
// members are used.
class TKytHScrollBar;
class TKytVScrollBar;
class TKytShareImage;
class TList;

// GetNodeAt and CheckPointInItem hand one of these back through a reference. There is no value for
// "nothing hit", so the part alone can't tell a caller that a point missed.
enum TKytNodeParts { npButton, npImage, npText };
// Kept in a TSet, so neither, one or both can be on at the same time.
enum TKytMultiSelectStyles { sVisibleOnly, sSiblingOnly };

using TKytTreeNodeEvent = std::function<void(TObject* Sender, TKytTreeNode* Node)>;
using TKytTreeProcessEvent = std::function<void(TObject* Sender, TKytTreeNode* ActiveNode, bool& Process)>;
using TKytTreeSelectEvent = std::function<void(TObject* Sender, TKytTreeNode* Node, bool Selected)>;
using TKytTreeTextEvent = std::function<void(TObject* Sender, TKytTreeNode* Node, String& S)>;
using TKytTreeCompareEvent =
    std::function<void(TObject* Sender, TKytTreeNode* Item1, TKytTreeNode* Item2, int Data, int& Compare)>;
using TKytTreeCustomDrawEvent =
    std::function<void(TKytCustomTreeView* Sender, TCanvas* Canvas, const TRect& ARect, bool& DefaultDraw)>;
using TKytTreeCustomDrawItemEvent = std::function<void(TKytCustomTreeView* Sender, TCanvas* Canvas,
                                                       TKytTreeNode* Node, const TRect& ARect, bool& DefaultDraw)>;
using TKytTreeShortCutEvent = std::function<void(TObject* Sender, TWMKey& Key)>;

// The skin layer TKytSkinned is wrapped round the abstract tree TKytCustomTreeView, which is why
// skin hooks, node callbacks and window methods are all overridden in one class. The private part
// is shared by three source files, so a change in the meaning of a field has to be checked in the
// model, the input and the drawing code.
class TKytTreeView : public TKytSkinned<TKytCustomTreeView> {
 public:
  explicit TKytTreeView(TComponent* AOwner);
  ~TKytTreeView() override;

  // The node callbacks.
  void NodeSelected(TKytTreeNode* Node) override;
  void NodeFocused(TKytTreeNode* Node) override;
  void NodeAdded(TKytTreeNode* Node) override;
  void NodeCollapsed(TKytTreeNode* Node) override;
  // Allow is a reference: the answer goes back through it, not through a return value.
  // NodeExpanding works the same way.
  void NodeCollapsing(TKytTreeNode* Node, bool& Allow) override;
  void NodeExpanded(TKytTreeNode* Node) override;
  void NodeExpanding(TKytTreeNode* Node, bool& Allow) override;
  TKytTreeNode* NodeDeletion(TKytTreeNode* Node) override;
  void NodeDeleted(TKytTreeNode* Node) override;
  bool EditText(TKytTreeNode* Node) override;
  void EndEdit(TKytTreeNode* Node, bool Cancel) override;
  void SetFocusedItem(TKytTreeNode* Node) override;

  // Properties.
  TKytTreeNodes* Items() const { return FItems.get(); }
  void SetItems(TKytTreeNodes* Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  bool MultiSelect() const { return FMultiSelect; }
  // Changes the flag alone. Nodes already in FSelectionList stay there when it is switched off, so
  // the list can still hold several until something changes the selection.
  void SetMultiSelect(bool Value) { FMultiSelect = Value; }
  TSet<TKytMultiSelectStyles> MultiSelectStyle() const { return FMultiSelectStyle; }
  void SetMultiSelectStyle(TSet<TKytMultiSelectStyles> Value) { FMultiSelectStyle = Value; }
  bool ShowBorder() const { return FShowBorder; }
  void SetShowBorder(bool Value);
  bool Gradient() const { return FGradient; }
  void SetGradient(bool Value);
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value);
  bool AutoExpand() const { return FAutoExpand; }
  void SetAutoExpand(bool Value);
  bool RightClickSelect() const { return FRightClickSelect; }
  void SetRightClickSelect(bool Value) { FRightClickSelect = Value; }
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool Value);
  bool ShowButtons() const { return FShowButtons; }
  void SetShowButtons(bool Value);
  bool ShowLines() const { return FShowLines; }
  void SetShowLines(bool Value);
  bool ShowRoot() const { return FShowRoot; }
  void SetShowRoot(bool Value);
  bool ScrollsVisible() const { return FScrollsVisible; }
  // Stores the flag without touching the scroll bars; code that needs the bars to follow at once
  // has to see to that itself.
  void SetScrollsVisible(bool Value) { FScrollsVisible = Value; }
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  bool ToolTips() const { return FToolTips; }
  void SetToolTips(bool Value) { FToolTips = Value; }
  // 0 to 1000 ms; stored only: OnChange arrives at once.
  int ChangeDelay() const { return FChangeDelay; }
  void SetChangeDelay(int Value);
  int Indent() const { return FIndent; }
  void SetIndent(int Value);
  TKytBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TKytBorderStyle Value);
  TKytSortType SortType() const { return FSortType; }
  void SetSortType(TKytSortType Value);
  // Sets the mode and leaves the nodes in their present order. After a change from sNone to sText,
  // for example, SortType() says sText although the nodes may still stand unsorted until something
  // sorts them.
  void SetSortTypeWithoutSort(TKytSortType Value) { FSortType = Value; }
  // The view owns this font through a unique_ptr: callers may use it but must not delete it.
  TFont* HotFont() const { return FHotFont.get(); }
  void SetHotFont(TFont* Value);
  TCursor HotCursor() const { return FHotCursor; }
  void SetHotCursor(TCursor Value) { FHotCursor = Value; }
  void SetCursor(TCursor Value);
  TColor ColorBorder() const { return FColorBorder; }
  void SetColorBorder(TColor Value);
  TColor ColorBorderActive() const { return FColorBorderActive; }
  void SetColorBorderActive(TColor Value);
  TColor ColorBack() const { return FColorBack; }
  void SetColorBack(TColor Value);
  TColor ColorBackActive() const { return FColorBackActive; }
  void SetColorBackActive(TColor Value);
  // The six scroll face colours have no field and no getter in this class, unlike the border and
  // background colours, so the view keeps no copy of its own to read back.
  void SetColorScrollFace(TColor Value);
  void SetColorScrollFaceEnd(TColor Value);
  void SetColorScrollFaceActive(TColor Value);
  void SetColorScrollFaceActiveEnd(TColor Value);
  void SetColorScrollFaceDown(TColor Value);
  void SetColorScrollFaceDownEnd(TColor Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TCustomImageList* MaskImages() const { return FMaskImages; }
  void SetMaskImages(TCustomImageList* Value);
  TKytShareImage* ShareImage() const { return FShareImage; }
  void SetShareImage(TKytShareImage* Value);
  bool PrepareToDrag() const { return FPrepareToDrag; }
  void SetPrepareToDrag(bool Value) { FPrepareToDrag = Value; }
  void SetFont(TFont* Value);

  // The bars follow the view's container and postfix.
  void SetSkinContainer(TKytSkinContainer* Value);
  void SetSkinPostfix(const String& Value);

  // Operations.
  void Select(TList* Nodes);
  void Select(TKytTreeNode* const* Nodes, int Count);
  void Select(TKytTreeNode* Node, bool Selected);
  void UnselectAll();
  void FullExpand();
  void FullCollapse();
  void SetSelected(TKytTreeNode* Node);
  // Looks at the front of the list only. If the list holds B, A and C, the answer is B, and the
  // other two can be reached only through the list itself; an empty list gives null.
  TKytTreeNode* GetSelected() const { return FSelectionList.empty() ? nullptr : FSelectionList.front(); }
  // The caller supplies the list that receives the nodes. The method is const, so asking does not
  // alter the selection.
  void GetSelectedNodes(TList* Nodes) const;
  // This is the live list and not a copy. A loop over it must not select or unselect nodes, since
  // that can invalidate the iterators; take a copy first if the loop body changes the selection.
  const std::vector<TKytTreeNode*>& SelectionList() const { return FSelectionList; }
  bool IsEditing() const;
  void ScrollTo(TKytTreeNode* Node);
  // Returns the node and, through Parts, which piece of it was meant. Coordinates come in as plain
  // X and Y, the node pointer stays the property of the store.
  TKytTreeNode* GetNodeAt(int X, int Y, TKytNodeParts& Parts);
  void SortNodes();
  void SortNode(TKytTreeNode* Node);
  void SortOneLevel(TKytTreeNode* Node);
  void SetNoSkinGeneration(bool Value);
  void ClearShiftFlags();
  void Invalidate() override;
  void InheritedInvalidate();
  TFont* GetFont() const { return Font(); }
  void ReSize();
  void CheckExpandVisible(TKytTreeNode* Node);
  void ProcessSelection(TKytTreeNode* Node);

  // State a caller or test reads.
  TKytTreeNode* FocusedNode() const { return FFocusedNode; }
  TKytTreeNode* TopNode() const { return FTopNode; }
  int TopIndex() const { return FTopIndex; }
  TKytTreeNode* AnchorNode() const { return FAnchorNode; }
  TKytTreeNode* HotNode() const { return FHotNode; }
  // Asked from the skin binding on each call; this class keeps no flag of its own that could go
  // stale.
  bool Themed() const { return BindingThemed(); }
  bool HasFocus() const { return FHasFocus; }
  bool MouseInside() const { return FMouseInside; }
  int RowHeight() const { return FRowHeight; }
  int FullWidth() const { return FFullWidth; }
  int FullHeight() const { return FFullHeight; }
  TKytVScrollBar* VScrollBar() const { return FVScrollBar; }
  TKytHScrollBar* HScrollBar() const { return FHScrollBar; }
  TEdit* Editor() const { return FEditor; }
  TTimer* EditTimer() const { return FEditTimer; }
  HWND ToolTipWindow() const { return FToolTipWindow; }
  const String& ToolTipText() const { return FToolTipText; }
  int GetBorderWidth(int Side) const;
  int GetBorderHeight(int Side) const;

  // Each event holds one handler, and assigning another replaces it. An unassigned std::function
  // is empty and throws when called, so test it before each call.
  TKytTreeNodeEvent OnAddition;
  // The bool is passed by reference so that a handler can answer through it. OnEditStart,
  // OnEditing, OnExpanding and OnCollapsing share this form; set the bool before the call, because
  // a handler may leave it alone.
  TKytTreeProcessEvent OnChanging;
  TKytTreeNodeEvent OnChange;
  TKytTreeSelectEvent OnSelectItem;
  TKytTreeProcessEvent OnEditStart;
  TKytTreeProcessEvent OnEditing;
  // The text is a reference, so a handler can replace it and the value must be read again after
  // the call. OnEditEnd and OnInfoTip have the same form.
  TKytTreeTextEvent OnEdited;
  TKytTreeTextEvent OnEditEnd;
  TKytTreeProcessEvent OnExpanding;
  TKytTreeProcessEvent OnCollapsing;
  TKytTreeNodeEvent OnExpanded;
  TKytTreeNodeEvent OnCollapsed;
  TKytTreeNodeEvent OnDeletion;
  TKytTreeNodeEvent OnGetImageIndex;
  TKytTreeNodeEvent OnGetSelectedIndex;
  // DefaultDraw is a reference by which a handler can tell whether the ordinary drawing is still
  // wanted; OnCustomDrawItem offers the same for a single node.
  TKytTreeCustomDrawEvent OnCustomDraw;
  TKytTreeCustomDrawItemEvent OnCustomDrawItem;
  TKytTreeTextEvent OnInfoTip;
  // The handler's verdict comes back through the last parameter, so it needs a defined value
  // before the call.
  TKytTreeCompareEvent OnCompare;
  TKytTreeShortCutEvent OnShortCut;

 protected:
  void SkinChanged() override;
  void ThemaChanged(bool Flag) override;
  // Buttons 0-1 and the frame from 2, or with the mask flag buttons, their masks and the frame
  // from 4 with its masks 16 further on.
  bool FitsSkinElement(const TKytSkinElement& Element) const override;
  // The VCL calls this when a component is removed. FImages and FMaskImages are bare pointers to
  // components that live elsewhere, and would dangle if they were kept after that.
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseWheelHandler(TMessage& Message) override;

 private:
  // Model (Kyttreeview.cpp).
  void CalculateItemsMetrics();
  void SelectAndExpand(TKytTreeNode* Node);
  void CheckExpanded();
  int Compare(TKytTreeNode* Item1, TKytTreeNode* Item2);
  void PlaceSorted(TKytTreeNode* Node);
  // Works on pointers, so sorting moves list entries and never the nodes themselves: FFocusedNode,
  // FTopNode and the others still point at the same nodes afterwards. What can change is a node's
  // row, and with it anything worked out from rows, such as FTopIndex.
  void QSort(std::vector<TKytTreeNode*>& List, int Lo, int Hi);
  void GetFullMetrics();
  void ScrollChange();
  int ClientRowsHeight() const;
  int RowsBefore(TKytTreeNode* Node) const;
  void ImageListChange();
  // Takes the field by reference, so the same steps can serve FImages and FMaskImages.
  void AttachImages(TCustomImageList*& Field, TCustomImageList* Value);
  bool Destroying() const;

  // Input (KytTreeViewInput.cpp).
  bool CheckPointInItem(int X0, int RowTop, TKytNodeParts& Parts, TKytTreeNode* Node, int X, int Y);
  // The whole message comes by reference, which lets the method answer through its Result field.
  void HandleKey(TMessage& Message);
  void ShiftCollapsed(TKytTreeNode* Node);
  void DoubleClick();
  void ContextMenu(TMessage& Message);
  void EditChange();
  void EditKeyPress(char16_t& Key);
  void EditExit();
  void EditTimerExec();
  void HideEditor();
  void PrepareForEdit(TKytTreeNode* Node);
  int ImageOffset() const;
  void CreateToolTip(TKytTreeNode* Node, int Left, int Top, int Right, int Bottom);
  void DestroyToolTip();
  void ShowToolTip(TMessage& Message);

  // Drawing (KytTreeViewPaint.cpp).
  void GenerateBitmap();
  void DrawNodes(TCanvas* Canvas);
  void DrawNode(TCanvas* Canvas, int X, TKytTreeNode* Node, int Y);
  void DrawButton(TCanvas* Canvas, int X, int Y, bool Expanded, TColor SignColor, TColor FaceColor);
  void DrawNodeLine(TCanvas* Canvas, int X, TKytTreeNode* Node, int Y);
  void DrawInvisibleNodeLine(TCanvas* Canvas, int X, TKytTreeNode* Node, int Y);
  int GetSiblingDistance(TKytTreeNode* Node) const;
  int GetRootDistance(TKytTreeNode* Node) const;
  void DrawFocusLine(TCanvas* Canvas, int X1, int Y1, int X2, int Y2);
  void DrawFocusRectangle(TCanvas* Canvas, int X1, int Y1, int X2, int Y2);
  void DrawBorder(TCanvas* Canvas, int Left, int Top, int Right, int Bottom);
  void Draw3DRect(TCanvas* Canvas, int Left, int Top, int Right, int Bottom, bool Sunken);
  void BlitBackPicture(TCanvas* Canvas);
  void BlitScrollPicture(TCanvas* Canvas);
  void GenerateSkinPictures();
  void GenerateAllMaskedPictures();
  TColor SelectionColor() const;
  TColor BackNow() const;
  // Either flag is enough. A focused view stays lit when the mouse leaves, and true before and
  // true after means that the look need not change; only when both flags are false does the view
  // go back to normal.
  bool Lit() const { return FMouseInside || FHasFocus; }
  void ApplySkinFonts();
  void ApplyTheme();
  class TZorbThemeManager* ThemeManager() const;

  // Owned here and declared before the other members, so it is destroyed after them: the selection
  // list and the pictures are already gone when the store goes.
  std::unique_ptr<TKytTreeNodes> FItems;
  // This pointer, FEditTimer and the two scroll bars have no initial value here, so the
  // constructor has to set them before any method reads them.
  TEdit* FEditor;
  TTimer* FEditTimer;
  // Borrowed pointers; the order matters, because GetSelected() answers with the first entry.
  std::vector<TKytTreeNode*> FSelectionList;
  std::unique_ptr<TBitmap> FBackBuffer;
  std::unique_ptr<TCustomImageList> FMaskedImages;
  std::unique_ptr<TCustomImageList> FActiveMaskedImages;
  std::unique_ptr<TChangeLink> FImageChangeLink;
  std::unique_ptr<TFont> FHotFont;
  TKytVScrollBar* FVScrollBar;
  TKytHScrollBar* FHScrollBar;
  // With an element: the frame pieces of the normal state (corners top-left, top-right,
  // bottom-left, bottom-right; edges top, bottom, left, right), the same for the active state,
  // then the collapsed and expanded buttons over ColorBack and over ColorBackActive.
  std::vector<std::unique_ptr<TBitmap>> FSkinPieces;

  // This and the top, anchor, hot and right-click pointers do not own their nodes. When a node is
  // deleted, any of them that points at it has to be moved or cleared, and the node taken out of
  // FSelectionList, before the next use.
  TKytTreeNode* FFocusedNode = nullptr;
  TKytTreeNode* FTopNode = nullptr;
  // Describes the same place as FTopNode in another form, so the two have to be changed together.
  int FTopIndex = 0;
  TKytTreeNode* FAnchorNode = nullptr;
  TKytTreeNode* FHotNode = nullptr;
  TKytTreeNode* FRightClickNode = nullptr;
  bool FSelectTracking = true;
  bool FCollapseRefocus = true;
  bool FMouseInside = false;
  bool FHasFocus = false;
  // Remembered between messages. Windows sends a key-up to the window with the focus, so a Shift
  // or Ctrl released elsewhere is not seen here; ClearShiftFlags gives outside code a way to reset
  // the state.
  bool FShiftDown = false;
  bool FCtrlDown = false;
  bool FButtonDown = false;
  // Starts true because a new view has no picture yet.
  bool FNeedsRebuild = true;
  bool FNoSkinGeneration = false;
  bool FDestroying = false;
  // Not zero even before the metrics are worked out, so an early division by it is defined.
  int FRowHeight = 16;
  int FLastScrollValue = 0;
  int FFullWidth = 0;
  int FFullHeight = 0;
  // No point inside the client area equals -1, -1, so the start value can't be mistaken for a real
  // position there. FDownPos starts the same way.
  TPoint FLastMousePos{-1, -1};
  TPoint FDownPos{-1, -1};
  int FHotTextLeft = 0;
  int FHotTextRight = 0;
  int FHotTextTop = 0;
  HWND FToolTipWindow = nullptr;
  String FToolTipText;

  bool FReadOnly = false;
  bool FMultiSelect = false;
  TSet<TKytMultiSelectStyles> FMultiSelectStyle;
  bool FShowBorder = true;
  bool FGradient = false;
  bool FHotTrack = false;
  bool FAutoExpand = false;
  bool FRightClickSelect = false;
  bool FRowSelect = false;
  bool FShowButtons = true;
  bool FShowLines = true;
  bool FShowRoot = true;
  bool FScrollsVisible = true;
  bool FHideSelection = true;
  bool FToolTips = true;
  int FChangeDelay = 0;
  int FIndent = 16;
  TKytBorderStyle FBorderStyle = sRect3D;
  TKytSortType FSortType = sNone;
  // The level PlaceSorted last kept in text order, its size then and the store's order stamp.
  const std::vector<TKytTreeNode*>* FPlacedLevel = nullptr;
  // The pointer alone can't vouch for the order. A level of 5 nodes that loses one and gains
  // another is the same vector with the same size again, so the size can't show it either, and the
  // stamp is needed as well.
  std::size_t FPlacedSize = 0;
  std::uint64_t FPlacedStamp = 0;
  TCursor FHotCursor = crDefault;
  TCursor FNormalCursor = crDefault;
  TColor FColorBorder = clBtnShadow;
  TColor FColorBorderActive = cl3DDkShadow;
  TColor FColorBack = clWindow;
  // Starts equal to FColorBack, so by default the background has one colour whether lit or not,
  // while the two border colours differ from the start.
  TColor FColorBackActive = clWindow;
  // The two image lists and the shared image are borrowed: nothing here deletes them through a
  // smart pointer.
  TCustomImageList* FImages = nullptr;
  TCustomImageList* FMaskImages = nullptr;
  TKytShareImage* FShareImage = nullptr;
  bool FPrepareToDrag = false;
};
