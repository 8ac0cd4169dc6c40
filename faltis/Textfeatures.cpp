/*
 * Edits the shadow and rotation of a text layer on a private sample text, FSample. The order of
 * use is SetTextContent to load a layer, Execute to run the dialog, and ApplyTo once Execute has
 * returned true. The shadow and rotation controls write into FSample and set their bit in
 * FChanged. ApplyTo copies only the values whose bits are set, so what was rounded to fit a
 * control does not reach a layer unless the user moved that control. Render draws FSample into the
 * one image behind the preview, at once for clicks and Rotation, and through Timer1 for the other
 * track bars.
 */
#include "faltis/Textfeatures.h"

#include <cmath>
#include <utility>

#include "faltis/Dialogcontrols.h"
#include "faltis/General.h"
#include "faltis/Layers.h"
#include "faltis/Myutils.h"
#include "faltis/Zorbglossa.h"
#include "interfaces/ZorbLucern3.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytcheckbox.h"
#include "kyt/Kytcolordialog.h"
#include "kyt/Kytlabel.h"
#include "kyt/Kytpanel.h"
#include "kyt/Kytskinform.h"
#include "kyt/Kyttrackbar.h"
#include "platform/vcl/Timer.h"
#include "platform/win/WinUser.h"

TAdvTextDlg* AdvTextDlg = nullptr;

namespace {

constexpr double kSampleSize = 30;

// The colour dialog's texts: language key and English default.
constexpr std::pair<const char16_t*, const char16_t*> kColorCaptions[TKytColorDialog::kCaptionCount] = {
    {u"ColDlgCaptFrm", u"Select Color"}, {u"ColDlgFixedTab", u"Fixed"},      {u"ColDlgSysTab", u"System"},
    {u"ColDlgModTab", u"Models"},        {u"ColDlgRefGrp", u"Reference"},    {u"ColDlgCompGrp", u"Components"},
    {u"ColDlgOldColor", u"Old Color"},   {u"ColDlgNewColor", u"New Color"},  {u"ColDlgRed", u"Red"},
    {u"ColDlgGreen", u"Green"},          {u"ColDlgBlue", u"Blue"},           {u"ColDlgName", u"Name"},
    {u"ColDlgOkBtn", u"OK"},             {u"ColDlgCancelBtn", u"Cancel"},    {u"ColDlgPicker", u"Color Picker"}};

// Track bar position t of an angle on the 6-degree grid: (angle + 180) / 6 toward zero, where an
// angle on the grid keeps its own position whatever the division's rounding.
int RotationPosition(double Angle) {
  // An angle of -180 gives 0, 0 gives 30 and 180 gives 60. Off the grid the fraction is cut: 45
  // gives 37.5 and so 37, which SetTextContent turns back into 42 degrees. A quotient within 1e-9
  // of a whole number counts as that number, since truncation alone would make 36 out of
  // 36.9999999999.
  const double quotient = (Angle + 180) / 6;
  const double nearest = std::round(quotient);
  return int(std::fabs(quotient - nearest) < 1e-9 ? nearest : std::trunc(quotient));
}

// The kind number is the only test before the static cast, so 6 and 7 must stay kinds whose
// objects derive from TBaseTextContent. Null or another kind gives null, on which SetTextContent
// and ApplyTo do nothing.
TBaseTextContent* TextOf(TLayerContent* Content) {
  if (!Content || (Content->GetType() != 6 && Content->GetType() != 7)) return nullptr;
  return static_cast<TBaseTextContent*>(Content);
}

}  // namespace

// The bars count from 0, so a signed quantity is kept with an offset. The constructor calls this
// before it attaches the bars' OnChange handlers, so these start values cannot reach FSample while
// it is still null.
TKytTrackBar* TAdvTextDlg::Bar(const char16_t* Name, int Top, int Max, int Value, int Ticks) {
  TKytTrackBar* bar = PlaceControl<TKytTrackBar>(this, this, Name, 172, Top, 220, 26);
  bar->SetMinValue(0);
  bar->SetMaxValue(Max);
  bar->SetValue(Value);
  bar->SetTickFrequency(Ticks);
  return bar;
}

// The caption is a list of lines; clearing it first leaves the given text as its only content.
TKytCheckBox* TAdvTextDlg::CheckBox(const char16_t* Name, const char16_t* Caption, int Top) {
  TKytCheckBox* box = PlaceControl<TKytCheckBox>(this, this, Name, 8, Top, 150, 17);
  box->GetText()->Clear();
  box->GetText()->Add(Caption);
  return box;
}

// Places the controls, attaches the handlers, translates the texts and calls FormCreate last,
// because that reads sizes and start values from the finished controls.
TAdvTextDlg::TAdvTextDlg(TComponent* AOwner) : TForm(AOwner) {
  SetName(u"AdvTextDlg");
  SetCaption(u"Text Features");
  SetBorderStyle(bsDialog);
  SetPosition(poMainFormCenter);
  SetClientWidth(400);
  SetClientHeight(318);
  SetKeyPreview(true);
  SkinForm = new TKytSkinForm(this);
  SkinForm->SetName(u"SkinForm");

  PreviewLbl = PlaceCaptioned<TKytLabel>(this, this, u"PreviewLbl", u"Sample", 8, 8, 145, 13);
  Preview = PlaceControl<TLucern3>(this, this, u"Preview", 8, 24, 145, 153);
  ShowBgCb = CheckBox(u"ShowBgCb", u"Show Background", 182);
  ShowBgCb->OnClick = [this](TObject*) { Render(); };
  DropShadowFlag = CheckBox(u"DropShadowFlag", u"Drop Shadow", 202);
  DropShadowFlag->OnClick = [this](TObject*) {
    if (FUpdating) return;
    FSample->SetShadowEnabled(DropShadowFlag->Checked());
    FChanged |= chShadow;
    Render();
  };
  ShadowColorLbl = PlaceCaptioned<TKytLabel>(this, this, u"ShadowColorLbl", u"Shadow Color", 8, 231, 100, 13);
  ColorBtn = PlaceControl<TKytPanel>(this, this, u"ColorBtn", 112, 222, 32, 32);
  ColorBtn->SetBevelOuter(bvLowered);
  ColorBtn->SetCaption(u"");
  ColorBtn->OnClick = [this](TObject*) { ColorBtnClick(); };
  Splitter = PlaceControl<TKytPanel>(this, this, u"Splitter", 161, 8, 2, 270);
  Splitter->SetCaption(u"");

  ShadowTrLbl = PlaceCaptioned<TKytLabel>(this, this, u"ShadowTrLbl", u"Shadow Transparency", 172, 8, 220, 13);
  Alpha = Bar(u"Alpha", 22, 255, 127, 10);
  FullLbl = PlaceCaptioned<TKytLabel>(this, this, u"FullLbl", u"Full", 172, 48, 60, 13);
  NoneLbl = PlaceCaptioned<TKytLabel>(this, this, u"NoneLbl", u"None", 332, 48, 60, 13);
  NoneLbl->SetAlignment(taRightJustify);
  ShadowBlurLbl = PlaceCaptioned<TKytLabel>(this, this, u"ShadowBlurLbl", u"Shadow Blur", 172, 66, 220, 13);
  ShadowBlur = Bar(u"ShadowBlur", 80, 7, 0, 1);
  XDistLbl = PlaceCaptioned<TKytLabel>(this, this, u"XDistLbl", u"Shadow X Distance", 172, 110, 220, 13);
  DistanceX = Bar(u"DistanceX", 124, 40, 20, 2);
  NullLblX = PlaceCaptioned<TKytLabel>(this, this, u"NullLblX", u"0", 278, 150, 8, 13);
  YDistLbl = PlaceCaptioned<TKytLabel>(this, this, u"YDistLbl", u"Shadow Y Distance", 172, 168, 220, 13);
  DistanceY = Bar(u"DistanceY", 182, 40, 20, 2);
  NullLblUp = PlaceCaptioned<TKytLabel>(this, this, u"NullLblUp", u"0", 278, 208, 8, 13);
  RotationLbl = PlaceCaptioned<TKytLabel>(this, this, u"RotationLbl", u"Rotation", 172, 220, 220, 13);
  Rotation = Bar(u"Rotation", 234, 60, 60, 5);
  __180Lbl = PlaceCaptioned<TKytLabel>(this, this, u"__180Lbl", u"-180", 172, 260, 30, 13);
  NullLblDn = PlaceCaptioned<TKytLabel>(this, this, u"NullLblDn", u"0", 278, 260, 8, 13);
  _180Lbl = PlaceCaptioned<TKytLabel>(this, this, u"_180Lbl", u"180", 362, 260, 30, 13);
  _180Lbl->SetAlignment(taRightJustify);

  OKBtn = PlaceCaptioned<TKytButton>(this, this, u"OKBtn", u"OK", 228, 284, 77, 25);
  OKBtn->SetAnchors({akRight, akBottom});
  OKBtn->OnClick = [this](TObject*) {
    FAccepted = true;
    SetModalResult(mrOk);
  };
  CancelBtn = PlaceCaptioned<TKytButton>(this, this, u"CancelBtn", u"Cancel", 315, 284, 77, 25);
  CancelBtn->SetAnchors({akRight, akBottom});
  CancelBtn->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
  ColorDlg = new TKytColorDialog(this);
  ColorDlg->SetName(u"ColorDlg");
  ColorDlg->SetStyle({cdsFixedColors, cdsModel, cdsShowPicker});
  Timer1 = new TTimer(this);
  Timer1->SetName(u"Timer1");
  Timer1->SetEnabled(false);
  Timer1->SetInterval(100);
  // Works as a single shot: the handler switches the timer off after drawing, and DelayedRender
  // starts it again.
  Timer1->OnTimer = [this](TObject*) {
    Render();
    Timer1->SetEnabled(false);
  };
  OnShortCut = [](TWMKey& Key, bool&) {
    if (Key.CharCode() == VK_F1) ShowHelpTopic(u"::/Working/Editing/text.htm");
  };

  // A track bar that moves sets the sample from its position.
  Alpha->OnChange = [this](TObject*) {
    // FUpdating is raised only during FormCreate. While SetTextContent moves the bars the handlers
    // do run, and it drops their marks at its end.
    if (FUpdating) return;
    FSample->SetShadowAlpha(Alpha->Value());
    FChanged |= chAlpha;
    DelayedRender();
  };
  ShadowBlur->OnChange = [this](TObject*) {
    if (FUpdating) return;
    FSample->SetShadowBlur(ShadowBlur->Value());
    FChanged |= chBlur;
    DelayedRender();
  };
  DistanceX->OnChange = [this](TObject*) {
    if (FUpdating) return;
    // Position 20 is the middle of the bar and means no offset; 0 means -20 and 40 means 20.
    FSample->SetShadowX(DistanceX->Value() - 20);
    FChanged |= chX;
    DelayedRender();
  };
  DistanceY->OnChange = [this](TObject*) {
    if (FUpdating) return;
    FSample->SetShadowY(DistanceY->Value() - 20);
    FChanged |= chY;
    DelayedRender();
  };
  Rotation->OnChange = [this](TObject*) {
    // One step is six degrees, so position 45 gives 90.
    FSample->SetRotation(Rotation->Value() * 6 - 180);
    FChanged |= chRotation;
    Render();
  };
  Loaded();
  TranslateForm(this);
  TKytColorDialog::TCaptions captions;
  // Entry i of the table becomes caption i, so the table has to keep the order in which the colour
  // dialog counts its captions.
  for (std::size_t i = 0; i < captions.size(); ++i)
    captions[i] = GetLangString(kColorCaptions[i].first, this, kColorCaptions[i].second);
  ColorDlg->SetCaptions(captions);
  // The present text serves as the default for its own translation. This has to come before
  // FormCreate, which hands the text to the sample.
  GenTextEdDlgSampleText = GetLangString(u"GenTextEdDlgSampleText", this, GenTextEdDlgSampleText);
  FormCreate();
}

// The image is a raw SAFEARRAY and must be destroyed by hand; the sample and the background belong
// to unique pointers.
TAdvTextDlg::~TAdvTextDlg() {
  if (FSampleImage) SafeArrayDestroy(FSampleImage);
}

void TAdvTextDlg::FormCreate() {
  FUpdating = true;
  ColorBtn->SetColor(TColor(0x303030));
  FSample = std::make_unique<TTextContent>();
  FSample->SetText(GenTextEdDlgSampleText);
  FSample->SetBrushPriColor(0xF07070);
  FSample->SetBrushPriAlpha(255);
  FSample->SetFontSize(kSampleSize);
  FSample->SetVAlign(1);
  FSample->SetHAlign(1);
  FSample->SetShowEdge(true);
  // The shadow values are read from the controls, so that both agree before a layer is loaded.
  FSample->SetShadowEnabled(DropShadowFlag->Checked());
  FSample->SetShadowX(DistanceX->Value() - 20);
  FSample->SetShadowY(DistanceY->Value() - 20);
  FSample->SetShadowAlpha(Alpha->Value());
  FSample->SetShadowColor(std::uint32_t(ColorBtn->Color()));
  FSample->SetShadowBlur(ShadowBlur->Value());
  FSample->SetRotation(Rotation->Value() * 6 - 180);
  // The sample's rectangle, the background and the image all take the preview's size here and
  // nowhere else, so a preview resized later would need all three brought up to date.
  FSample->SetRight(Preview->Width());
  FSample->SetBottom(Preview->Height());
  FBackground = PreviewBackground(Preview->Width(), Preview->Height());
  FSampleImage = Myutils::CreateImageArray(Preview->Width(), Preview->Height());
  Preview->SetviewCenterX(Preview->Width() / 2);
  Preview->SetviewCenterY(Preview->Height() / 2);
  Render();
  FUpdating = false;
  FRotationVisible = true;
  // The space from the lower zero label to the bottom edge, 318 - 260 = 58 at the design sizes.
  // SetRotationVisible keeps it below whichever label ends the column.
  FBottomMargin = ClientHeight() - NullLblDn->Top();
}

void TAdvTextDlg::SetSkinContainer(TKytSkinContainer* Value) {
  ShowBgCb->SetSkinContainer(Value);
  Alpha->SetSkinContainer(Value);
  ShadowBlur->SetSkinContainer(Value);
  DistanceX->SetSkinContainer(Value);
  DistanceY->SetSkinContainer(Value);
  Rotation->SetSkinContainer(Value);
  DropShadowFlag->SetSkinContainer(Value);
  Splitter->SetSkinContainer(Value);
  OKBtn->SetSkinContainer(Value);
  CancelBtn->SetSkinContainer(Value);
  ColorDlg->SetSkinContainer(Value);
  SkinForm->SetSkinContainer(Value);
}

// The flag is cleared on each run and set only by the OK button, so closing the dialog in another
// way gives false.
bool TAdvTextDlg::Execute() {
  FAccepted = false;
  ShowModal();
  return FAccepted;
}

void TAdvTextDlg::Render() {
  // The background or the flat grey has to be drawn first: the image is reused, and it still holds
  // the sample from the last call.
  if (ShowBgCb->Checked())
    FBackground->DrawTo(FSampleImage);
  else
    Myutils::FillImage(FSampleImage, 0xFFF0F0F0);
  FSample->DrawTo(FSampleImage);
  Preview->SetImage(FSampleImage);
}

void TAdvTextDlg::DelayedRender() {
  // Switching the timer off and on restarts its 100 ms, so a bar being dragged causes one drawing
  // after it comes to rest instead of one per step.
  Timer1->SetEnabled(false);
  Timer1->SetEnabled(true);
}

void TAdvTextDlg::ColorBtnClick() {
  ColorDlg->SetColor(ColorBtn->Color());
  // A cancelled colour dialog leaves the button, the sample and the marks as they were.
  if (!ColorDlg->Execute()) return;
  ColorBtn->SetColor(ColorDlg->Color());
  FSample->SetShadowColor(std::uint32_t(ColorDlg->Color()));
  FChanged |= chColor;
  Render();
}

// Fills the sample from the layer first and then moves the controls, which take their positions
// from the sample.
void TAdvTextDlg::SetTextContent(TLayerContent* Content) {
  TBaseTextContent* text = TextOf(Content);
  if (!text) return;
  // A size of 0 or below from a file gives no scale: the distances stay as they are.
  const bool scaled = text->FontSize > 0;
  // For a layer of size 60 the factor is 30 / 60 = 0.5, so a shadow distance of 10 shows as 5 on
  // the sample. ApplyTo multiplies by 60 / 30 = 2 and gets 10 again.
  const float r = scaled ? float(kSampleSize / text->FontSize) : 1.0f;
  FSample->SetShadowAlpha(text->ShadowAlpha);
  FSample->SetShadowBlur(text->ShadowBlur);
  FSample->SetShadowColor(text->ShadowColor);
  if (scaled) {
    FSample->SetShadowX(text->ShadowX * r);
    FSample->SetShadowY(text->ShadowY * r);
  }
  FSample->SetShadowEnabled(text->ShadowEnabled);
  FSample->SetShowEdge(text->ShowEdge);
  // Pen, brush and font name only make the sample look like the layer; ApplyTo does not write them
  // back.
  FSample->SetPen(text->Pen());
  FSample->SetBrush(text->Brush());
  FSample->SetFontName(text->FontName);
  const int t = RotationPosition(text->Rotation);
  FSample->SetRotation(t * 6 - 180);
  Alpha->SetValue(FSample->ShadowAlpha);
  ShadowBlur->SetValue(FSample->ShadowBlur);
  ColorBtn->SetColor(TColor(FSample->ShadowColor));
  // The fraction is cut after the 20 is added: -3.5 becomes 16.5 and then position 16, which
  // stands for -4. If the bar moves, its handler puts that whole number into the sample.
  DistanceX->SetValue(int(std::trunc(FSample->ShadowX + 20)));
  DistanceY->SetValue(int(std::trunc(FSample->ShadowY + 20)));
  Rotation->SetValue(t);
  DropShadowFlag->SetChecked(FSample->ShadowEnabled);
  Render();
  // The track bars that moved above marked their values; the user has changed nothing yet.
  FChanged = 0;
}

// Leaves FChanged as it is, so the same edits can go to several layers, each scaled by its own
// font size. A layer at 45 degrees keeps that angle, although the sample shows 42, until the user
// moves Rotation.
void TAdvTextDlg::ApplyTo(TLayerContent* Content) {
  TBaseTextContent* text = TextOf(Content);
  if (!text) return;
  if (FChanged & chAlpha) text->SetShadowAlpha(FSample->ShadowAlpha);
  if (FChanged & chBlur) text->SetShadowBlur(FSample->ShadowBlur);
  if (FChanged & chColor) text->SetShadowColor(FSample->ShadowColor);
  if (text->FontSize > 0) {
    const float r = float(text->FontSize / kSampleSize);
    if (FChanged & chX) text->SetShadowX(FSample->ShadowX * r);
    if (FChanged & chY) text->SetShadowY(FSample->ShadowY * r);
  }
  if (FChanged & chShadow) text->SetShadowEnabled(FSample->ShadowEnabled);
  if (FChanged & chRotation) text->SetRotation(FSample->Rotation);
}

void TAdvTextDlg::SetRotationVisible(bool Visible) {
  if (Visible == FRotationVisible) return;
  FRotationVisible = Visible;
  // At the design sizes the client height is 260 + 58 = 318 with the rotation row and 208 + 58 =
  // 266 without it. The buttons are anchored to the bottom edge and follow.
  SetClientHeight((Visible ? NullLblDn->Top() : NullLblUp->Top()) + FBottomMargin);
  for (TControl* control : std::initializer_list<TControl*>{RotationLbl, Rotation, _180Lbl, __180Lbl, NullLblDn})
    control->SetVisible(Visible);
}
