// The tab control's pages and their tabs, activation with its focus rules, keys, messages and
// skin binding; the pages' painting and messages.

#include "kyt/Kyttabcontrol.h"

#include <algorithm>
#include <stdexcept>

#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/vcl/rtl/SysUtils.h"

namespace {

// SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE with SWP_SHOWWINDOW or SWP_HIDEWINDOW.
constexpr UINT kShowPage = 0x57, kHidePage = 0x97;

// Null when the control is on no form, so callers must test the result.
TCustomForm* FormOf(TControl* Control) { return dynamic_cast<TCustomForm*>(GetParentForm(Control)); }

// The form's active control: the focused window when it lies on the form, else the one the form
// was told.
TWinControl* ActiveControlOf(TCustomForm* Form) {
  TWinControl* focused = FindControl(GetFocus());
  if (focused && Form->ContainsControl(focused)) return focused;
  return Form->ActiveControl();
}

}  // namespace

// Pages.

TKytPage::TKytPage(TComponent* AOwner) : TCustomControl(AOwner) {
  // A page stays hidden until ChangeActivePage shows it.
  SetVisible(false);
  SetAlign(alClient);
  SetParentColor(true);
  SetParentFont(true);
  SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls, TControlStyleFlag::csNoDesignVisible});
}

TKytPage::~TKytPage() {
  // The link is null when the control died first, as its destructor clears it.
  if (FTabControl) FTabControl->RemovePage(this);
}

void TKytPage::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.WindowClassStyle = 0;
}

void TKytPage::SetTabControl(TKytTabControl* Value) {
  if (Value == FTabControl) return;
  if (FTabControl) FTabControl->RemovePage(this);
  // The parent is set before InsertPage, because inserting may activate the page, which shows it
  // and may give it the focus.
  SetParent(Value);
  if (Value) Value->InsertPage(this);
}

// Counts all pages, while TabIndex counts only those with a tab. With pages A, B and C and B's tab
// hidden, C has page index 2 and tab index 1.
int TKytPage::PageIndex() const {
  if (!FTabControl) return -1;
  const auto& pages = FTabControl->FPages;
  return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TKytPage::SetPageIndex(int Value) {
  if (!FTabControl || Value < 0 || Value >= FTabControl->PageCount()) return;
  // Read before the list changes, since the strip needs both the old and the new place. With B's
  // tab hidden, moving A to index 2 in A, B, C gives B, C, A, and A's tab goes from 0 to 1.
  const int oldTab = TabIndex();
  auto& pages = FTabControl->FPages;
  pages.erase(pages.begin() + PageIndex());
  pages.insert(pages.begin() + Value, this);
  if (FTabShowing) FTabControl->MoveTab(oldTab, TabIndex());
}

int TKytPage::TabIndex() const {
  // The flag is set only while the page belongs to a control, so FTabControl needs no test below.
  if (!FTabShowing) return -1;
  int index = 0;
  for (TKytPage* page : FTabControl->FPages) {
    if (page == this) break;
    if (page->FTabShowing) ++index;
  }
  return index;
}

void TKytPage::SetTabVisible(bool Value) {
  if (Value == FTabVisible) return;
  FTabVisible = Value;
  UpdateTabShowing();
}

// A page has a tab only while it is attached to a control and its TabVisible is on.
void TKytPage::UpdateTabShowing() { SetTabShowing(FTabControl && FTabVisible); }

void TKytPage::SetTabShowing(bool Value) {
  if (Value == FTabShowing) return;
  if (Value) {
    // The flag comes first because InsertTab asks for TabIndex, which is -1 for a page without a
    // tab.
    FTabShowing = true;
    FTabControl->InsertTab(this);
  } else {
    // Taken while the flag is still set; afterwards TabIndex would give -1 and the strip could not
    // tell which tab to delete.
    const int index = TabIndex();
    FTabShowing = false;
    FTabControl->DeleteTab(this, index);
  }
}

void TKytPage::SetImageIndex(int Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  if (FTabControl) FTabControl->UpdateTabImage(this);
}

void TKytPage::SetImagePosition(TKytPositionImage Value) {
  if (Value == FImagePosition) return;
  FImagePosition = Value;
  if (FTabControl) FTabControl->UpdateTabImage(this);
}

void TKytPage::SetShareImage(TKytShareImage* Value) {
  if (Value == FShareImage) return;
  if (FShareImage) FShareImage->RemoveFreeNotification(this);
  FShareImage = Value;
  // Asks to be told when the picture is destroyed, so that Notification can drop the pointer.
  if (FShareImage) FShareImage->FreeNotification(this);
  Invalidate();
}

void TKytPage::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove || !AComponent) return;
  if (AComponent == FShareImage) SetShareImage(nullptr);
  if (AComponent == PopupMenu()) SetPopupMenu(nullptr);
}

void TKytPage::DoShow() {
  if (OnShow) OnShow(this);
}

void TKytPage::DoHide() {
  if (OnHide) OnHide(this);
}

void TKytPage::Paint() {
  if (!FTabControl) return;
  TCanvas* canvas = Canvas();
  const int w = Width(), h = Height();
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(Rect(0, 0, w, h));
  const TKytTabSetDirection direction = FTabControl->Direction();
  const bool rect3D = FTabControl->BorderStyle() == sRect3D;
  const TColor light = rect3D ? clBtnHighlight : FTabControl->BorderColor();
  const TColor dark = rect3D ? clBtnShadow : FTabControl->BorderColor();
  const auto edge = [canvas](TColor Color, int X1, int Y1, int X2, int Y2) {
    canvas->Pen()->SetColor(Color);
    canvas->MoveTo(X1, Y1);
    canvas->LineTo(X2, Y2);
  };
  // The side that touches the tab strip gets no line, so the page seems to join its tab: with the
  // tabs on top the upper edge is left out.
  if (direction != tsdLeft) edge(light, 0, 0, 0, h);
  if (direction != tsdTop) edge(light, 0, 0, w, 0);
  if (direction != tsdBottom) edge(dark, 0, h - 1, w, h - 1);
  if (direction != tsdRight) edge(dark, w - 1, 0, w - 1, h);
  // The picture lies inside the one-pixel border, so both sides must exceed 2 for the bitmap to
  // have any size.
  if (FShareImage && w > 2 && h > 2) {
    TBitmap picture;
    picture.SetSize(w - 2, h - 2);
    picture.Canvas()->Pen()->SetColor(FTabControl->Color());
    picture.Canvas()->Brush()->SetColor(FTabControl->Color());
    // The control's colour is laid down first, as the ground for the picture.
    picture.Canvas()->Rectangle(0, 0, w - 2, h - 2);
    FShareImage->Draw(&picture);
    canvas->Draw(1, 1, &picture);
  }
}

// The layer tells a window's showing through CM_VISIBLECHANGED: while the control is on the
// screen, a page shown or hidden there hears CM_SHOWINGCHANGED.
void TKytPage::ShowingChanged() {
  if (Parent() && Parent()->Showing()) Perform(CM_SHOWINGCHANGED, 0, 0);
}

void TKytPage::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case MSG_SHAREIMAGE:
      // The changed picture travels in wParam.
      if (FShareImage && reinterpret_cast<TKytShareImage*>(Message.WParam) == FShareImage) Repaint();
      return;
    case CM_TEXTCHANGED:
      // A page without a tab needs nothing here, as InsertTab reads the caption when the tab is
      // made.
      if (FTabShowing) FTabControl->UpdateTab(this);
      return;
    case CM_VISIBLECHANGED:
      TCustomControl::Dispatch(Message);
      return ShowingChanged();
    case CM_SHOWINGCHANGED:
      // The window is shown or hidden before the events run, so OnShow finds it already on the
      // screen.
      if (HandleAllocated()) SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, Showing() ? kShowPage : kHidePage);
      // An exception from a handler is reported here and does not leave the message handling.
      try {
        if (Showing())
          DoShow();
        else
          DoHide();
      } catch (const std::exception& error) {
        Application->HandleException(this, error);
      } catch (...) {
        Application->HandleException(this, std::runtime_error("OnShow or OnHide failed"));
      }
      return;
    default:
      return TCustomControl::Dispatch(Message);
  }
}

// The control.

TKytTabControl::TKytTabControl(TComponent* AOwner) : TKytSkinned(AOwner, u"TKytTabControl") {
  FTabSet = new TKytTabSet(this);
  PublishFont(u"HotFont", &TKytTabControl::HotFont, &TKytTabControl::SetHotFont);
  FTabSet->SetParent(this);
  FTabSet->SetStyle(tssPages);
  FTabSet->SetDirection(tsdTop);
  FTabSet->SetDitherBackground(false);
  FTabSet->SetParentBackground(false);
  FTabSet->SetAlign(alTop);
  FTabSet->SetHeight(22);
  // A tab chosen in the strip comes in through this event, and TabSetChange turns it into a page
  // change.
  FTabSet->OnChange = [this](TObject* Sender, int NewTab, bool& AllowChange) {
    TabSetChange(Sender, NewTab, AllowChange);
  };
  SetParentColor(true);
  SetControlStyle({csOpaque, csDoubleClicks});
}

TKytTabControl::~TKytTabControl() {
  // Pages destroyed after this call nothing on it.
  for (TKytPage* page : FPages) page->FTabControl = nullptr;
  FPages.clear();
  FActivePage = nullptr;
  delete FTabSet;
}

TKytPage* TKytTabControl::Pages(int Index) const {
  if (Index < 0 || Index >= PageCount()) throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  return FPages[Index];
}

// Tab counts down over showing tabs only. For tab 1 in A, B, C with B hidden, A lowers it to 0, B
// is passed over without counting, and C is returned.
TKytPage* TKytTabControl::PageOfTab(int Tab) const {
  if (Tab < 0) return nullptr;
  for (TKytPage* page : FPages)
    if (page->FTabShowing && Tab-- == 0) return page;
  return nullptr;
}

void TKytTabControl::InsertPage(TKytPage* Page) {
  FPages.push_back(Page);
  // The page must be in the list and linked back before its tab is made, because TabIndex walks
  // the control's pages.
  Page->FTabControl = this;
  Page->UpdateTabShowing();
}

void TKytTabControl::RemovePage(TKytPage* Page) {
  // Chosen while the page is still in the list, since the search starts from its place. At design
  // time pages without a visible tab count too.
  TKytPage* next = FindNextPage(Page, true, !(ComponentState() & csDesigning));
  // The search comes round to the page itself when no other one fits.
  if (next == Page) next = nullptr;
  // Must come before the link is cleared, as removing the tab goes through FTabControl.
  Page->SetTabShowing(false);
  Page->FTabControl = nullptr;
  std::erase(FPages, Page);
  SetActivePage(next);
}

void TKytTabControl::InsertTab(TKytPage* Page) {
  const int index = Page->TabIndex();
  FTabSet->Tabs()->InsertObject(index, Page->Caption(), Page);
  // The first tab in an empty strip is selected, so a page is active as soon as one has a tab.
  if (FTabSet->TabIndex() == -1) FTabSet->SetTabIndex(0);
  UpdateActivePage();
  UpdateTabImage(Page);
}

void TKytTabControl::DeleteTab(TKytPage* Page, int Index) {
  const bool active = Page == FActivePage;
  FTabSet->Tabs()->Delete(Index);
  // The tab that moves into the gap is chosen, or the new last one: deleting tab 2 of three gives
  // min(2, 1) = 1. With no tab left the index is -1, which SetTabIndex ignores, and
  // UpdateActivePage then follows the strip.
  if (active) SetTabIndex(std::min(Index, FTabSet->Tabs()->Count() - 1));
  UpdateActivePage();
}

void TKytTabControl::MoveTab(int CurIndex, int NewIndex) { FTabSet->Tabs()->Move(CurIndex, NewIndex); }

// The page must have a tab, which the caller checks.
void TKytTabControl::UpdateTab(TKytPage* Page) { FTabSet->Tabs()->SetStrings(Page->TabIndex(), Page->Caption()); }

void TKytTabControl::UpdateTabImage(TKytPage* Page) {
  if (Page->TabVisible()) FTabSet->SetImagePos(Page->TabIndex(), Page->ImageIndex(), Page->ImagePosition());
}

int TKytTabControl::ActivePageIndex() const { return FActivePage ? FActivePage->PageIndex() : -1; }

void TKytTabControl::SetActivePageIndex(int Value) {
  // An index outside the list leaves no page active.
  SetActivePage(Value >= 0 && Value < PageCount() ? FPages[Value] : nullptr);
}

int TKytTabControl::GetTabIndex() { return FTabSet->TabIndex(); }

void TKytTabControl::SetTabIndex(int Value) {
  // SetActivePage is already at work and sets the strip itself, so a second activation must not
  // start inside it.
  if (FActivating) return;
  if (TKytPage* page = PageOfTab(Value)) SetActivePage(page);
}

bool TKytTabControl::CanShowTab(int TabIndex) { return Pages(TabIndex)->Enabled(); }

void TKytTabControl::Change() {
  if (GetTabIndex() >= 0) UpdateActivePage();
  if (OnChange) OnChange(this);
}

// Here the page follows the strip: the selected tab decides which page is active, and no tab means
// no page.
void TKytTabControl::UpdateActivePage() {
  TKytPage* page = PageOfTab(GetTabIndex());
  if (!page) {
    SetActivePage(nullptr);
    return;
  }
  SetActivePage(page);
  UpdateTabImage(page);
}

bool TKytTabControl::CanChange() {
  bool process = true;
  if (OnChanging) OnChanging(this, process);
  return process;
}

void TKytTabControl::SetActivePage(TKytPage* Page) {
  // A page of another control is ignored; null is allowed and clears the selection.
  if (Page && Page->FTabControl != this) return;
  // Moving the strip's tab below raises its change event again; the flag makes TabSetChange stop
  // before it activates a page.
  FActivating = true;
  try {
    ChangeActivePage(Page);
    // ChangeActivePage may keep the old page, so the strip moves only if the wanted page really
    // became active.
    if (!Page)
      FTabSet->SetTabIndex(-1);
    else if (Page == FActivePage)
      FTabSet->SetTabIndex(Page->TabIndex());
    if (!(ComponentState() & csLoading) && OnChange) OnChange(this);
    Repaint();
  } catch (...) {
    // If the flag stayed set after an exception, SetTabIndex and TabSetChange would ignore later
    // changes.
    FActivating = false;
    throw;
  }
  FActivating = false;
}

void TKytTabControl::ChangeActivePage(TKytPage* Page) {
  if (Page == FActivePage) return;
  TCustomForm* form = FormOf(this);
  // When the focus lies within the old page, it is first moved to the page itself. This makes the
  // focused control give it up before the page is hidden.
  if (form && FActivePage && FActivePage->ContainsControl(ActiveControlOf(form))) {
    form->SetActiveControl(FActivePage);
    if (ActiveControlOf(form) != FActivePage) {
      // The focused control keeps the focus: the old page stays.
      SetTabIndex(FActivePage->TabIndex());
      return;
    }
  }
  if (Page) {
    // The new page is shown on top before the old one is hidden, so the empty control does not
    // flash between them.
    Page->BringToFront();
    Page->SetVisible(true);
    // The focus leaves the old page before that is hidden, and goes to the control itself if the
    // new page cannot take it.
    if (form && FActivePage && ActiveControlOf(form) == FActivePage)
      form->SetActiveControl(Page->CanFocus() ? static_cast<TWinControl*>(Page) : this);
  }
  if (FActivePage) FActivePage->SetVisible(false);
  // Set only after both visibility changes, so OnShow and OnHide handlers run while FActivePage
  // still holds the old page.
  FActivePage = Page;
  // If the page itself has the focus, it is handed on to the first control in it.
  if (form && FActivePage && ActiveControlOf(form) == FActivePage) FActivePage->SelectFirst();
}

void TKytTabControl::TabSetChange(TObject*, int NewTab, bool& AllowChange) {
  AllowChange = true;
  if (Showing() && OnChanging) OnChanging(this, AllowChange);
  // During SetActivePage the strip merely follows, so no further page change is started from here.
  if (!AllowChange || FActivating) return;
  TKytPage* page = PageOfTab(NewTab);
  if (page && page->TabVisible()) SetActivePage(page);
}

TKytPage* TKytTabControl::FindNextPage(TKytPage* CurPage, bool GoForward, bool CheckTabVisible) const {
  const int count = PageCount();
  if (count == 0) return nullptr;
  const auto found = std::find(FPages.begin(), FPages.end(), CurPage);
  // For a page not in the list the start is picked so that the first step reaches the first page
  // going forward, or the last going back.
  int start = found != FPages.end() ? static_cast<int>(found - FPages.begin()) : GoForward ? count - 1 : 0;
  int i = start;
  // Steps before testing and wraps round: from page 2 of three, forward tests 0, then 1, then 2
  // itself. So the start page can be returned, and null means that no page fits.
  do {
    if (GoForward) {
      if (++i == count) i = 0;
    } else {
      if (i == 0) i = count;
      --i;
    }
    if (!CheckTabVisible || FPages[i]->TabVisible()) return FPages[i];
  } while (i != start);
  return nullptr;
}

void TKytTabControl::SelectNextPage(bool GoForward, bool CheckTabVisible) {
  TKytPage* page = FindNextPage(FActivePage, GoForward, CheckTabVisible);
  // CanChange comes last, so OnChanging is asked only when there is another page to go to.
  if (page && page != FActivePage && CanChange()) SetActivePage(page);
}

void TKytTabControl::ShowControl(TControl* AControl) {
  auto* page = dynamic_cast<TKytPage*>(AControl);
  // A page must be active before a control on it can be seen.
  if (page && page->FTabControl == this) SetActivePage(page);
  TKytSkinned::ShowControl(AControl);
}

void TKytTabControl::GetChildren(const TGetChildProc& Proc, TComponent*) {
  // Only the pages are reported, in page order; the strip is left out, as the constructor makes
  // it.
  for (TKytPage* page : FPages) Proc(page);
}

void TKytTabControl::SetChildOrder(TComponent* Child, int Order) {
  if (auto* page = dynamic_cast<TKytPage*>(Child)) page->SetPageIndex(Order);
}

void TKytTabControl::Loaded() {
  TKytSkinned::Loaded();
  for (TKytPage* page : FPages) page->SetHighlighted(page->Highlighted());
}

void TKytTabControl::CreateWnd() {
  TKytSkinned::CreateWnd();
  // Keeps the control's own painting off its pages and the strip, which would otherwise flicker.
  SetWindowLongPtrW(Handle(), GWL_STYLE, WindowStyle() | WS_CLIPCHILDREN);
}

void TKytTabControl::Notification(TComponent* AComponent, TOperation Operation) {
  TKytSkinned::Notification(AComponent, Operation);
  if (Operation != opRemove || !AComponent) return;
  if (AComponent == FImageList) SetImageList(nullptr);
  if (AComponent == PopupMenu()) SetPopupMenu(nullptr);
}

// Properties.

void TKytTabControl::SetBorderColor(TColor Value) {
  if (Value == FBorderColor) return;
  FBorderColor = Value;
  FTabSet->SetBorderColor(Value);
  // The pages read the border colour from the control when they paint, so they must be redrawn
  // too.
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->Invalidate();
}

void TKytTabControl::SetBorderStyle(TKytBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  FTabSet->SetBorderStyle(Value);
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->Invalidate();
}

void TKytTabControl::SetDirection(TKytTabSetDirection Value) {
  if (Value == FDirection) return;
  const auto side = [](TKytTabSetDirection Direction) { return Direction == tsdLeft || Direction == tsdRight; };
  // The strip keeps its thickness when it turns to another side (aligned, its length follows the control).
  const int thickness = side(FDirection) ? FTabSet->Width() : FTabSet->Height();
  FDirection = Value;
  // Indexed by the direction, so the entries must keep the order of that enumeration's values.
  static constexpr TAlign aligns[] = {alBottom, alTop, alLeft, alRight};
  FTabSet->SetAlign(aligns[Value]);
  // A strip 22 high on top becomes 22 wide on the left.
  if (side(Value))
    FTabSet->SetWidth(thickness);
  else
    FTabSet->SetHeight(thickness);
  FTabSet->SetDirection(Value);
  Invalidate();
}

void TKytTabControl::SetImageList(TCustomImageList* Value) {
  if (Value == FImageList) return;
  if (FImageList) FImageList->RemoveFreeNotification(this);
  FImageList = Value;
  // Lets Notification clear the list here and in the strip when it is destroyed.
  if (FImageList) FImageList->FreeNotification(this);
  FTabSet->SetImageList(Value);
}

// Messages.

bool TKytTabControl::HasFocusInside() {
  TWinControl* focused = FindControl(GetFocus());
  return focused && ContainsControl(focused);
}

void TKytTabControl::ColorChanged() {
  FTabSet->SetSelectedColor(Color());
  FTabSet->SetUnselectedColor(Color());
  // The strip's area behind the tabs shows the parent's colour, while the tabs take the control's
  // own.
  if (Parent()) FTabSet->SetBackgroundColor(Parent()->Brush()->Color());
  Brush()->SetColor(Color());
  TMessage parentColor{CM_PARENTCOLORCHANGED, 0, 0, 0};
  // Told directly, so that children using their parent's colour take the new one.
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->WindowProc(parentColor);
  Invalidate();
}

void TKytTabControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case MSG_SHAREIMAGE:
      // Only the active page is on view, so the others need no repaint for a changed picture.
      if (FActivePage && FActivePage->ShareImage() &&
          reinterpret_cast<TKytShareImage*>(Message.WParam) == FActivePage->ShareImage())
        FActivePage->Repaint();
      return;
    case CM_DIALOGKEY: {
      const TShiftState shift = KeyboardStateToShiftState();
      // Ctrl+Tab goes to the next page and Ctrl+Shift+Tab to the one before. The focus test leaves
      // the key to other controls when the user is working elsewhere.
      if (Message.WParam == VK_TAB && shift.Contains(ssCtrl) && HasFocusInside()) {
        SelectNextPage(!shift.Contains(ssShift), true);
        // Marks the key as handled.
        Message.Result = 1;
        return;
      }
      return TKytSkinned::Dispatch(Message);
    }
    case CM_COLORCHANGED:
      return ColorChanged();
    case CM_PARENTCOLORCHANGED:
      // The layer takes the parent's colour without CM_COLORCHANGED: the strip follows it here.
      TKytSkinned::Dispatch(Message);
      if (ParentColor()) ColorChanged();
      return;
    default:
      return TKytSkinned::Dispatch(Message);
  }
}

// Skin.

void TKytTabControl::SetSkinContainer(TKytSkinContainer* Value) {
  if (Value == SkinContainer()) return;
  // The strip takes the skin first, because SkinChanged, run from the base call, copies the
  // strip's border colour and font.
  FTabSet->SetSkinContainer(Value);
  TKytSkinned::SetSkinContainer(Value);
}

void TKytTabControl::SetSkinPostfix(const String& Value) {
  if (Value == SkinPostfix()) return;
  // The strip goes first here for the same reason as in SetSkinContainer.
  FTabSet->SetSkinPostfix(Value);
  TKytSkinned::SetSkinPostfix(Value);
}

void TKytTabControl::SkinChanged() {
  if (TKytSkinElement* element = Element()) {
    FBorderColor = FTabSet->BorderColor();
    Font()->Assign(FTabSet->Font());
    // A missing word, or one of no style, is the 3D look.
    const int style = element->GetData(0);
    FBorderStyle = style == 1 ? sFlatRect : style == 2 ? sFlatRoundRect : sRect3D;
    // An element without colours leaves the control's present colour as it is.
    if (!element->Colors().empty()) SetColor(element->GetColor(0));
    if (Parent()) FTabSet->SetBackgroundColor(Parent()->Brush()->Color());
    FTabSet->Invalidate();
  }
  Invalidate();
}
