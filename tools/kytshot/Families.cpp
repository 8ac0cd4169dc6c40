// The family table and the helpers the builders share. A later Kyt control adds its family with
// one line here and a builder function.

#include "kyt/Kytbutton.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/WindowFunctions.h"
#include "tools/kytshot/Gallery.h"

namespace kytshot {

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. Each entry holds a name, a description and the builder that fills a sheet.
const std::vector<Family>& Families() {
  static const std::vector<Family> families = {
      {"buttons", "push buttons: states, images, caption places, check styles", BuildButtons},
      {"imagebuttons", "picture buttons, with and without masks", BuildImageButtons},
      {"checkboxes", "check boxes: states, grayed, caption places, styles", BuildCheckBoxes},
      {"radiobuttons", "radio buttons: states, caption places, styles", BuildRadioButtons},
      {"groupboxes", "group boxes: normal, active, disabled, with controls", BuildGroupBoxes},
      {"panels", "panels, labels, picture panel, masked image", BuildPanels},
      {"menus", "a menu bar and an open pop-up menu", BuildMenus},
      {"frame", "the form frame: active, inactive, maximised, MDI child", BuildFrame},
      {"scrollbars", "horizontal and vertical scroll bars in every state", BuildScrollBars},
      {"listviews", "list views in their four view styles, empty and full", BuildListViews},
      {"spinbuttons", "up/down buttons in every state", BuildSpinButtons},
      {"edits", "edits and spin edits in every state", BuildEdits},
      {"scales", "measuring scales: ticks, labels, bands, styles, skin colours", BuildScales},
      {"documentview", "an RTF document scrolling over a picture", BuildDocumentView},
      {"colorschemes", "a form as designed, under the \"gradient\" and the \"absolutecolors1\" colour schemes", BuildColorSchemes},
      {"formshadow", "a form's shadow from the skin, at full and half strength", BuildFormShadow},
      {"trees", "tree views: lines, buttons, images, selection, bars, editing", BuildTrees},
      {"checklists", "check list boxes: one column and columns, checked, selected, hot, focused, disabled", BuildCheckLists},
      {"tabs", "tab sets in both styles and four directions, scroll buttons, images; tab controls", BuildTabs},
      {"sliders", "sliders, progress and inner sliders: styles, orientations, marks", BuildSliders},
      {"toolpalette", "track bars and tool buttons: styles, ticks, corners, every state", BuildToolPalette},
      {"boundlesssliders", "indeterminate bars: spot, thumbs, caption grey, borders", BuildBoundlessSliders},
      {"pagecontrols", "page controls: tab strips, hot and selected tabs, images, borders", BuildPageControls},
      {"toolpanels", "tool panels in their states, scroll boxes with bars and buttons, status bars", BuildToolPanels},
      {"comboboxes", "combo boxes: editable and pick-only, every state and style, the list dropped down", BuildComboBoxes},
      {"popuplists", "pop-up lists in both styles, bevelled, flat and scrolling; memos in every state", BuildPopUpLists},
      {"colorpickers", "colour grids in three palettes with the name tip; the colour cube on faces, axes and in CMY", BuildColorPickers},
      {"colordialogs", "the colour dialog: fixed grid with hex field, system colours with the pipette held, the cube flat", BuildColorDialogs},
      {"fontdialogs", "the font dialog over the installed faces: a styled serif with opacity, a typed name completed", BuildFontDialogs},
      {"audio", "calibration pads in their configurations and states; the audio player feeding its visualisations", BuildAudio},
      {"fileviewer", "the skinned file viewer: list, details with a side panel, icons at the desktop read-only, list alone", BuildFileViewer},
      {"kytfileviewer", "the Kyt file viewer: tree and list, details with a side panel, icons at the desktop read-only, the file dialog's", BuildKytFileViewer},
      {"filedialogs", "the file dialog open and saving with the completion list; the folder chooser naming a new folder", BuildFileDialogs},
      {"explorer", "the explorer: default row, flat buttons both sides of the combo box with details and a side panel, the tree alone read-only, the list alone in icons", BuildZorbFileExplorer},
  };
  return families;
}

// The label belongs to the parent's owner, or to the parent itself when that has none, as with a
// form made without an owner. Callers therefore never free it.
void Note(TWinControl* Parent, int Left, int Top, const String& Text) {
  auto* note = new TLabel(Parent->Owner() ? Parent->Owner() : Parent);
  note->SetParent(Parent);
  note->SetLeft(Left);
  note->SetTop(Top);
  note->SetCaption(Text);
}

// Sends the message straight to the control without moving the real mouse. No leave message
// follows, so several controls on one sheet can look hot at once.
void Hover(TWinControl* Control) { Control->Perform(CM_MOUSEENTER, 0, 0); }

// Hovers first, as a real mouse would have entered the control before pressing. The button goes
// down in the middle, at 60, 11 for a control of 120 by 22, and no release is sent, so the control
// stays pressed.
void Press(TWinControl* Control) {
  Hover(Control);
  Control->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(Control->Width() / 2, Control->Height() / 2));
}

// Only tells the control that it was entered; the window focus is not moved. That is how one sheet
// can show several focused controls.
void Focus(TWinControl* Control) { Control->Perform(CM_ENTER, 0, 0); }

// Shows a picture at its own size. Callers free the bitmap straight afterwards, so the image takes
// its contents with Assign and does not keep the pointer. Shot must not be null, as its size is
// read at once.
void PlaceShot(TWinControl* Parent, int Left, int Top, TBitmap* Shot) {
  auto* image = new TImage(Parent->Owner() ? Parent->Owner() : Parent);
  image->SetParent(Parent);
  image->SetBounds(Left, Top, Shot->Width(), Shot->Height());
  image->Picture()->Bitmap()->Assign(Shot);
}

// Shows the window, lets Act bring it into the wanted state and puts a picture of it on the sheet
// under its title. The window is neither hidden nor freed here; that is left to the caller.
void PlaceWindowShot(Sheet& S, TForm* Window, int Left, int Top, const String& Title, const std::function<void()>& Act) {
  // The position must be poDesigned before the window is shown, or the form may choose its own
  // place and ignore the coordinates below.
  Window->SetPosition(poDesigned);
  Window->SetLeft(40);
  Window->SetTop(40);
  Window->Show();
  Application->ProcessMessages();
  // An empty function is allowed and skipped, since calling one would throw. The messages are
  // processed before it, so that it acts on a window already shown, and again after it, so that
  // its effects are in the picture.
  if (Act) Act();
  Application->ProcessMessages();
  std::unique_ptr<TBitmap> shot(GrabControl(Window));
  Note(S.form, Left, Top, Title);
  // The 18 pixels leave room for the title: with Top at 4 the picture starts at 22.
  PlaceShot(S.form, Left, Top + 18, shot.get());
}

namespace {

// The sheet keeps each list, because the controls are given plain pointers to it. Builders must
// not delete what they get from Glyphs or GlyphMasks.
TImageList* NewList(Sheet& S, int Size) {
  auto* list = new TImageList(Size, Size);
  S.kept.emplace_back(list);
  return list;
}

}  // namespace

TImageList* Glyphs(Sheet& S, int Size, int Count, TColor Color) {
  TImageList* list = NewList(S, Size);
  for (int i = 0; i < Count; ++i) {
    TBitmap glyph;
    glyph.SetSize(Size, Size);
    TCanvas* c = glyph.Canvas();
    // White is the ground that AddMasked turns transparent below. A white Color would make the
    // whole inside of the disc vanish, leaving only its outline.
    c->Brush()->SetColor(clWhite);
    c->FillRect(Rect(0, 0, Size, Size));
    c->Pen()->SetColor(clNavy);
    // Even images take the colour asked for and odd ones are yellow, so a list of two made with
    // clRed holds red, then yellow.
    c->Brush()->SetColor(i % 2 ? clYellow : Color);
    c->Ellipse(1, 1, Size - 1, Size - 1);
    // The list takes a copy, so the local bitmap can go at the end of each round.
    list->AddMasked(&glyph, clWhite);
  }
  return list;
}

// The masks match Glyphs only when both are called with the same size, since the disc is drawn in
// the same bounds; Count should cover every glyph index in use.
TImageList* GlyphMasks(Sheet& S, int Size, int Count) {
  TImageList* list = NewList(S, Size);
  for (int i = 0; i < Count; ++i) {
    TBitmap mask;
    mask.SetSize(Size, Size);
    TCanvas* c = mask.Canvas();
    // White marks the disc and black the ground around it.
    c->Brush()->SetColor(clBlack);
    c->FillRect(Rect(0, 0, Size, Size));
    c->Pen()->SetColor(clWhite);
    c->Brush()->SetColor(clWhite);
    c->Ellipse(1, 1, Size - 1, Size - 1);
    // The mask is added as an ordinary picture without a mask of its own, because here the black
    // and white image is itself what the controls are given.
    list->Add(&mask, nullptr);
  }
  return list;
}

}  // namespace kytshot
