/*
 * Runs the modal chooser for a new cover: product lists on three tabs and, in the same place, a
 * panel with the templates of the chosen product. Selecting a product row sets ChosenProduct,
 * which indexes TemplateRows and decides whether Next is enabled; Next loads that product's rows
 * into Templates and covers the tabs. The constructor builds the controls before it scans the
 * templates folder, since the scan makes rows for Templates and adds previews to TemplateImages.
 * GetProjectText then works from the state that Execute leaves behind.
 */
#include "faltis/Selproductdialog.h"

#include <fstream>
#include <sstream>

#include "faltis/General.h"
#include "faltis/Mainform.h"
#include "faltis/Myutils.h"
#include "faltis/Presetfiles.h"
#include "faltis/Zorbglossa.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytcolumns.h"
#include "kyt/Kytlabel.h"
#include "kyt/Kytlistview.h"
#include "kyt/Kytpagecontrol.h"
#include "kyt/Kytpanel.h"
#include "kyt/Kytskinform.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/FileNames.h"
#include "platform/win/FindFiles.h"
#include "platform/win/WinStrings.h"

TSelProductDlg* SelProductDlg = nullptr;

namespace {

const char16_t kHelpTopic[] = u"::/Working/Files/creating.htm";

// The 16 product pictures, picture index = product id; none when the file is missing.
void AddProductPictures(TImageList* List) {
  const String file = ResourceFile(u"faltis/covers", u"png");
  if (file.empty()) return;
  TPngImage strip;
  try {
    strip.LoadFromFile(file);
  } catch (...) {
    return;
  }
  // The strip is one wide picture that the list cuts into tiles of 64 pixels, so the tile starting
  // at x = 128 becomes index 2.
  List->Add(&strip, nullptr);
}

// The preview of a template when it is a 64 x 64 JPEG picture (the caller's), else null.
TBitmap* TemplatePreview(const std::string& Jpeg) {
  if (Jpeg.empty()) return nullptr;
  try {
    // The caller frees the result. A picture of another size, or one that fails to decode, gives
    // null, and the row then falls back to its product picture.
    std::unique_ptr<TBitmap> picture(Myutils::JpegToBitmap(Jpeg.data(), int(Jpeg.size())));
    if (picture && picture->Width() == 64 && picture->Height() == 64) return picture.release();
  } catch (...) {
  }
  return nullptr;
}

String TemplatesPath() { return ProgramFolder + TemplatesFolder; }

}  // namespace

TSelProductDlg::TSelProductDlg(TComponent* AOwner) : TForm(AOwner) {
  SetName(u"SelProductDlg");
  SetCaption(u"New Cover");
  SetBorderStyle(bsSingle);
  SetBorderIcons({biSystemMenu});
  SetPosition(poMainFormCenter);
  SetClientWidth(448);
  SetClientHeight(305);
  SetKeyPreview(true);
  SkinForm = new TKytSkinForm(this);
  SkinForm->SetName(u"SkinForm");
  CoverBmps = new TImageList(this);
  CoverBmps->SetName(u"CoverBmps");
  CoverBmps->SetSize(64, 64);
  AddProductPictures(CoverBmps);
  TemplateImages = new TImageList(this);
  TemplateImages->SetName(u"TemplateImages");
  TemplateImages->SetSize(64, 64);
  // With the strip present, product ids 0 to 15 are image indexes here and previews follow from
  // 16. LoadTemplates relies on this order.
  AddProductPictures(TemplateImages);
  BuildPages();

  const auto button = [this](const char16_t* Name, const char16_t* Caption, int Left,
                             TNotifyEvent OnClick) {
    TKytButton* made = new TKytButton(this);
    made->SetName(Name);
    made->SetParent(this);
    made->SetCaption(Caption);
    made->SetBounds(Left, 270, 80, 26);
    made->OnClick = std::move(OnClick);
    return made;
  };
  NextPrevBtn =
      button(u"NextPrevBtn", u"Next", 184, [this](TObject* Sender) { NextPrevBtnClick(Sender); });
  NextPrevBtn->SetEnabled(false);
  OKBtn = button(u"OKBtn", u"OK", 272, [this](TObject* Sender) { OKBtnClick(Sender); });
  CancelBtn =
      button(u"CancelBtn", u"Cancel", 360, [this](TObject* Sender) { CancelBtnClick(Sender); });
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnShortCut = [](TWMKey& Key, bool& Handled) {
    if (Key.CharCode() != VK_F1) return;
    ShowHelpTopic(kHelpTopic);
    Handled = true;
  };
  OnKeyDown = [this](TObject*, WORD& Key, TShiftState) {
    if (Key == VK_ESCAPE) CancelBtnClick(CancelBtn);
  };
  Loaded();
  if (MainFrm) SetSkinContainer(MainFrm->MainContainer);
  TranslateForm(this);
  // The word for going back is on no control while TranslateForm runs, so its text is looked up
  // separately.
  OtherButtonCaption = GetLangString(u"BackBtnCaption", this, u"Back");
  LoadTemplates();
}

TSelProductDlg::~TSelProductDlg() {
  // The row sets are deleted while Templates, which they were built with, still exists; the form's
  // components go later, in the base destructor.
  for (TKytListItems*& rows : TemplateRows) {
    delete rows;
    rows = nullptr;
  }
}

void TSelProductDlg::BuildPages() {
  CoverTabs = new TKytPageControl(this);
  CoverTabs->SetName(u"CoverTabs");
  CoverTabs->SetParent(this);
  CoverTabs->SetBounds(8, 8, 432, 252);
  const auto sheet = [this](const char16_t* Name, const char16_t* Caption) {
    TTabSheet* page = new TTabSheet(this);
    page->SetName(Name);
    page->SetCaption(Caption);
    page->SetPageControl(CoverTabs);
    return page;
  };
  DVDSheet = sheet(u"DVDSheet", u"DVD Boxes");
  CDSheet = sheet(u"CDSheet", u"CD Boxes");
  CD35Sheet = sheet(u"CD35Sheet", u"CD 3.5\" Boxes");
  DVDList = ProductList(DVDSheet, u"DVDList",
                        {u"DVD Case Clear", u"14 mm DVD case 4 disk", u"14 mm DVD case double",
                         u"14 mm DVD case single", u"7 mm DVD case double", u"7 mm DVD case single",
                         u"9 mm DVD case double", u"9 mm DVD case single"},
                        6);
  CDList = ProductList(CDSheet, u"CDList",
                       {u"Single CD case", u"Slim CD case", u"CD case 2 CD", u"Jawel CD case 6CD",
                        u"DDPack", u"Double VCD Box"},
                       0);
  CD35List = ProductList(CD35Sheet, u"CD35List", {u"CD 3.5\"", u"Slim CD3.5\""}, 14);
  CoverTabs->SetActivePage(CDSheet);
  CDList->Items()->GetItem(0)->SetSelected(true);
  CoverTabs->OnChange = [this](TObject* Sender) { CoverTabsChange(Sender); };

  TemplatePan = new TKytPanel(this);
  TemplatePan->SetName(u"TemplatePan");
  TemplatePan->SetParent(this);
  TemplatePan->SetBounds(8, 8, 432, 252);
  TemplatePan->SetBevelOuter(bvNone);
  TemplatePan->SetCaption(u"");
  TemplatePan->SetVisible(false);
  TemplatesLbl = new TKytLabel(this);
  TemplatesLbl->SetName(u"TemplatesLbl");
  TemplatesLbl->SetParent(TemplatePan);
  TemplatesLbl->SetCaption(u"Templates");
  TemplatesLbl->SetBounds(8, 6, 200, 16);
  Templates = new TKytListView(this);
  Templates->SetName(u"Templates");
  Templates->SetParent(TemplatePan);
  Templates->SetBounds(0, 26, 432, 226);
  Templates->SetViewStyle(vsIcon);
  Templates->SetReadOnly(true);
  Templates->SetHideSelection(false);
  Templates->SetLargeImages(TemplateImages);
  Templates->OnDblClick = [this](TObject* Sender) { OKBtnClick(Sender); };
  Templates->OnShortCut = [this](TObject*, TWMKey& Key) { HelpKey(Key); };
}

// Builds one product page. A row's product id is its position plus Offset, and the same number
// picks its picture and its entry in TemplateRows. Offsets 0, 6 and 14 with six, eight and two
// rows give the ids 0 to 5, 6 to 13 and 14 to 15, which fill the 16 entries without overlap; the
// third DVD row, index 2, is product 8. Adding or moving a caption shifts ids, so the offsets, the
// picture strip and the table size have to follow.
TKytListView* TSelProductDlg::ProductList(TTabSheet* Sheet, const char16_t* Name,
                                          std::initializer_list<const char16_t*> Rows, int Offset) {
  TKytListView* list = new TKytListView(this);
  list->SetName(Name);
  list->SetParent(Sheet);
  list->SetAlign(alClient);
  list->SetViewStyle(vsIcon);
  list->SetReadOnly(true);
  list->SetHideSelection(false);
  list->SetLargeImages(CoverBmps);
  for (const char16_t* caption : Rows) {
    TKytListItem* row = list->Items()->Add();
    row->SetCaption(caption);
    row->SetImageIndex(Offset + row->GetIndex());
  }
  list->OnSelectItem = [this, Offset](TObject*, TKytListItem* Item, bool Selected) {
    // Deselection is ignored, so ChosenProduct keeps its value while the selection moves from one
    // row to another.
    if (!Selected || !Item) return;
    ChosenProduct = Item->GetIndex() + Offset;
    TKytListItems* rows = TemplateRows[std::size_t(ChosenProduct)];
    NextPrevBtn->SetEnabled(rows && rows->Count() > 0);
  };
  list->OnDblClick = [this](TObject* Sender) { OKBtnClick(Sender); };
  list->OnShortCut = [this](TObject*, TWMKey& Key) { HelpKey(Key); };
  return list;
}

void TSelProductDlg::SetSkinContainer(TKytSkinContainer* Value) {
  SkinForm->SetSkinContainer(Value);
  TemplatePan->SetSkinContainer(Value);
  Templates->SetSkinContainer(Value);
  CoverTabs->SetSkinContainer(Value);
  for (TKytButton* button : {NextPrevBtn, OKBtn, CancelBtn}) button->SetSkinContainer(Value);
  for (TKytListView* list : {DVDList, CDList, CD35List}) list->SetSkinContainer(Value);
}

// Adds a row to TemplateRows for each .cov file whose header can be read. When no XML document can
// be made or the folder has no match, the entries stay null, which keeps Next disabled.
void TSelProductDlg::LoadTemplates() {
  ComPtr<IXMLDOMDocument> document;
  if (FAILED(CreateDomDocument(document.GetAddressOf()))) return;
  const String folder = TemplatesPath();
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(folder + u"/*.cov", &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    // In a do-while loop continue jumps to the FindNextFileW test, so a skipped entry still moves
    // the search on.
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const String name(found.cFileName);
    VARIANT_BOOL loaded = VARIANT_FALSE;
    // load can report a bad file with S_FALSE, which counts as success for FAILED, so the flag is
    // tested as well.
    if (FAILED(document->load(Variant((folder + u"/" + name).c_str()), &loaded)) ||
        loaded != VARIANT_TRUE)
      continue;
    int product = 0;
    std::string jpeg;
    if (!ReadTemplateHeader(document.Get(), product, jpeg)) continue;
    TKytListItems*& rows = TemplateRows[std::size_t(product)];
    if (!rows) rows = new TKytListItems(Templates);
    TKytListItem* row = rows->Add();
    row->SetCaption(Myutils::RemoveFileExt(Myutils::RemoveFileExt(name)));
    // A deque leaves its elements in place when more are pushed at the end, so the pointers stored
    // as row data stay valid. A vector would move the names as it grows.
    TemplateFiles.push_back(name);
    row->SetData(&TemplateFiles.back());
    std::unique_ptr<TBitmap> preview(TemplatePreview(jpeg));
    row->SetImageIndex(preview ? TemplateImages->Add(preview.get(), nullptr) : product);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

TKytListView* TSelProductDlg::ActiveList() const {
  const TTabSheet* page = CoverTabs->ActivePage();
  if (page == DVDSheet) return DVDList;
  if (page == CD35Sheet) return CD35List;
  return CDList;
}

// Has to be called once for each change of TemplatePageShown, or the button's caption no longer
// matches what a click does.
void TSelProductDlg::SwapButtonCaptions() {
  const String shown = NextPrevBtn->Caption();
  NextPrevBtn->SetCaption(OtherButtonCaption);
  OtherButtonCaption = shown;
}

// The return to the product page happens on entry, not on exit, because GetProjectText still needs
// TemplatePageShown and the selected template after the dialog has closed. Closing the window
// without a button leaves Accepted false.
bool TSelProductDlg::Execute() {
  Accepted = false;
  if (TemplatePageShown) {
    TemplatePan->SetVisible(false);
    TemplatePageShown = false;
    SwapButtonCaptions();
  }
  // Applies the active page's selection again, so that ChosenProduct and the Next button match it.
  // On the first call this also takes in the templates loaded after the button was made.
  CoverTabsChange(CoverTabs);
  ShowModal();
  return Accepted;
}

// Each list keeps its own selection, so a tab change has to run the handler of the newly shown
// list by hand. With nothing selected there, the previous choice stays. On opening, the form is
// not yet visible here, and FormShow sets the focus instead.
void TSelProductDlg::CoverTabsChange(TObject*) {
  TKytListView* list = ActiveList();
  if (TKytListItem* row = list->GetSelected(); row && list->OnSelectItem)
    list->OnSelectItem(list, row, true);
  if (Visible() && list->CanFocus()) list->SetFocus();
}

void TSelProductDlg::FormShow(TObject*) {
  TKytListView* list = ActiveList();
  if (list->CanFocus()) list->SetFocus();
}

void TSelProductDlg::NextPrevBtnClick(TObject*) {
  if (TemplatePageShown) {
    TemplatePageShown = false;
    SwapButtonCaptions();
    TemplatePan->SetVisible(false);
    if (ActiveList()->CanFocus()) ActiveList()->SetFocus();
    return;
  }
  TKytListItems* rows = TemplateRows[std::size_t(ChosenProduct)];
  if (!rows || rows->Count() == 0) return;
  // Templates has no OnSelectItem handler, so picking a template leaves ChosenProduct alone and
  // going back finds the same product.
  Templates->Items()->Assign(rows);
  Templates->Items()->GetItem(0)->SetSelected(true);
  Templates->SetFocusedItem(0);
  TemplatePageShown = true;
  SwapButtonCaptions();
  TemplatePan->SetVisible(true);
  TemplatePan->BringToFront();
  if (Templates->CanFocus()) Templates->SetFocus();
}

void TSelProductDlg::OKBtnClick(TObject*) {
  Accepted = true;
  SetModalResult(mrOk);
}

void TSelProductDlg::CancelBtnClick(TObject*) {
  Accepted = false;
  SetModalResult(mrCancel);
}

void TSelProductDlg::HelpKey(TWMKey& Key) {
  // The lists report key-downs they do not use themselves; 7 passes the others on to the form.
  if (Key.CharCode() == VK_F1)
    ShowHelpTopic(kHelpTopic);
  else
    Key.Result = 7;
}

String TSelProductDlg::GetProjectText() const {
  if (!TemplatePageShown) return EmptyProjectText(ChosenProduct);
  TKytListItem* row = Templates->GetSelected();
  if (!row || !row->Data()) return EmptyProjectText(ChosenProduct);
  std::ifstream file(
      StringToUtf8(TemplatesPath() + u"/" + *static_cast<const String*>(row->Data())),
      std::ios::binary);
  std::stringstream bytes;
  // Inserting a buffer that yields no characters sets failbit, so a template file of zero length
  // gives the empty project too.
  if (!file || !(bytes << file.rdbuf())) return EmptyProjectText(ChosenProduct);
  return TemplateText(bytes.str());
}
