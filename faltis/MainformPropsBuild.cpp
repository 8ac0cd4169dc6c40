// The controls that edit the current layer: the property panels under the layers list, the font
// bar's style and alignment buttons, the two alignment pop-ups, the text box's menu and the
// colour dialog.

#include "faltis/MainformMake.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytcombobox.h"
#include "kyt/Kytmemo.h"
#include "kyt/Kytpanel.h"
#include "kyt/Kyttabset.h"
#include "kyt/Kyttrackbar.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"

namespace {

// The alignment pictures: picture v * 3 + h shows three lines set left, centred or right (h) at
// the top, middle or bottom (v); picture 9 spreads them over the width.
void AddAlignIcons(TImageList* Icons) {
  // The order of the pictures is a contract: the list index must equal the picture number, because
  // AlignBtn, the pop-up buttons and ShowAlignmentIcon compute v * 3 + h, or 9, and use it as an
  // image index.
  for (int picture = 0; picture < 10; ++picture) {
    TBitmap bitmap;
    bitmap.SetSize(16, 16);
    TCanvas* canvas = bitmap.Canvas();
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect(TRect(0, 0, 16, 16));
    canvas->Brush()->SetColor(clBlack);
    // Picture 5, for example, gives h 2 and v 1, right in the middle row. Picture 9 would give h 0
    // and v 3, so it gets h 3, which marks the spread case, and the middle row.
    const int h = picture == 9 ? 3 : picture % 3, v = picture == 9 ? 1 : picture / 3;
    for (int line = 0; line < 3; ++line) {
      // The second line is shorter, 8 pixels against 12, because lines of equal width would look
      // the same under every alignment but for their margin. Picture 4 draws that line at left (16
      // - 8) / 2 = 4 and top 2 + 4 + 3 = 9.
      const int width = h == 3 ? 14 : line == 1 ? 8 : 12, top = 2 + v * 4 + line * 3;
      // Left lines start at 1 and right lines end at 15, so both keep a margin of one pixel.
      const int left = h == 0 || h == 3 ? 1 : h == 1 ? (16 - width) / 2 : 15 - width;
      canvas->FillRect(TRect(left, top, left + width, top + 2));
    }
    Icons->Add(&bitmap, nullptr);
  }
}

// The picture of each pen style, its line on white; white is left out where it is drawn.
void AddPenStyles(TImageList* Styles) {
  TBitmap bitmap;
  // The bitmap takes its size from the list, so the list must have been sized before this call.
  bitmap.SetSize(Styles->Width(), Styles->Height());
  TCanvas* canvas = bitmap.Canvas();
  canvas->Brush()->SetColor(clWhite);
  canvas->FillRect(TRect(0, 0, Styles->Width(), Styles->Height()));
  canvas->Brush()->SetColor(clBlack);
  // With the list's height of 15 the middle is 7, and the line fills rows 6 and 7, since FillRect
  // leaves out the bottom and right edges.
  const int middle = Styles->Height() / 2;
  canvas->FillRect(TRect(3, middle - 1, Styles->Width() - 3, middle + 1));
  Styles->AddMasked(&bitmap, clWhite);
}

// Builds one block 50 pixels high: caption, bar and the two end labels, whose names derive from
// Name and so stay distinct for each bar. The labels speak of transparency while the value runs
// the other way: 0 belongs to "Full" and 255 to "None".
TKytTrackBar* AlphaBar(TMainFrm* Form, TWinControl* Parent, const char16_t* Name, const char16_t* Caption, int Top) {
  Label(Form, Parent, (String(Name) + u"Lbl").c_str(), Caption, TRect(6, Top, 180, Top + 14));
  TKytTrackBar* bar = Make<TKytTrackBar>(Form, Parent, Name);
  bar->SetBounds(6, Top + 15, 172, 22);
  bar->SetMinValue(0);
  bar->SetMaxValue(255);
  // No OnChange is attached yet. The callers set it after this function returns, so the starting
  // value does not run their handlers.
  bar->SetValue(255);
  Label(Form, Parent, (String(Name) + u"FullLbl").c_str(), u"Full", TRect(6, Top + 37, 60, Top + 50));
  TKytLabel* none = Label(Form, Parent, (String(Name) + u"NoneLbl").c_str(), u"None", TRect(140, Top + 37, 178, Top + 50));
  none->SetAlignment(taRightJustify);
  // Only the release is wired here, to one handler shared by the bars; the bar itself arrives as
  // Sender.
  bar->OnMouseUp = [Form](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    Form->PropMouseUp(Sender, Button, Shift, X, Y);
  };
  return bar;
}

TKytButton* CheckButton(TMainFrm* Form, TWinControl* Parent, const char16_t* Name, const char16_t* Caption, int Left) {
  TKytButton* button = Make<TKytButton>(Form, Parent, Name);
  button->SetBtnStyle(bsChecks);
  button->SetCaption(Caption);
  button->SetBounds(Left, 5, 24, 22);
  return button;
}

}  // namespace

// Builds on controls that must exist already: LayersPan, FontPan, PenColorBtn, PenStyle, PenWidth,
// FontName, FontSize and ImageLoadDlg are used here but not created. What is created gets the form
// as its owner.
void TMainFrm::BuildPropertyPanels() {
  using namespace std::placeholders;
  LayerPropPan = Make<TKytPanel>(this, LayersPan, u"LayerPropPan", alBottom);
  LayerPropPan->SetHeight(200);
  LayerPropHeader = Make<TKytPanel>(this, LayerPropPan, u"LayerPropHeader", alTop);
  LayerPropHeader->SetHeight(20);
  LayerPropHeader->SetCaption(u"Layers Settings");

  // RasterLayerPan and VectLayerPan both fill the space under the header, so at most one of them
  // may be visible at a time. Both start hidden.
  RasterLayerPan = Make<TKytPanel>(this, LayerPropPan, u"RasterLayerPan", alClient);
  RasterLayerPan->SetVisible(false);
  RasterTabs = Make<TKytTabSet>(this, RasterLayerPan, u"RasterTabs", alTop);
  RasterTabs->SetHeight(22);
  for (const char16_t* tab : {u"General", u"Adjust", u"Effects"}) RasterTabs->Tabs()->Add(tab);
  RasterTabs->SetTabIndex(0);
  RasterTabs->SetVisible(false);
  // Attached after SetTabIndex, so choosing the first tab above does not run the handler while the
  // tab panels are still missing.
  RasterTabs->OnChange = std::bind(&TMainFrm::RasterTabsChange, this, _1, _2, _3);
  RstGenPan = Make<TKytPanel>(this, RasterLayerPan, u"RstGenPan", alClient);
  RstAdjustPan = Make<TKytPanel>(this, RasterLayerPan, u"RstAdjustPan", alClient);
  RstAdjustPan->SetVisible(false);
  RstEffectPan = Make<TKytPanel>(this, RasterLayerPan, u"RstEffectPan", alClient);
  RstEffectPan->SetVisible(false);
  // Names the tab panel now showing. It has to agree with tab index 0 and with RstGenPan being the
  // only one of the three not hidden above.
  RasterTabPanel = RstGenPan;
  ImgAlpha = AlphaBar(this, RstGenPan, u"ImgAlpha", u"Image Transparency", 4);
  ImgAlpha->OnChange = [this](TObject* Sender) { ImgAlphaChange(Sender); };
  LoadImageBtn = Make<TKytButton>(this, RstGenPan, u"LoadImageBtn");
  LoadImageBtn->SetCaption(u"Load Image");
  LoadImageBtn->SetBounds(6, 62, 90, 24);
  LoadImageBtn->OnClick = [this](TObject* Sender) { LoadImageBtnClick(Sender); };

  VectLayerPan = Make<TKytPanel>(this, LayerPropPan, u"VectLayerPan", alClient);
  VectLayerPan->SetVisible(false);
  PenAlpha = AlphaBar(this, VectLayerPan, u"PenAlpha", u"Pen transparency", 2);
  PenAlpha->OnChange = [this](TObject* Sender) { PenAlphaChange(Sender); };
  // The pen block starts at 2 and is 50 high, so it ends at 52 and this one follows at 54.
  BrushAlpha = AlphaBar(this, VectLayerPan, u"BrushAlpha", u"Brush transparency", 54);
  BrushAlpha->OnChange = [this](TObject* Sender) { BrushAlphaChange(Sender); };
  TextPan = Make<TKytPanel>(this, VectLayerPan, u"TextPan");
  // The panel ends at 106 + 72 = 178, within the 180 pixels that the 200 high LayerPropPan leaves
  // under its 20 pixel header. More height here needs more there.
  TextPan->SetBounds(0, 106, 188, 72);
  TextPan->SetVisible(false);
  Label(this, TextPan, u"TextLbl", u"Text", TRect(6, 0, 60, 14));
  Text = Make<TKytMemo>(this, TextPan, u"Text");
  Text->SetBounds(6, 15, 120, 54);
  Text->OnChange = [this](TObject* Sender) { TextChange(Sender); };
  Text->OnKeyPress = [this](TObject* Sender, char16_t& Key) { TextKeyPress(Sender, Key); };
  Text->OnContextPopup = std::bind(&TMainFrm::TextContextPopup, this, _1, _2, _3);
  TextAdvBtn = Make<TKytButton>(this, TextPan, u"TextAdvBtn");
  TextAdvBtn->SetCaption(u"Advanced");
  TextAdvBtn->SetBounds(130, 15, 56, 24);
  TextAdvBtn->OnClick = [this](TObject* Sender) { TextAdvBtnClick(Sender); };
  TextEditMenu = new TPopupMenu(this);
  TextEditMenu->SetName(u"TextEditMenu");
  MenuItem(this, TextEditMenu->Items(), nullptr, u"Copy", [this](TObject* S) { Copy2Click(S); });
  MenuItem(this, TextEditMenu->Items(), nullptr, u"Paste", [this](TObject* S) { Paste2Click(S); });
  MenuItem(this, TextEditMenu->Items(), nullptr, u"Cut", [this](TObject* S) { Cut2Click(S); });
  MenuItem(this, TextEditMenu->Items(), nullptr, u"Delete", [this](TObject* S) { Delete2Click(S); });

  FontLbl = Label(this, FontPan, u"FontLbl", u"Font", TRect(8, 9, 38, 25));
  FontSizeLbl = Label(this, FontPan, u"FontSizeLbl", u"Font size", TRect(206, 9, 268, 25));
  BoldBtn = CheckButton(this, FontPan, u"BoldBtn", u"B", 326);
  ItalicBtn = CheckButton(this, FontPan, u"ItalicBtn", u"I", 352);
  UnderlineBtn = CheckButton(this, FontPan, u"UnderlineBtn", u"U", 378);
  BoldBtn->OnClick = [this](TObject* Sender) { BoldBtnClick(Sender); };
  ItalicBtn->OnClick = [this](TObject* Sender) { ItalicBtnClick(Sender); };
  UnderlineBtn->OnClick = [this](TObject* Sender) { UnderlineBtnClick(Sender); };
  AlignIcons = new TImageList(this);
  AlignIcons->SetName(u"AlignIcons");
  AlignIcons->SetSize(16, 16);
  AddAlignIcons(AlignIcons);
  AlignBtn = Make<TKytButton>(this, FontPan, u"AlignBtn");
  AlignBtn->SetBounds(408, 5, 26, 22);
  AlignBtn->SetImageList(AlignIcons);
  // Picture 4 is v 1 and h 1, centred in the middle.
  AlignBtn->SetImageIndex(4);
  // Press, move and release all go to this one button: the press opens a pop-up, the moves pick
  // and the release applies. That is why the buttons inside the pop-ups get no handlers below.
  AlignBtn->OnMouseDown = std::bind(&TMainFrm::AlignBtnMouseDown, this, _1, _2, _3, _4, _5);
  AlignBtn->OnMouseMove = std::bind(&TMainFrm::AlignBtnMouseMove, this, _1, _2, _3, _4);
  AlignBtn->OnMouseUp = std::bind(&TMainFrm::AlignBtnMouseUp, this, _1, _2, _3, _4, _5);
  // The pop-ups are children of the form, not of FontPan, so they can extend below the font bar.
  // Their position is set at each press by AlignBtnMouseDown.
  TextAlignPan = Make<TKytPanel>(this, this, u"TextAlignPan");
  TextAlignPan->SetBounds(0, 0, 72, 72);
  TextAAlignPan = Make<TKytPanel>(this, this, u"TextAAlignPan");
  TextAAlignPan->SetBounds(0, 0, 95, 24);
  // Each row holds the member to fill, the name, the panel, and then h and v in the numbering of
  // the alignment pictures.
  const std::tuple<TKytButton**, const char16_t*, TKytPanel*, int, int> buttons[] = {
      {&LTBtn, u"LTBtn", TextAlignPan, 0, 0},  {&CTBtn, u"CTBtn", TextAlignPan, 1, 0},
      {&RTBtn, u"RTBtn", TextAlignPan, 2, 0},  {&LCBtn, u"LCBtn", TextAlignPan, 0, 1},
      {&CCBtn, u"CCBtn", TextAlignPan, 1, 1},  {&RCBtn, u"RCBtn", TextAlignPan, 2, 1},
      {&LBBtn, u"LBBtn", TextAlignPan, 0, 2},  {&CBBtn, u"CBBtn", TextAlignPan, 1, 2},
      {&RBBtn, u"RBBtn", TextAlignPan, 2, 2},  {&LBtn, u"LBtn", TextAAlignPan, 0, 1},
      {&CBtn, u"CBtn", TextAAlignPan, 1, 1},   {&RBtn, u"RBtn", TextAAlignPan, 2, 1},
      {&SBtn, u"SBtn", TextAAlignPan, 3, 1}};
  for (const auto& [field, name, panel, h, v] : buttons) {
    TKytButton* button = Make<TKytButton>(this, panel, name);
    button->SetBtnStyle(bsChecks);
    button->SetImageList(AlignIcons);
    // RCBtn, with h 2 and v 1, gets picture 5. SBtn needs its own case, because 1 * 3 + 3 = 6 is
    // already the picture of LBBtn.
    button->SetImageIndex(h == 3 ? 9 : v * 3 + h);
    // The second panel is a single row, so v only serves the picture there. SBtn sits one pixel
    // further left, at 71, so that it ends at 95, the width of the panel.
    button->SetBounds(panel == TextAlignPan ? h * 24 : h * 24 - (h == 3 ? 1 : 0), panel == TextAlignPan ? v * 24 : 0,
                      24, 24);
    *field = button;
  }
  TextAlignPan->SetVisible(false);
  TextAAlignPan->SetVisible(false);

  ColorDlg = new TColorDialog(this);
  ColorDlg->SetOptions({TColorDialogOption::cdFullOpen});
  PenColorBtn->OnClick = [this](TObject* Sender) { PenColorBtnClick(Sender); };
  PenStyle->OnChange = [this](TObject* Sender) { PenStyleChange(Sender); };
  PenStyles = new TImageList(this);
  PenStyles->SetName(u"PenStyles");
  // The size comes before AddPenStyles, which draws its bitmap to these measures.
  PenStyles->SetSize(88, 15);
  AddPenStyles(PenStyles);
  PenStyle->SetStyle(sDrobDownList);
  PenStyle->OnDrawItem = [this](TCanvas* Canvas, int Index, const TRect& Rect, bool Selected) {
    PenStyleDrawItem(Canvas, Index, Rect, Selected);
  };
  PenWidth->OnChange = [this](TObject* Sender) { PenWidthChange(Sender); };
  FontName->OnChange = [this](TObject* Sender) { FontNameChange(Sender); };
  FontSize->OnChange = [this](TObject* Sender) { FontSizeChange(Sender); };
  // Each entry is a description and its patterns, split by a bar. The first one gathers the
  // patterns of all the single formats, so a new format has to be added there as well as in an
  // entry of its own.
  ImageLoadDlg->SetFilter(
      u"All Supported Images|*.bmp;*.ico;*.wmf;*.emf;*.jpg;*.jpeg;*.j2k;*.gif;*.png;*.tif;*.tiff;*.pcx;*.tga;*.ras|"
      u"BMP (standard Windows Bitmap file format)|*.bmp|ICO (standard Windows Icon file format)|*.ico|"
      u"WMF (standard Windows Metafile format)|*.wmf|EMF (Enhanced Windows Metafile format)|*.emf|"
      u"JPEG (Joint Photographic Expert Group file format)|*.jpg;*.jpeg|J2K (Jpeg 2000 File Format)|*.j2k|"
      u"GIF (Graphics Interchange file Format)|*.gif|PNG (Portable Network Graphics file format)|*.png|"
      u"TIFF (Tagged-Image File Format)|*.tif;*.tiff|PCX (ZSoft Paintbrush File Format)|*.pcx|"
      u"TGA (Truevision Targa File Format)|*.tga|RAS (Sun Raster Image File Format)|*.ras|All Files|*.*");
}
