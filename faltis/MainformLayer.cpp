// The current layer bound to the canvas handles, the tool bars and the property panels, and the
// settings a new layer takes from them.

#include "faltis/Layers.h"
#include "faltis/LayersRasterContent.h"
#include "faltis/LayersRectContents.h"
#include "faltis/LayersTextContents.h"
#include "faltis/Mainform.h"
#include "interfaces/ZorbLucern3.h"
#include "interfaces/ZorbTinctor3.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytcombobox.h"
#include "kyt/Kytlistview.h"
#include "kyt/Kytmemo.h"
#include "kyt/Kytpanel.h"
#include "kyt/Kyttrackbar.h"
#include "platform/com/Bstr.h"
#include "platform/vcl/rtl/StringList.h"

namespace {

// The item of the font list for a text's font: its own name, else the name the painter draws it
// with; -1 when neither is listed. The text keeps its name either way.
int FontItem(TStrings* Fonts, const String& Name) {
  const int item = Fonts->IndexOf(Name);
  // Without a painter there is no substitute to ask for, so the result of the first search stands,
  // -1 included.
  if (item >= 0 || !Layers::TextPainter) return item;
  (*Layers::TextPainter)->put_fontName(Bstr(Name).Get());
  BSTR substitute = nullptr;
  (*Layers::TextPainter)->get_fontName(&substitute);
  const String drawn = substitute ? String(substitute) : String();
  // The getter hands the string over to its caller, so it is freed here, after drawn has been
  // built from it; SysFreeString accepts null.
  SysFreeString(substitute);
  return drawn.empty() ? -1 : Fonts->IndexOf(drawn);
}

}  // namespace

// ShownPropertyPanel remembers the one panel to hide at the next change, so panels should be
// switched through here. Null hides the last one and shows none; passing the same panel again does
// not hide it first.
void TMainFrm::ShowPropertyPanel(TKytPanel* Panel) {
  if (ShownPropertyPanel && ShownPropertyPanel != Panel) ShownPropertyPanel->SetVisible(false);
  ShownPropertyPanel = Panel;
  if (Panel) Panel->SetVisible(true);
}

// Rebinds the window to the layer the list holds as current; call it after a command changes that
// choice. BeginTracking puts the canvas handles on the layer, SelectInList moves the row focus,
// and UpdateControls loads the layer's values into the panels. While Updating is set it does
// nothing, which stops control events raised by its own work from coming back in.
void TMainFrm::SyncCurrentLayer(bool BeginTracking, bool SelectInList, bool UpdateControls) {
  if (Updating || !CurrentLayers) return;
  // CurrentLayer carries a reference of its own: the old one is given back here and the new one is
  // taken below, once it is known not to be null.
  if (CurrentLayer) CurrentLayer->Release();
  CurrentLayer = CurrentLayers->GetCurrent();
  if (!CurrentLayer) {
    if (CurrentTool == 0) {
      FontPan->SetVisible(false);
      PenPan->SetVisible(false);
    }
    // Updating is raised because moving the row focus can call LayersViewSelectItem, which would
    // otherwise treat it as a choice by the user.
    Updating = true;
    if (View->trackState() != 0) View->EndTrack();
    LayersView->SetItemIndex(-1);
    ShowPropertyPanel(nullptr);
    Updating = false;
    ShowObjectStatus();
    return;
  }
  CurrentLayer->AddRef();
  // A disabled layer cannot stay current. The choice is cleared and the call repeated; the second
  // pass finds no current layer and ends in the branch above.
  if (!CurrentLayer->IsEnabled()) {
    CurrentLayers->ClearCurrent();
    SyncCurrentLayer(true, true, true);
    return;
  }
  if (SelectInList) {
    Updating = true;
    LayersView->SetItemIndex(CurrentLayers->GetCurrentIndex());
    Updating = false;
  }
  ShowObjectStatus();
  TLayerContent* content = CurrentLayer->GetContent();
  if (content && content->IsRaster()) {
    auto* image = static_cast<TRasterLayerContent*>(content);
    PenPan->SetVisible(false);
    FontPan->SetVisible(false);
    ShowPropertyPanel(RasterLayerPan);
    if (UpdateControls) {
      Updating = true;
      ImgAlpha->SetValue(image->Alpha);
      Updating = false;
    }
    if (BeginTracking) View->BeginTrackRectangle(image->Left, image->Top, image->Right, image->Bottom);
    return;
  }
  if (content) {
    auto* shape = static_cast<TVectorLayerContent*>(content);
    ShowPropertyPanel(VectLayerPan);
    if (UpdateControls) {
      Updating = true;
      PenColorBtn->SetColor(TColor(shape->Pen().color));
      // Item 0 stands for width 1, so width 3 selects item 2; ApplyToolStyle adds the 1 back.
      PenWidth->SetItemIndex(int(shape->Pen().width) - 1);
      PenAlpha->SetValue(shape->Pen().alpha);
      BrushSample->SetBrush(shape->Brush());
      BrushAlpha->SetValue(shape->Brush().pri_alpha);
      RenderBrushSample();
      if (auto* text = dynamic_cast<TBaseTextContent*>(shape)) {
        // An unlisted font gives -1 and leaves the box without a choice; the text keeps its font
        // name.
        FontName->SetItemIndex(FontItem(FontName->GetItems(), text->FontName));
        FontSize->SetItemIndex(Layers::FontSizeIndex(int(text->FontSize)));
        BoldBtn->SetDown(text->Bold);
        ItalicBtn->SetDown(text->Italic);
        UnderlineBtn->SetDown(text->Underline);
        TextPan->SetVisible(true);
        Text->SetText(text->Text);
      } else {
        TextPan->SetVisible(false);
      }
      Updating = false;
    }
  }
  // Raster layers have returned by now; vector layers and layers still without content arrive
  // here.
  if (BeginTracking) StartShapeTracking();
}

// The opposite direction to SyncCurrentLayer: values go from the controls to the layer. Empty and
// raster layers are left alone, as the cast below needs vector content.
void TMainFrm::ApplyToolStyle(TLayer* Layer) {
  if (Updating || !Layer || Layer->IsEmpty() || Layer->GetContent()->IsRaster()) return;
  Updating = true;
  auto* content = static_cast<TVectorLayerContent*>(Layer->GetContent());
  content->SetPenColor(std::uint32_t(PenColorBtn->Color()));
  content->SetPenStyle(PenStyle->ItemIndex());
  // The sample may still hold the alpha of the layer it last mirrored, so it is reset to opaque
  // before its brush is handed on.
  BrushSample->SetBrushPriAlpha(255);
  content->SetBrush(BrushSample->Brush());
  if (auto* text = dynamic_cast<TBaseTextContent*>(content)) {
    text->SetItalic(ItalicBtn->Down());
    text->SetBold(BoldBtn->Down());
    text->SetUnderline(UnderlineBtn->Down());
    // An index of -1 means nothing is chosen in the box; the text then keeps the size it has, and
    // likewise the font name below.
    if (FontSize->ItemIndex() >= 0) text->SetFontSize(Layers::FontSizeAt(FontSize->ItemIndex()));
    if (FontName->ItemIndex() >= 0) text->SetFontName(FontName->GetItems()->Strings(FontName->ItemIndex()));
    text->SetVAlign(TextVAlign);
    text->SetHAlign(TextHAlign);
  } else {
    content->SetPenWidth(PenWidth->ItemIndex() + 1);
  }
  Updating = false;
}
