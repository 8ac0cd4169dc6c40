// The "Text preset" box of the font tool bar: "Custom", then the text painter's presets with a
// preview beside the open list; choosing one restyles the current text layer as one undo step.

#include <memory>

#include "faltis/General.h"
#include "faltis/Layers.h"
#include "faltis/LayersRectContents.h"
#include "faltis/LayersTextContents.h"
#include "faltis/Mainform.h"
#include "faltis/Myutils.h"
#include "interfaces/ZorbTinctor3.h"
#include "kyt/Kytcombobox.h"
#include "kyt/Kytlabel.h"
#include "kyt/Kytpanel.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"

namespace {

constexpr int kPreviewWidth = 157, kPreviewHeight = 158;
// This is 0xF0F0F0, with equal parts of each colour, so the byte order of the channels does not
// matter.
constexpr std::uint32_t kPreviewBack = 15790320;  // light grey

// Kinds 6 and 7 are the contents derived from TBaseTextContent, so a true result is what allows
// the static_cast in TxtPresetsChange.
bool IsTextLayer(TLayer* Layer) {
  if (!Layer || Layer->IsEmpty()) return false;
  const std::uint32_t kind = Layer->GetContent()->GetType();
  return kind == 6 || kind == 7;
}

// The sample drawn on grey into Image and added to List.
void AddPreview(TTextContent& Sample, SAFEARRAY* Image, TImageList* List) {
  // The same array serves one sample after another, so the fill also wipes the one before.
  Myutils::FillImage(Image, kPreviewBack);
  Sample.DrawTo(Image);
  std::unique_ptr<TBitmap> picture(Myutils::ImageArrayToBitmap(Image));
  if (picture) List->Add(picture.get(), nullptr);
}

}  // namespace

void TMainFrm::BuildTextPresets() {
  PresetLbl = new TKytLabel(this);
  PresetLbl->SetName(u"PresetLbl");
  PresetLbl->SetParent(FontPan);
  PresetLbl->SetSkinContainer(MainContainer);
  PresetLbl->SetCaption(u"Text preset");
  PresetLbl->SetBounds(442, 9, 60, 16);
  TxtPresets = new TKytComboBox(this);
  TxtPresets->SetName(u"TxtPresets");
  TxtPresets->SetParent(FontPan);
  TxtPresets->SetSkinContainer(MainContainer);
  TxtPresets->SetBounds(506, 5, 150, 22);
  TxtPresets->SetStyle(sDrobDownList);
  TxtPresets->SetItemHeight(20);
  TxtPresets->SetDropDownCount(20);
  TxtPresetsList = new TImageList(this);
  TxtPresetsList->SetName(u"TxtPresetsList");
  TxtPresetsList->SetSize(kPreviewWidth, kPreviewHeight);
  TxtPreviewPan = new TKytPanel(this);
  TxtPreviewPan->SetName(u"TxtPreviewPan");
  TxtPreviewPan->SetParent(this);
  TxtPreviewPan->SetSkinContainer(MainContainer);
  TxtPreviewPan->SetBounds(0, 60, 160, 160);
  TxtPreviewPan->SetCaption(u"");
  TxtPreviewPan->SetVisible(false);
  TxtPreview = new TImage(this);
  TxtPreview->SetName(u"TxtPreview");
  TxtPreview->SetParent(TxtPreviewPan);
  TxtPreview->SetBounds(1, 1, kPreviewWidth, kPreviewHeight);
  TxtPresets->OnChange = [this](TObject* Sender) { TxtPresetsChange(Sender); };
  TxtPresets->OnDropDown = [this](TObject*) {
    // The preview panel is a child of the form while the box sits in FontPan, hence the way
    // through screen coordinates. The panel's right edge then meets the left edge of the box.
    const TPoint at = ScreenToClient(FontPan->ClientToScreen(TPoint(TxtPresets->Left(), 0)));
    TxtPreviewPan->SetLeft(at.X - TxtPreviewPan->Width());
    TxtPreviewPan->SetVisible(true);
    TxtPreviewPan->BringToFront();
  };
  TxtPresets->OnCloseUp = [this](TObject*) { TxtPreviewPan->SetVisible(false); };
  TxtPresets->OnDrawItem = [this](TCanvas* Canvas, int Index, const TRect& Rect, bool Selected) {
    TxtPresetsDrawItem(Canvas, Index, Rect, Selected);
  };
}

// Fills the box and the picture list from a preset file, replacing what they held. One sample
// content and one array are reused for all the previews.
void TMainFrm::LoadTextPresets(const String& Path) {
  IImageTextStatic3* painter = Layers::TextPainter->DefaultInterface();
  painter->LoadPresets(Bstr(Path).Get(), 0);
  LONG count = 0;
  painter->GetPresetCount(&count);
  TxtPresetsList->Clear();
  TxtPresets->Clear();
  SAFEARRAY* image = Myutils::CreateImageArray(kPreviewWidth, kPreviewHeight);
  TTextContent sample;
  sample.SetRight(kPreviewWidth);
  sample.SetBottom(kPreviewHeight);
  sample.SetVAlign(1);
  sample.SetHAlign(1);
  sample.SetText(u"Custom");
  sample.SetBrushPriColor(0);
  sample.SetFontSize(20.0);
  // "Custom" takes item 0, so preset i stands at item i + 1, and TxtPresetsChange subtracts the
  // one again. Names and pictures are added in the same order, because TxtPresetsDrawItem uses the
  // item's index for both.
  TxtPresets->GetItems()->Add(u"Custom");
  AddPreview(sample, image, TxtPresetsList);
  for (LONG i = 0; i < count; ++i) {
    PrepareTextPresetSample(sample, int(i));
    TxtPresets->GetItems()->Add(Myutils::NewLinesToSpaces(sample.Text));
    AddPreview(sample, image, TxtPresetsList);
  }
  SafeArrayDestroy(image);
  // The guard keeps TxtPresetsChange from acting on a selection made by the program.
  Updating = true;
  TxtPresets->SetItemIndex(0);
  Updating = false;
}

void TMainFrm::PrepareTextPresetSample(TTextContent& Sample, int Index) {
  // Comes first, because the name is then read from the painter as that of its current preset, and
  // the preset's own font size is needed for the scaling.
  Sample.ApplyTextPreset(Index);
  Bstr name;
  Layers::TextPainter->DefaultInterface()->get_currentPresetName(name.ReleaseAndGetAddressOf());
  Sample.SetText(name.ToString());
  const int size = int(Sample.FontSize);
  // The offsets follow the size through the setter; the blur is scaled the same way.
  Sample.SetFontSize(20.0);
  // Scales from the preset's size to the sample's 20: a blur of 8 at size 40 becomes 8 * 20 / 40 =
  // 4. The check avoids dividing by zero when the size is cut to 0.
  if (size > 0) Sample.SetShadowBlur(Sample.ShadowBlur * 20 / size);
}

void TMainFrm::TxtPresetsChange(TObject*) {
  const int index = TxtPresets->ItemIndex();
  // Item 0 is "Custom" and -1 is no selection; neither changes the layer.
  if (Updating || index < 1 || !IsTextLayer(CurrentLayer)) return;
  auto* content = static_cast<TBaseTextContent*>(CurrentLayer->GetContent());
  BeginUndoStep(3, CurrentLayer,
                GenUndoActionApplyingTxtPreset + u" (" + CurrentLayer->GetName() + u")");
  content->ApplyTextPreset(index - 1);
  EndUndoStep();
  // The sample, the panels and the canvas are brought up to date after the step is closed, so only
  // the change to the content lies inside it.
  BrushSample->SetBrush(content->Brush());
  RenderBrushSample();
  SyncCurrentLayer(false, false, true);
  RefreshCanvas();
}

void TMainFrm::ResetTextPresetChoice() {
  // With Updating already set this must do nothing: it would clear the flag at its end, while the
  // code that set it still relies on it.
  if (Updating || !IsTextLayer(CurrentLayer)) return;
  Updating = true;
  TxtPresets->SetItemIndex(0);
  Updating = false;
}

void TMainFrm::TxtPresetsDrawItem(TCanvas* Canvas, int Index, const TRect& Rect, bool Selected) {
  const String text = TxtPresets->GetItems()->Strings(Index);
  const int height = Canvas->TextHeight(text);
  // Centres the text in the row: with a row height of 20 and a text height of 14, it starts 10 - 7
  // = 3 pixels down.
  Canvas->TextRect(Rect, Rect.Left + 6, Rect.Top + Rect.Height() / 2 - height / 2, text);
  // The highlighted row also drives the preview beside the list, so moving through the open list
  // changes the picture before anything is chosen.
  if (Selected && Index < TxtPresetsList->Count())
    TxtPresetsList->GetBitmap(Index, TxtPreview->Picture()->Bitmap());
  if (Selected) TxtPreview->Invalidate();
}
