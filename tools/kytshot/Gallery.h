#pragma once
// kytshot's families: one form a family, built with every state of its controls in one look.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kyt/Kytskincontainer.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"

namespace kytshot {

// How the controls of a form are drawn.
enum class LookKind { Skinned, Plain, Themed };

struct Look {
  std::string name;  // folder and column title
  LookKind kind = LookKind::Plain;
  String skinFile;   // Skinned only
};

// A family's form: the builder places its controls and puts them in their states; the tool
// saves the form's picture.
struct Sheet {
  TForm* form = nullptr;
  TKytSkinContainer* container = nullptr;
  Look look;
  // What the builder made that the form does not own (image lists, other forms); freed after it.
  std::vector<std::unique_ptr<TComponent>> kept;
};

using Builder = void (*)(Sheet& S);

struct Family {
  const char* name;
  const char* summary;
  Builder build;
};

// Every family, in the contact sheet's order (Families.cpp).
const std::vector<Family>& Families();

// Helpers of the builders.
template <class Control>
Control* Place(TWinControl* Parent, int Left, int Top, int Width, int Height) {
  auto* control = new Control(Parent->Owner() ? Parent->Owner() : Parent);
  control->SetParent(Parent);
  control->SetBounds(Left, Top, Width, Height);
  return control;
}
// A caption above a group of controls.
void Note(TWinControl* Parent, int Left, int Top, const String& Text);
// The mouse over, pressed on, released on a control; the focus in it.
void Hover(TWinControl* Control);
void Press(TWinControl* Control);
void Focus(TWinControl* Control);
// A picture of another window (a framed form, a drawn pop-up) placed on the sheet.
void PlaceShot(TWinControl* Parent, int Left, int Top, TBitmap* Shot);
// Window shown at (40, 40), Act run on it, and its picture placed on the sheet below Title.
void PlaceWindowShot(Sheet& S, TForm* Window, int Left, int Top, const String& Title, const std::function<void()>& Act);
// An image list of Count glyphs Size × Size: a coloured disc with a dark ring, its white face masked
// out; and the list of their masks (white where the glyph is, black where the background shows).
TImageList* Glyphs(Sheet& S, int Size, int Count, TColor Color);
TImageList* GlyphMasks(Sheet& S, int Size, int Count);

void BuildButtons(Sheet& S);
void BuildImageButtons(Sheet& S);
void BuildCheckBoxes(Sheet& S);
void BuildRadioButtons(Sheet& S);
void BuildGroupBoxes(Sheet& S);
void BuildPanels(Sheet& S);
void BuildMenus(Sheet& S);
void BuildFrame(Sheet& S);
void BuildScrollBars(Sheet& S);
void BuildListViews(Sheet& S);
void BuildSpinButtons(Sheet& S);
void BuildEdits(Sheet& S);
void BuildScales(Sheet& S);
void BuildColorSchemes(Sheet& S);
void BuildDocumentView(Sheet& S);
void BuildFormShadow(Sheet& S);
void BuildTrees(Sheet& S);
void BuildCheckLists(Sheet& S);
void BuildTabs(Sheet& S);
void BuildSliders(Sheet& S);
void BuildToolPalette(Sheet& S);
void BuildBoundlessSliders(Sheet& S);
void BuildPageControls(Sheet& S);
void BuildToolPanels(Sheet& S);
void BuildComboBoxes(Sheet& S);
void BuildPopUpLists(Sheet& S);
void BuildColorPickers(Sheet& S);
void BuildColorDialogs(Sheet& S);
void BuildFontDialogs(Sheet& S);
void BuildAudio(Sheet& S);
void BuildFileViewer(Sheet& S);
void BuildKytFileViewer(Sheet& S);
void BuildFileDialogs(Sheet& S);
void BuildZorbFileExplorer(Sheet& S);

}  // namespace kytshot
