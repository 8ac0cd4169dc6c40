// The main menu, New, Print and Export to image, and the help of the menu.

#include "faltis/Aboutform.h"
#include "faltis/General.h"
#include "faltis/Mainform.h"
#include "faltis/Myutils.h"
#include "faltis/Selproductdialog.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytcombobox.h"
#include "kyt/Kytlabel.h"
#include "kyt/Kytmainmenu.h"
#include "kyt/Kytpanel.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/rtl/FileNameParts.h"
#include "platform/win/Processes.h"
#include "platform/win/WinUser.h"

namespace {

// Creates an item owned by Form and appends it to Parent, so the order of the calls in BuildMenu
// is the order on screen. OnClick stays null for items that only open a submenu and for
// separators, which the VCL draws for the caption "-".
TMenuItem* Item(TMainFrm* Form, TMenuItem* Parent, const char16_t* Name, const char16_t* Caption,
                TNotifyEvent OnClick = nullptr, TShortCut Keys = scNone) {
  TMenuItem* item = new TMenuItem(Form);
  item->SetName(Name);
  item->SetCaption(Caption);
  item->SetShortCut(Keys);
  item->OnClick = std::move(OnClick);
  Parent->Add(item);
  return item;
}

// Key must be an upper-case letter, because only those equal their virtual key codes: 'N' is 78,
// the N key, while 'n' is 110, the decimal point of the number pad.
TShortCut Ctrl(char Key) { return ShortCut(WORD(Key), TShiftState{ssCtrl}); }

}  // namespace

// Builds the whole menu bar before SetMenu attaches it to the form. The menus kept in members
// (File1, Edit1, DrawMenu, Fill1, ViewMenu, Help1) are the ones that other code extends or changes
// later; the plain commands are reachable only through their names.
void TMainFrm::BuildMenu() {
  MainMenu = new TKytMainMenu(this);
  MainMenu->SetName(u"MainMenu");
  TMenuItem* bar = MainMenu->Items();
  File1 = Item(this, bar, u"File1", u"&File");
  Item(
      this, File1, u"NewItemBtn", u"New", [this](TObject* Sender) { NewBtnClick(Sender); },
      Ctrl('N'));
  Item(
      this, File1, u"OpenItemBtn", u"Open", [this](TObject* Sender) { OpenBtnClick(Sender); },
      Ctrl('O'));
  Reopen1 = Item(this, File1, u"Reopen1", u"Reopen");
  // Greyed from the start, as it has neither a handler nor subitems yet.
  Reopen1->SetEnabled(false);
  Item(
      this, File1, u"SaveItemBtn", u"Save", [this](TObject* Sender) { SaveBtnClick(Sender); },
      Ctrl('S'));
  Item(this, File1, u"SaveAs1", u"Save As...", [this](TObject* Sender) { SaveAs1Click(Sender); });
  Item(this, File1, u"SaveAsPresetItemBtn", u"Save as preset",
       [this](TObject* Sender) { SaveAsPresetItemBtnClick(Sender); });
  Item(this, File1, u"N1", u"-");
  Item(
      this, File1, u"Print1", u"Print", [this](TObject* Sender) { PrintBtnClick(Sender); },
      Ctrl('P'));
  Item(this, File1, u"Exporttoimage1", u"Export to image",
       [this](TObject* Sender) { Exporttoimage1Click(Sender); });
  Item(this, File1, u"N2", u"-");
  Item(this, File1, u"Exit1", u"Exit", [this](TObject*) { Close(); });
  Edit1 = Item(this, bar, u"Edit1", u"&Edit");
  Item(
      this, Edit1, u"Undo1", u"Undo", [this](TObject* Sender) { UndoBtnClick(Sender); }, Ctrl('Z'));
  Item(
      this, Edit1, u"Redo1", u"Redo", [this](TObject* Sender) { RedoBtnClick(Sender); }, Ctrl('Y'));
  Item(this, Edit1, u"N3", u"-");
  // The clipboard commands follow (BuildClipboardCommands).
  DrawMenu = Item(this, bar, u"DrawMenu", u"&Draw");
  Fill1 = Item(this, bar, u"Fill1", u"F&ill");
  ViewMenu = Item(this, bar, u"ViewMenu", u"&View");
  Item(this, ViewMenu, u"ZoomIn1", u"Zoom In", [this](TObject*) { ZoomInBtnClick(nullptr); });
  Item(this, ViewMenu, u"ZoomOut1", u"Zoom Out", [this](TObject*) { ZoomOutBtnClick(nullptr); });
  // Picks the entry in the Zoom box instead of calling a handler; ReadProject starts each project
  // on this same index.
  Item(this, ViewMenu, u"ZoomAll1", u"Zoom All", [this](TObject*) { Zoom->SetItemIndex(3); });
  // ViewMenuBase has to match the number of items up to and including this separator. ReadProject
  // appends one item per view behind them and deletes everything from that index on when the next
  // project is read.
  Item(this, ViewMenu, u"N4", u"-");
  Help1 = Item(this, bar, u"Help1", u"&Help");
  Item(
      this, Help1, u"Content1", u"Content", [this](TObject* Sender) { Content1Click(Sender); },
      ShortCut(VK_F1, TShiftState{}));
  ZorbMediaonweb1 = Item(this, Help1, u"ZorbMediaonweb1", u"Zorb Media on web",
                         [this](TObject* Sender) { ZorbMediaonweb1Click(Sender); });
  // Without an address of the maker there is nothing to open.
  ZorbMediaonweb1->SetVisible(!MakerWebAddress().empty());
  Item(this, Help1, u"About1", u"About", [this](TObject* Sender) { About1Click(Sender); });
  SetMenu(MainMenu);
}

// Gives the items their component names. The items and the Draw menu must exist by now, and since
// the second loop builds names from captions, it has to run while the captions still have the
// wording the names are meant to have, so before any translation of them.
void TMainFrm::NameToolMenuItems() {
  const std::pair<TMenuItem*, const char16_t*> items[] = {{LineBtn, u"LineBtn"},
                                                          {PolyLineBtn, u"PolyLineBtn"},
                                                          {RectBtn, u"RectBtn"},
                                                          {Gon3Btn, u"Gon3Btn"},
                                                          {Gon5Btn, u"Gon5Btn"},
                                                          {Gon6Btn, u"Gon6Btn"},
                                                          {GonCustomBtn, u"GonCustomBtn"},
                                                          {CircleBtn, u"CircleBtn"},
                                                          {EllipseBtn, u"EllipseBtn"},
                                                          {SectorBtn, u"SectorBtn"},
                                                          {PieBtn, u"PieBtn"},
                                                          {TextBtn, u"TextBtn"},
                                                          {TextAroundBtn, u"TextAroundBtn"}};
  for (const auto& [item, name] : items) item->SetName(name);
  // The Draw items are named after their captions: "Text around" is Textaround1.
  for (int i = 0; i < DrawMenu->Count(); ++i) {
    String name;
    for (const char16_t c : DrawMenu->Items(i)->Caption())
      if (c != u' ') name += c;
    // A component name may not hold spaces, which is why the loop above leaves them out.
    DrawMenu->Items(i)->SetName(name + u"1");
  }
}

// A cancelled question about unsaved changes or a cancelled product dialog leaves the open project
// alone. So does a template that can't be read, because ReadProject replaces the project only
// after a complete read.
void TMainFrm::NewBtnClick(TObject*) {
  if (!AskToSave()) return;
  if (SelProductDlg->Execute()) NewProjectFromTemplate(SelProductDlg->GetProjectText());
}

void TMainFrm::PrintBtnClick(TObject*) {
  if (PrintCover) PrintCover(this);
}

// The prefix for the image files is the project's file name without folder and extension. A
// project never saved or opened from a file has no usable name, so it falls back to GenUntitled.
void TMainFrm::Exporttoimage1Click(TObject*) {
  String prefix = Myutils::RemoveFileExt(ExtractFileName(ProjectPath));
  if (!HasProjectPath || prefix.empty()) prefix = GenUntitled;
  if (ExportImages) ExportImages(this, prefix);
}

void TMainFrm::Content1Click(TObject*) { ShowHelpTopic(u"::/Introduction/overview.htm"); }

// The address is tested again here, so that the command does nothing without one even if it is
// reached while its item is hidden.
void TMainFrm::ZorbMediaonweb1Click(TObject*) {
  const String address = MakerWebAddress();
  if (!address.empty())
    ShellExecuteW(Handle(), u"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void TMainFrm::About1Click(TObject*) {
  if (frmAbout) frmAbout->ShowModal();
}

namespace {

// Places First 4 pixels right of Label's right edge and moves Followers by the same amount;
// Grow widens by it. The amount is negative when a translated caption got shorter.
void FollowLabel(TControl* Label, TControl* First, std::initializer_list<TControl*> Followers,
                 TControl* Grow = nullptr) {
  // For example, a label at 10 that is 40 wide wants First at 54; with First at 60 the shift is
  // -6, and everything moves 6 pixels left.
  const int shift = Label->Left() + Label->Width() + 4 - First->Left();
  // First is moved only if it is listed among Followers too, as each caller does. That also makes
  // a second call harmless: First then stands in its place and the shift is 0.
  for (TControl* control : Followers) control->SetLeft(control->Left() + shift);
  if (Grow) Grow->SetWidth(Grow->Width() + shift);
}

}  // namespace

// Closes or opens the gaps after the labels have got their final captions and widths. The font bar
// must be done from left to right, since each call moves the label that the next one measures
// from.
void TMainFrm::LayoutToolBars() {
  FollowLabel(ZoomLbl, Zoom, {Zoom, ZoomInBtn, ZoomOutBtn});
  FollowLabel(FontLbl, FontName, {FontName, FontSizeLbl});
  FollowLabel(FontSizeLbl, FontSize, {FontSize, BoldBtn, ItalicBtn, UnderlineBtn, AlignBtn, PresetLbl});
  // PresetLbl has already been moved by the calls above but TxtPresets has not, so this shift is
  // the sum of all changes in the bar. If only FontLbl grew by 10, it is still 10 here, and
  // FontPan is widened once by the full amount.
  FollowLabel(PresetLbl, TxtPresets, {TxtPresets}, FontPan);
  FollowLabel(PenLbl, PenStyle, {PenStyle, PenWidth}, PenPan);
}

void TMainFrm::BindHelpKeys() {
  const std::pair<TKytComboBox*, const char16_t*> topics[] = {
      {Zoom, u"::/ProgramInterface/toptoolbar.htm"}, {FontName, u"::/Working/Editing/text.htm"},
      {FontSize, u"::/Working/Editing/text.htm"},    {PenStyle, u"::/Working/Editing/lines.htm"},
      {PenWidth, u"::/Working/Editing/lines.htm"},   {TxtPresets, u"::/Working/Editing/text.htm"}};
  // Each box gets its own handler with a copy of its topic pointer. The array is gone when this
  // method returns, but the string literals it points to stay.
  for (const auto& [box, topic] : topics)
    box->OnShortCut = [topic = topic](TObject*, TWMKey& Key) {
      // F1 is taken here, so a focused box opens its own topic rather than the general one of the
      // Content menu item.
      if (Key.CharCode() == VK_F1)
        ShowHelpTopic(topic);
      else
        Key.Result = 7;  // the form's keys
    };
}
