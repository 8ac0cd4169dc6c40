/*
 * Edits a brush on a live sample: FSample holds the brush being edited, and the controls are views
 * of it. A caller loads a brush with SetBrush, runs Execute and, if that returns true, fetches the
 * result with GetBrush. In between, the control handlers write their values into FSample and call
 * Render, which redraws the picture from scratch. FUpdating is true while code itself fills the
 * controls, so that their handlers leave the brush alone.
 */
#include "faltis/Brusheditfrm.h"

#include "faltis/Dialogcontrols.h"
#include "faltis/General.h"
#include "faltis/Layers.h"
#include "faltis/Myutils.h"
#include "faltis/Zorbglossa.h"
#include "interfaces/ZorbLucern3.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytcombobox.h"
#include "kyt/Kytlabel.h"
#include "kyt/Kytpanel.h"
#include "kyt/Kytskinform.h"
#include "kyt/Kyttrackbar.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/WinUser.h"

TBrushEditDlg* BrushEditDlg = nullptr;

// Types 5 and 6 have no list entry of their own and share position 4 with type 4, so the two
// tables are not exact inverses. Type 7 maps to position 5 and position 5 back to 7, but a brush
// of type 6 shows position 4, and choosing that entry writes 4.
const std::uint32_t GradientTypes[7] = {0, 1, 2, 3, 4, 7, 8};
const int GradientPositions[9] = {0, 1, 2, 3, 4, 4, 4, 5, 6};

namespace {

constexpr int kHatchThumbnails = 53;

// The range 0 to 255 matches the one-byte alpha of the brush, so the handlers' casts lose nothing.
// The start value 255 is what FormCreate copies into the sample.
TKytTrackBar* AlphaBar(TForm* Form, const char16_t* Name, int Top) {
  TKytTrackBar* bar = PlaceControl<TKytTrackBar>(Form, Form, Name, 8, Top, 194, 26);
  bar->SetMinValue(0);
  bar->SetMaxValue(255);
  bar->SetValue(255);
  bar->SetTickFrequency(10);
  return bar;
}

}  // namespace

TBrushEditDlg::TBrushEditDlg(TComponent* AOwner) : TForm(AOwner) {
  SetName(u"BrushEditDlg");
  SetCaption(u"Brush Settings");
  SetBorderStyle(bsDialog);
  SetPosition(poMainFormCenter);
  SetClientWidth(328);
  SetClientHeight(262);
  SetKeyPreview(true);
  SkinForm = new TKytSkinForm(this);
  SkinForm->SetName(u"SkinForm");

  Color1Lbl = PlaceCaptioned<TKytLabel>(this, this, u"Color1Lbl", u"Color 1", 8, 8, 60, 13);
  Color1Btn = PlaceControl<TKytPanel>(this, this, u"Color1Btn", 8, 24, 32, 32);
  BtnExchange = PlaceControl<TKytButton>(this, this, u"BtnExchange", 46, 26, 28, 28);
  Color2Lbl = PlaceCaptioned<TKytLabel>(this, this, u"Color2Lbl", u"Color 2", 80, 8, 60, 13);
  Color2Btn = PlaceControl<TKytPanel>(this, this, u"Color2Btn", 80, 24, 32, 32);
  for (TKytPanel* panel : {Color1Btn, Color2Btn}) {
    panel->SetBevelOuter(bvLowered);
    panel->SetCaption(u"");
  }
  Alpha1Lbl = PlaceCaptioned<TKytLabel>(this, this, u"Alpha1Lbl", u"Transparency 1", 8, 64, 194, 13);
  Alpha1 = AlphaBar(this, u"Alpha1", 78);
  Full1Lbl = PlaceCaptioned<TKytLabel>(this, this, u"Full1Lbl", u"Full", 8, 104, 60, 13);
  None1Lbl = PlaceCaptioned<TKytLabel>(this, this, u"None1Lbl", u"None", 142, 104, 60, 13);
  Alpha2Lbl = PlaceCaptioned<TKytLabel>(this, this, u"Alpha2Lbl", u"Transparency 2", 8, 122, 194, 13);
  Alpha2 = AlphaBar(this, u"Alpha2", 136);
  Full2Lbl = PlaceCaptioned<TKytLabel>(this, this, u"Full2Lbl", u"Full", 8, 162, 60, 13);
  None2Lbl = PlaceCaptioned<TKytLabel>(this, this, u"None2Lbl", u"None", 142, 162, 60, 13);
  for (TKytLabel* label : {None1Lbl, None2Lbl}) label->SetAlignment(taRightJustify);

  GradDirLbl = PlaceCaptioned<TKytLabel>(this, this, u"GradDirLbl", u"Gradient type", 8, 182, 194, 13);
  GradDir = PlaceControl<TKytComboBox>(this, this, u"GradDir", 8, 198, 194, 21);
  GradDir->SetStyle(sDrobDownList);
  for (const char16_t* text :
       {u"Horisontal", u"Vertical", u"Diagonal 1", u"Diagonal 2", u"Center", u"Cylynder 1", u"Cylynder 2"})
    GradDir->GetItems()->Add(text);
  GradDir->SetItemIndex(0);
  // Shares its place with GradDirLbl and GradDir; SetBrush shows one pair and hides the other.
  HatchTypeLbl = PlaceCaptioned<TKytLabel>(this, this, u"HatchTypeLbl", u"Hatch type", 8, 182, 194, 13);
  HatchType = PlaceControl<TKytComboBox>(this, this, u"HatchType", 8, 198, 194, 21);
  HatchType->SetStyle(sDrobDownList);
  HatchType->SetItemHeight(19);
  // The captions run from 1 to 52 while the item index is the hatch number, so the entry "1"
  // stands for hatch 0.
  for (int i = 1; i <= kHatchThumbnails - 1; ++i) HatchType->GetItems()->Add(IntToStr(i));
  HatchTypeLbl->SetVisible(false);
  HatchType->SetVisible(false);
  HatchList = new TImageList(this);
  HatchList->SetName(u"HatchList");
  HatchList->SetMasked(false);
  // Index picks the thumbnail, so HatchList must be filled in order of hatch number, as
  // BuildHatchList does.
  HatchType->OnDrawItem = [this](TCanvas* Canvas, int Index, const TRect& Rect, bool) {
    HatchList->Draw(Canvas, Rect.Left + 1, Rect.Top, Index);
  };

  SampleLbl = PlaceCaptioned<TKytLabel>(this, this, u"SampleLbl", u"Sample", 216, 8, 104, 13);
  Preview = PlaceControl<TLucern3>(this, this, u"Preview", 216, 24, 104, 104);
  ColorDlg = new TColorDialog(this);
  ColorDlg->SetName(u"ColorDlg");
  ColorDlg->SetOptions({TColorDialogOption::cdFullOpen});

  Splitter = PlaceControl<TKytPanel>(this, this, u"Splitter", 0, 226, 328, 2);
  Splitter->SetCaption(u"");
  OKBtn = PlaceCaptioned<TKytButton>(this, this, u"OKBtn", u"OK", 156, 233, 77, 25);
  // Only this button sets FAccepted; closing the dialog in another way leaves Execute returning
  // false.
  OKBtn->OnClick = [this](TObject*) {
    FAccepted = true;
    SetModalResult(mrOk);
  };
  CancelBtn = PlaceCaptioned<TKytButton>(this, this, u"CancelBtn", u"Cancel", 243, 233, 77, 25);
  CancelBtn->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
  OnShortCut = [this](TWMKey& Key, bool&) {
    if (Key.CharCode() != VK_F1) return;
    // The help section follows the style of the brush being edited: 1 is the gradient, 3 the
    // hatch; for other styles F1 opens nothing.
    if (FSample->Brush().style == 1) ShowHelpTopic(u"::/Working/Editing/filling.htm#gradient");
    if (FSample->Brush().style == 3) ShowHelpTopic(u"::/Working/Editing/filling.htm#hatch");
  };
  BuildExchangeImages();

  Color1Btn->OnClick = [this](TObject*) {
    // FUpdating is tested first, so the colour dialog does not open during an update, and a
    // cancelled dialog leaves brush and picture as they were.
    if (FUpdating || !ChooseColor(Color1Btn)) return;
    FSample->SetBrushPriColor(std::uint32_t(Color1Btn->Color()));
    Render();
  };
  Color2Btn->OnClick = [this](TObject*) {
    if (FUpdating || !ChooseColor(Color2Btn)) return;
    FSample->SetBrushSecColor(std::uint32_t(Color2Btn->Color()));
    Render();
  };
  Alpha1->OnChange = [this](TObject*) {
    if (FUpdating) return;
    FSample->SetBrushPriAlpha(std::uint8_t(Alpha1->Value()));
    Render();
  };
  Alpha2->OnChange = [this](TObject*) {
    if (FUpdating) return;
    FSample->SetBrushSecAlpha(std::uint8_t(Alpha2->Value()));
    Render();
  };
  GradDir->OnChange = [this](TObject*) {
    const int position = GradDir->ItemIndex();
    if (FUpdating || position < 0 || position > 6) return;
    FSample->SetBrushGradientType(GradientTypes[position]);
    Render();
  };
  HatchType->OnChange = [this](TObject*) {
    if (FUpdating || HatchType->ItemIndex() < 0) return;
    FSample->SetBrushHatchNumber(std::uint32_t(HatchType->ItemIndex()));
    Render();
  };
  BtnExchange->OnClick = [this](TObject*) {
    // Swaps the two colours but not their transparencies. Setting a panel's colour does not reach
    // the sample by itself, so both values are written to it before the redraw.
    const TColor first = Color1Btn->Color();
    Color1Btn->SetColor(Color2Btn->Color());
    Color2Btn->SetColor(first);
    FSample->SetBrushPriColor(std::uint32_t(Color1Btn->Color()));
    FSample->SetBrushSecColor(std::uint32_t(Color2Btn->Color()));
    Render();
  };
  Loaded();
  TranslateForm(this);
  GenBrushEdDlgGradientCapt = GetLangString(u"GenBrushEdDlgGradientCapt", this, GenBrushEdDlgGradientCapt);
  GenBrushEdDlgHatchCapt = GetLangString(u"GenBrushEdDlgHatchCapt", this, GenBrushEdDlgHatchCapt);
  // Comes last, as it reads the sizes, colours and values of the controls; FSample does not exist
  // before this call.
  FormCreate();
}

TBrushEditDlg::~TBrushEditDlg() {
  if (FSampleImage) SafeArrayDestroy(FSampleImage);
}

void TBrushEditDlg::BuildExchangeImages() {
  IlExchangeBtn = new TImageList(this);
  IlExchangeBtn->SetName(u"IlExchangeBtn");
  IlExchangeBtn->SetSize(22, 22);
  IlExchangeBtnMask = new TImageList(this);
  IlExchangeBtnMask->SetName(u"IlExchangeBtnMask");
  IlExchangeBtnMask->SetSize(22, 22);
  // Two arrows, left and right; the mask is white where the button shows through.
  for (TImageList* list : {IlExchangeBtn, IlExchangeBtnMask}) {
    TBitmap bitmap;
    bitmap.SetSize(22, 22);
    TCanvas* canvas = bitmap.Canvas();
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect(Rect(0, 0, 22, 22));
    canvas->Brush()->SetColor(list == IlExchangeBtn ? TColor(0x404040) : clBlack);
    canvas->Pen()->SetColor(canvas->Brush()->Color());
    canvas->Polygon({Point(3, 7), Point(9, 2), Point(9, 5), Point(18, 5), Point(18, 9), Point(9, 9), Point(9, 12)});
    // The first arrow turned half round: each point and its partner add up to (22, 22), as (3, 7)
    // and (19, 15) do.
    canvas->Polygon(
        {Point(19, 15), Point(13, 10), Point(13, 13), Point(4, 13), Point(4, 17), Point(13, 17), Point(13, 20)});
    list->Add(&bitmap, nullptr);
  }
  BtnExchange->SetImageList(IlExchangeBtn);
  BtnExchange->SetMaskImageList(IlExchangeBtnMask);
  BtnExchange->SetImageIndex(0);
  BtnExchange->SetCaption(u"");
}

void TBrushEditDlg::BuildHatchList() {
  // The combo box gives the size, 194 - 22 = 172 wide and 19 - 2 = 17 high, so its bounds and item
  // height must be set before this runs.
  const int width = HatchType->Width() - 22, height = HatchType->ItemHeight() - 2;
  HatchList->SetSize(width, height);
  SAFEARRAY* image = Myutils::CreateImageArray(width, height);
  TRectContent rect;
  rect.SetRight(width);
  rect.SetBottom(height);
  rect.SetBrushStyle(3);
  rect.SetBrushPriColor(0xFFFFFF);
  rect.SetBrushSecColor(0x000001);
  rect.SetBrushPriAlpha(255);
  rect.SetBrushSecAlpha(255);
  // One rectangle and one array serve all the hatches; both colours have alpha 255, so each
  // drawing replaces the previous one. The bitmap handed back is owned here and freed at the end
  // of each pass.
  for (int number = 0; number < kHatchThumbnails; ++number) {
    rect.SetBrushHatchNumber(std::uint32_t(number));
    rect.DrawTo(image);
    std::unique_ptr<TBitmap> bitmap(Myutils::ImageArrayToBitmap(image));
    if (bitmap) HatchList->Add(bitmap.get(), nullptr);
  }
  SafeArrayDestroy(image);
}

// Gives the dialog a usable state before any SetBrush: a gradient from black to white. The sample
// lies 10 pixels inside the preview, from 10 to 94 in the 104 wide picture, so the background
// shows around it. Background and array take the preview's size, which Render relies on.
void TBrushEditDlg::FormCreate() {
  FUpdating = true;
  BuildHatchList();
  Color1Btn->SetColor(clBlack);
  Color2Btn->SetColor(clWhite);
  FSample = std::make_unique<TRectContent>();
  FSample->SetLeft(10);
  FSample->SetTop(10);
  FSample->SetRight(Preview->Width() - 10);
  FSample->SetBottom(Preview->Height() - 10);
  FSample->SetBrushPriColor(std::uint32_t(Color1Btn->Color()));
  FSample->SetBrushSecColor(std::uint32_t(Color2Btn->Color()));
  FSample->SetBrushPriAlpha(std::uint8_t(Alpha1->Value()));
  FSample->SetBrushSecAlpha(std::uint8_t(Alpha2->Value()));
  FSample->SetBrushStyle(1);
  FBackground = PreviewBackground(Preview->Width(), Preview->Height());
  FSampleImage = Myutils::CreateImageArray(Preview->Width(), Preview->Height());
  Render();
  Preview->SetviewCenterX(Preview->Width() / 2);
  Preview->SetviewCenterY(Preview->Height() / 2);
  FUpdating = false;
}

void TBrushEditDlg::SetSkinContainer(TKytSkinContainer* Value) {
  OKBtn->SetSkinContainer(Value);
  CancelBtn->SetSkinContainer(Value);
  Alpha1->SetSkinContainer(Value);
  Alpha2->SetSkinContainer(Value);
  HatchType->SetSkinContainer(Value);
  GradDir->SetSkinContainer(Value);
  Splitter->SetSkinContainer(Value);
  SkinForm->SetSkinContainer(Value);
}

bool TBrushEditDlg::Execute() {
  // Reset first, so an earlier OK does not count for this run. Cancelling does not roll the sample
  // back: GetBrush would return the edited brush, so the caller must heed the result.
  FAccepted = false;
  ShowModal();
  return FAccepted;
}

void TBrushEditDlg::Render() {
  // The background must come first: it is opaque and wipes the previous sample, which matters when
  // the new brush is partly transparent.
  FBackground->DrawTo(FSampleImage);
  FSample->DrawTo(FSampleImage);
  Preview->SetImage(FSampleImage);
}

bool TBrushEditDlg::ChooseColor(TKytPanel* Panel) {
  ColorDlg->SetColor(Panel->Color());
  if (!ColorDlg->Execute()) return false;
  Panel->SetColor(ColorDlg->Color());
  return true;
}

// The whole brush goes into the sample before the controls are touched, so fields without a
// control survive until GetBrush. Every style but 1 is shown as a hatch. FUpdating spans the
// control changes, and one Render at the end replaces the ones the handlers would have done.
void TBrushEditDlg::SetBrush(TLayerBrush Brush) {
  FSample->SetBrush(Brush);
  const bool gradient = Brush.style == 1;
  SetCaption(gradient ? GenBrushEdDlgGradientCapt : GenBrushEdDlgHatchCapt);
  FUpdating = true;
  Color1Btn->SetColor(TColor(Brush.pri_color));
  Color2Btn->SetColor(TColor(Brush.sec_color));
  Alpha1->SetValue(Brush.pri_alpha);
  Alpha2->SetValue(Brush.sec_alpha);
  GradDirLbl->SetVisible(gradient);
  GradDir->SetVisible(gradient);
  HatchTypeLbl->SetVisible(!gradient);
  HatchType->SetVisible(!gradient);
  // A type or number a file may carry beyond the lists selects nothing and stays in the brush.
  if (gradient)
    GradDir->SetItemIndex(Brush.gradient_type < 9 ? GradientPositions[Brush.gradient_type] : -1);
  else
    HatchType->SetItemIndex(Brush.hatch_number < 52 ? int(Brush.hatch_number) : -1);
  FUpdating = false;
  Render();
}

TLayerBrush TBrushEditDlg::GetBrush() const { return FSample->Brush(); }
