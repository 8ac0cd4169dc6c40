/*
 * Builds the print dialog's controls and runs one showing of it from start to end. Execute keeps a
 * pointer to the caller's views, fills the printer and view lists, renders a small picture of each
 * view and loads the stocks, which leads to the first page layout; then it shows the form modally
 * and reports whether printing succeeded. The order matters, because the layout turns and places
 * the pictures and so needs the view records and their pictures first. FUpdating mutes the
 * handlers that check it while lists are changed from code.
 */
#include "faltis/Printcovdlg.h"

#include "faltis/General.h"
#include "faltis/Layers.h"
#include "faltis/LayersRasterContent.h"
#include "faltis/LayersRectContents.h"
#include "faltis/LayersShapes.h"
#include "faltis/Mainform.h"
#include "faltis/Myutils.h"
#include "faltis/Zorbglossa.h"
#include "faltis/Zorbmessagedlg.h"
#include "interfaces/ZorbLucern3.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytcheckbox.h"
#include "kyt/Kytchecklistbox.h"
#include "kyt/Kytcombobox.h"
#include "kyt/Kytfloatspin.h"
#include "kyt/Kytlabel.h"
#include "kyt/Kytpanel.h"
#include "kyt/Kytskinform.h"
#include "kyt/Kyttabset.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/WinUser.h"

TPrintCoverDlg* PrintCoverDlg = nullptr;
float PageWidthMm = 211;
float PageHeightMm = 297;

// The destructor releases this layer once; copying is disabled in the class, so two records cannot
// release the same one.
TViewInfo::TViewInfo() : layer(new TLayer) {}

TViewInfo::~TViewInfo() { layer->Release(); }

// The cast is unchecked. It holds only after MakePreviews has given the layer its raster content,
// which Execute does before any layout or selection.
TRasterLayerContent* TViewInfo::Picture() const { return static_cast<TRasterLayerContent*>(layer->GetContent()); }

namespace {

// T needs a constructor taking the owner, plus SetName, SetParent and SetBounds. The form is
// passed as owner and, as usual in VCL, frees the control, so the dialog's raw pointers are not
// deleted by hand.
template <class T>
T* Make(TPrintCoverDlg* Form, const char16_t* Name, int Left, int Top, int Width, int Height) {
  T* control = new T(Form);
  control->SetName(Name);
  control->SetParent(Form);
  control->SetBounds(Left, Top, Width, Height);
  return control;
}

TKytLabel* Label(TPrintCoverDlg* Form, const char16_t* Name, const char16_t* Caption, int Left, int Top) {
  TKytLabel* label = Make<TKytLabel>(Form, Name, Left, Top, 120, 16);
  label->SetCaption(Caption);
  return label;
}

TKytButton* Button(TPrintCoverDlg* Form, const char16_t* Name, const char16_t* Caption, int Left, int Top, int Width) {
  TKytButton* button = Make<TKytButton>(Form, Name, Left, Top, Width, 25);
  button->SetCaption(Caption);
  return button;
}

// A fill alpha of zero keeps the inside clear, so the picture under the outline stays visible.
// Serves both the border drawn into each preview picture and the selection highlight.
void SetOutline(TRectBoundableContent& Content, std::uint32_t Color) {
  Content.SetPenColor(Color);
  Content.SetPenWidth(1.0);
  Content.SetBrushPriAlpha(0);
}

}  // namespace

TPrintCoverDlg::TPrintCoverDlg(TComponent* AOwner) : TForm(AOwner) {
  SetName(u"PrintCoverDlg");
  SetCaption(u"Print Cover");
  SetBorderStyle(bsDialog);
  SetPosition(poMainFormCenter);
  SetClientWidth(602);
  SetClientHeight(424);
  SetKeyPreview(true);
  // Must come before everything below that touches a control: the preview's back colour, the skin
  // and the translation.
  BuildControls();
  OnShortCut = [this](TWMKey& Msg, bool& Handled) { FormShortCut(Msg, Handled); };
  Loaded();
  Preview->SetformatBackColor1(0x404040);
  // The two highlight shapes are made once and reused; ShowPreview gives them the bounds of the
  // selected picture each time.
  FHighlightRect = std::make_unique<TRectContent>();
  SetOutline(*FHighlightRect, 0xFF0000);
  FHighlightEllipse = std::make_unique<TEllipseContent>(false);
  SetOutline(*FHighlightEllipse, 0xFF0000);
  if (MainFrm != nullptr) SetSkinContainer(MainFrm->MainContainer);
  TranslateForm(this);
  FPageWord = GetLangString(u"GenPage", this, u"Page");
  FNoPrinterText = GetLangString(u"GenPrinterNotFound", this, u"No printers found on your computer");
  FInvalidStockText = GetLangString(u"GenMsgInvalidStockFile", this,
                                    u"The paper stock file is invalid. Disc labels cannot be placed.");
  FPrintFailedText = GetLangString(u"GenMsgPrintFailed", this, u"Printing failed.");
}

TPrintCoverDlg::~TPrintCoverDlg() {
  // The controls outlive this part of the form and report their clearing: nobody listens now.
  ViewList->OnChange = nullptr;
  ViewList->OnSelect = nullptr;
  Pages->OnChange = nullptr;
  PrinterList->OnChange = nullptr;
  StockList->OnChange = nullptr;
  LeftPos->OnChange = nullptr;
  TopPos->OnChange = nullptr;
  Preview->OnMouseDown = Preview->OnMouseMove = Preview->OnMouseUp = nullptr;
  // Called by hand after the handlers are detached, so dropping pages and records here cannot call
  // back into the dialog through them.
  FormDestroy(this);
}

void TPrintCoverDlg::BuildControls() {
  SkinForm = new TKytSkinForm(this);
  SkinForm->SetName(u"SkinForm");
  PreviewLbl = Label(this, u"PreviewLbl", u"Preview", 8, 6);
  Preview = Make<TLucern3>(this, u"Preview", 8, 24, 305, 377);
  Preview->OnMouseDown = [this](TObject* S, LONG B, LONG Sh, double X, double Y) { PreviewMouseDown(S, B, Sh, X, Y); };
  Preview->OnMouseMove = [this](TObject* S, LONG B, LONG Sh, double X, double Y) { PreviewMouseMove(S, B, Sh, X, Y); };
  Preview->OnMouseUp = [this](TObject* S, LONG B, LONG Sh, double X, double Y) { PreviewMouseUp(S, B, Sh, X, Y); };
  Pages = Make<TKytTabSet>(this, u"Pages", 8, 401, 305, 21);
  Pages->OnChange = [this](TObject* S, int NewTab, bool& Allow) { PagesChange(S, NewTab, Allow); };
  Splitter = Make<TKytPanel>(this, u"Splitter", 321, 8, 2, 408);
  Splitter->SetCaption(u"");
  Splitter->SetBevelOuter(bvLowered);

  constexpr int left = 332, width = 262;
  PrinterLbl = Label(this, u"PrinterLbl", u"Printer", left, 6);
  PrinterList = Make<TKytComboBox>(this, u"PrinterList", left, 24, width, 22);
  PrinterList->SetStyle(sDrobDownList);
  PrinterList->OnChange = [this](TObject* S) { PrinterListChange(S); };
  PrintSetBtn = Button(this, u"PrintSetBtn", u"Print Settings", left, 52, 110);
  PrintSetBtn->OnClick = [this](TObject* S) { PrintSetBtnClick(S); };
  StockLbl = Label(this, u"StockLbl", u"Disks layouts", left, 86);
  StockList = Make<TKytComboBox>(this, u"StockList", left, 104, width, 22);
  StockList->SetStyle(sDrobDownList);
  StockList->OnChange = [this](TObject* S) { StockListChange(S); };
  ViewToPrintLbl = Label(this, u"ViewToPrintLbl", u"Views for print", left, 136);
  ViewList = Make<TKytCheckListBox>(this, u"ViewList", left, 154, width, 104);
  ViewList->OnChange = [this](TObject* S, int Index) { ViewListChange(S, Index); };
  ViewList->OnSelect = [this](TObject* S, int Index, bool Selected) { ViewListSelect(S, Index, Selected); };
  // The Kyt lists keep their keys from the form: F1 is passed on.
  const auto help = [this](TObject*, TWMKey& Key) {
    bool handled = false;
    FormShortCut(Key, handled);
  };
  ViewList->OnShortCut = help;
  PrinterList->OnShortCut = help;
  StockList->OnShortCut = help;
  ViewPosLbl = Label(this, u"ViewPosLbl", u"View position", left, 266);
  LeftLbl = Label(this, u"LeftLbl", u"Left", left, 290);
  LeftLbl->SetWidth(30);
  LeftPos = Make<TKytFloatSpin>(this, u"LeftPos", left + 32, 286, 90, 22);
  // The limits are millimetres and are set only here; choosing another paper does not change them.
  // Negative values let a view hang over the sheet's left or top edge.
  LeftPos->SetMin(-210);
  LeftPos->SetMax(210);
  LeftPos->SetChangeInterval(0.1);
  LeftPos->OnChange = [this](TObject* S) { LeftPosChange(S); };
  TopLbl = Label(this, u"TopLbl", u"Top", left + 134, 290);
  TopLbl->SetWidth(30);
  TopPos = Make<TKytFloatSpin>(this, u"TopPos", left + 166, 286, 90, 22);
  TopPos->SetMin(-297);
  TopPos->SetMax(297);
  TopPos->SetChangeInterval(0.1);
  TopPos->OnChange = [this](TObject* S) { TopPosChange(S); };
  PrintBrdPaper = Make<TKytCheckBox>(this, u"PrintBrdPaper", left, 320, width, 20);
  PrintBrdPaper->GetText()->SetText(u"Print borders on paper");
  PrintBrdPaper->SetChecked(true);
  PrintBrdDisc = Make<TKytCheckBox>(this, u"PrintBrdDisc", left, 344, width, 20);
  PrintBrdDisc->GetText()->SetText(u"Print borders on disk");
  PrintBtn = Button(this, u"PrintBtn", u"Print", left + 84, 391, 85);
  PrintBtn->OnClick = [this](TObject* S) { PrintBtnClick(S); };
  CancelBtn = Button(this, u"CancelBtn", u"Cancel", left + 177, 391, 85);
  CancelBtn->OnClick = [this](TObject* S) { CancelBtnClick(S); };
  // Lies over the preview, centred across it (40 + 241 / 2 = 8 + 305 / 2 = 160.5), and stays
  // hidden until PrintPages shows it for the length of the jobs.
  WaitLbl = Make<TKytPanel>(this, u"WaitLbl", 40, 180, 241, 41);
  WaitLbl->SetCaption(u"Print in process. Please wait.");
  WaitLbl->SetVisible(false);
}

// The constructor calls this with the main form's container, if there is a main form. Labels and
// the preview take no container here; a new skinned control has to be added to the list.
void TPrintCoverDlg::SetSkinContainer(TKytSkinContainer* Container) {
  PrintBtn->SetSkinContainer(Container);
  CancelBtn->SetSkinContainer(Container);
  PrintSetBtn->SetSkinContainer(Container);
  PrinterList->SetSkinContainer(Container);
  StockList->SetSkinContainer(Container);
  ViewList->SetSkinContainer(Container);
  LeftPos->SetSkinContainer(Container);
  TopPos->SetSkinContainer(Container);
  PrintBrdPaper->SetSkinContainer(Container);
  PrintBrdDisc->SetSkinContainer(Container);
  Pages->SetSkinContainer(Container);
  Splitter->SetSkinContainer(Container);
  SkinForm->SetSkinContainer(Container);
  WaitLbl->SetSkinContainer(Container);
}

// Views is borrowed, not copied: the array and its Count entries must stay valid until this
// returns. Without a printer it returns false before the form is shown.
bool TPrintCoverDlg::Execute(int Product, const std::unique_ptr<ViewData>* Views, int Count) {
  FViews = Views;
  FViewCount = Count;
  FProduct = Product;
  FSelectedLayer = nullptr;
  FSelectedIndex = -1;
  PageWidthMm = 211;
  PageHeightMm = 297;
  // Passed to ReadStockFile by LoadStocks: 1 for a small disc product, 0 for every other.
  FDiscSize = IsSmallDiscProduct(Product) ? 1 : 0;

  DWORD needed = 0, returned = 0;
  // The first call has no buffer and serves only to learn the size in bytes. If the second call
  // fails, the count is set to zero and the showing ends with the message about missing printers.
  EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 1, nullptr, 0, &needed, &returned);
  std::vector<BYTE> buffer(needed);
  if (needed == 0 ||
      !EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 1, buffer.data(), needed, &needed,
                     &returned))
    returned = 0;
  PrintBtn->SetEnabled(needed != 0);
  PrinterList->GetItems()->Clear();
  // The names that pName points to lie in the same buffer, so it has to live until they are added.
  // With an empty buffer the loop does not run, as returned is zero.
  const auto* printers = reinterpret_cast<const PRINTER_INFO_1W*>(buffer.data());
  for (DWORD i = 0; i < returned; ++i) PrinterList->GetItems()->Add(printers[i].pName);
  if (returned == 0) {
    ShowMessageDlg(FNoPrinterText, mtInformation, {mbOK}, MainFrm ? MainFrm->MainContainer : nullptr);
    return false;
  }
  // The change, and new settings, only when another printer was shown.
  PrinterList->SetItemIndex(0);

  FUpdating = true;
  ViewList->Items()->Clear();
  int discs = 0;
  for (int i = 0; i < Count; ++i) {
    String name = GetViewName(Product, Views[i]->ViewType);
    // Only disc views are numbered, in their own count: a cover followed by two discs gives the
    // plain cover name, then the disc names with 1 and 2.
    if (IsDiscView(i)) name += u" " + IntToStr(++discs);
    ViewList->Items()->Add(name);
  }
  ViewList->SetItemIndex(-1);
  FUpdating = false;

  FAccepted = false;
  FViewInfos.clear();
  // A view has the same index in FViews, FViewInfos and ViewList; handlers use the list's index
  // directly on the other two, so none of them may be sorted or filtered alone.
  for (int i = 0; i < Count; ++i) FViewInfos.push_back(std::make_unique<TViewInfo>());
  MakePreviews();

  // Clearing the old choice under FUpdating keeps StockListChange from laying out pages for it.
  FUpdating = true;
  StockList->SetItemIndex(-1);
  StockList->SetText(u"");
  FUpdating = false;
  LoadStocks(ProgramFolder + u"/" + StockFileName);
  if (StockList->GetItems()->Count() > 0) {
    // Choosing the first stock runs StockListChange, which lays out the pages. With no stocks the
    // layout is called directly, and index -1 leaves disc labels without a page.
    StockList->SetItemIndex(0);
  } else {
    FStockIndex = -1;
    LayoutPages();
  }
  FSelectedIndex = -1;
  // The layout tries to keep the tab that was on show before, which may come from an earlier
  // showing, so the first page is chosen explicitly.
  Pages->SetTabIndex(0);
  LeftPos->SetEnabled(false);
  TopPos->SetEnabled(false);

  ShowModal();

  FViewInfos.clear();
  FStocks.clear();
  FSelectedLayer = nullptr;
  // Set by PrintBtnClick after PrintPages succeeds; closing the dialog in any other way returns
  // false.
  return FAccepted;
}

// Items are added in the order of FStocks, so the list's item index serves as FStockIndex.
// Whatever ReadStockFile delivered is listed even when it reports an error; -1 is its code for
// none.
void TPrintCoverDlg::LoadStocks(const String& Path) {
  std::vector<TStockInfo> stocks;
  const int code = ReadStockFile(Path, FDiscSize, stocks);
  FStocks = std::move(stocks);
  StockList->Clear();
  for (const TStockInfo& stock : FStocks) StockList->GetItems()->Add(stock.name);
  // Without the box a broken file would silently drop every disc label from the print.
  if (code != -1) ShowMessageDlg(FInvalidStockText, mtError, {mbOK}, MainFrm ? MainFrm->MainContainer : nullptr);
}

bool TPrintCoverDlg::IsDiscView(int Index) const { return IsDiskView(FProduct, FViews[Index]->ViewType); }

void TPrintCoverDlg::MakePreviews() {
  // From design pixels to preview pixels: at a design resolution of 300 the scale would be 30 /
  // 300 = 0.1, and a view 1400 pixels wide would become 140.
  const float scale = float(PreviewDpi) / float(Layers::DesignResolution);
  TRectContent rectangle;
  SetOutline(rectangle, 0);
  TEllipseContent ellipse(false);
  SetOutline(ellipse, 0);
  for (int i = 0; i < FViewCount; ++i) {
    TLayerList& list = *FViews[i]->Layers;
    TViewInfo& info = *FViewInfos[i];
    const int w = list.GetWidth(), h = list.GetHeight();
    // Drops the composed image so that the next Render applies the clipping mask. The list belongs
    // to the caller, so after the copy is taken the clip is switched off and the list invalidated
    // again, leaving no clipped image behind.
    list.Invalidate();
    if (TLayersMask* mask = list.GetMask()) mask->SetClip(true);
    list.Render();
    SAFEARRAY* bitmap = Layers::ScaleBitmap(list.GetCanvas(), int(w * scale), int(h * scale));
    TRectBoundableContent& outline = IsDiscView(i) ? static_cast<TRectBoundableContent&>(ellipse) : rectangle;
    // One less than the size, so that the one-pixel line falls on the last column and row instead
    // of outside the bitmap.
    outline.SetRight(w * scale - 1);
    outline.SetBottom(h * scale - 1);
    auto picture = std::make_unique<TRasterLayerContent>();
    // Without a bitmap the view still gets an empty picture and its size below, so the layout can
    // treat it like the others.
    if (bitmap != nullptr) {
      outline.DrawTo(bitmap);
      picture->SetBitmap(bitmap);
      SafeArrayDestroy(bitmap);
    }
    if (TLayersMask* mask = list.GetMask()) mask->SetClip(false);
    list.Invalidate();
    // The alpha of an unselected view; Select raises it to 255 and Deselect returns it to this
    // value.
    picture->SetAlpha(208);
    info.layer->SetContent(std::move(picture));
    // The paper size comes from the design pixels, not from the truncated preview bitmap: 1500
    // pixels at 300 dpi would be 127 mm. The record is new and not rotated, so these are the
    // upright sides.
    info.width = float(PixelsToMm(float(w), Layers::DesignResolution));
    info.height = float(PixelsToMm(float(h), Layers::DesignResolution));
  }
}

void TPrintCoverDlg::CancelBtnClick(TObject*) { Close(); }

void TPrintCoverDlg::FormShortCut(TWMKey& Msg, bool& Handled) {
  if (Msg.CharCode() != VK_F1) return;
  ShowHelpTopic(u"::/Working/Files/printing.htm");
  Handled = true;
}

// FCurrentPage points into a page and is cleared before the pages go. The pages' layer lists hold
// layers of the view records, so the pages are dropped before the records.
void TPrintCoverDlg::FormDestroy(TObject*) {
  FHighlightRect.reset();
  FHighlightEllipse.reset();
  FCurrentPage = nullptr;
  FPages.clear();
  FViewInfos.clear();
  FStocks.clear();
  FDevMode.reset();
}
