// The media families: the measuring scales and the document view. The skinned looks give the
// skinning pack's scale the colours of the Main skin; the others leave it on the system's colours.
// The document view has no skin: it looks the same in every look.

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "BuildPaths.h"
#include "kyt-media/KytDocumentView.h"
#include "kyt-media/SpKytScale.h"
#include "kyt-media/Zorbscale.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/win/WinStrings.h"
#include "tools/kytshot/Gallery.h"

namespace kytshot {

void BuildScales(Sheet& S) {
  S.form->SetBounds(20, 20, 680, 400);
  Note(S.form, 8, 4, u"TZorbScale: 3D at rest, ticks on top, flat with gradient bands, round and critical");
  auto* rest = Place<TZorbScale>(S.form, 8, 22, 640, 34);
  rest->SetMaxPos(3000);
  rest->SetCriticalPos(-1);
  auto* top = Place<TZorbScale>(S.form, 8, 62, 640, 34);
  top->SetScalePosition(sTop);
  top->SetScaleType(4);
  top->SetMaxPos(45000);
  top->SetEndSelect(20000);
  top->SetCriticalPos(-1);
  auto* flat = Place<TZorbScale>(S.form, 8, 102, 310, 34);
  flat->SetStyle(sFlatRect);
  flat->SetGradient(true);
  flat->SetScaleType(0);
  flat->SetMaxPos(700);
  flat->SetStartSelect(100);
  flat->SetEndSelect(600);
  flat->SetCriticalPos(450);
  auto* round = Place<TZorbScale>(S.form, 338, 102, 310, 34);
  round->SetStyle(sFlatRoundRect);
  round->SetBackColor(clWhite);
  round->SetScaleType(8);
  round->SetMaxPos(2000);
  round->SetEndSelect(1500);
  round->SetCriticalPos(1200);

  Note(S.form, 8, 146, u"TspKytScale: task window (4.2 of 4.36 Gb, then over), audio in Mb, 3D disabled");
  TspSkinData* skin = nullptr;
  if (S.look.kind == LookKind::Skinned) {
    skin = new TspSkinData(S.form);
    skin->LoadFromFile(Utf8ToString(ZORB_SOURCE_DIR "/resources/skins/Main/skin.ini"));
  }
  auto task = [&](int Top, int End) {
    auto* scale = Place<TspKytScale>(S.form, 8, Top, 640, 34);
    scale->SetSkinData(skin);
    scale->SetStyle(spbsFlatRect);
    scale->SetGradient(true);
    scale->SetScaleType(5);
    scale->SetRecalcFramerate(1000);
    scale->SetStringAddition(u" Gb");
    scale->SetMaxPos(5000);
    scale->SetCriticalPos(4362);
    scale->SetEndSelect(End);
    return scale;
  };
  task(164, 4200);
  task(204, 4800);
  auto* audio = Place<TspKytScale>(S.form, 8, 244, 640, 34);
  audio->SetSkinData(skin);
  audio->SetStyle(spbsFlatRoundRect);
  audio->SetGradient(true);
  audio->SetScaleType(0);
  audio->SetRecalcFramerate(1);
  audio->SetStringAddition(u" Mb");
  audio->SetMaxPos(820);
  audio->SetCriticalPos(702);
  audio->SetEndSelect(540);
  auto* disabled = Place<TspKytScale>(S.form, 8, 284, 640, 34);
  disabled->SetSkinData(skin);
  disabled->SetMaxPos(90000);
  disabled->SetScaleType(3);
  disabled->SetEndSelect(30000);
  disabled->SetCriticalPos(60000);
  disabled->SetEnabled(false);
}

namespace {

// A picture of soft diagonal bands behind the text.
void Backdrop(TPicture* Picture, int Width, int Height) {
  TBitmap* bitmap = Picture->Bitmap();
  bitmap->SetSize(Width, Height);
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x)
      bitmap->Canvas()->SetPixels(x, y, static_cast<TColor>(RGB(150 + (x + y) / 8 % 40, 185 + y % 30, 225)));
}

}  // namespace

void BuildDocumentView(Sheet& S) {
  S.form->SetBounds(20, 20, 560, 260);
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("kytshot-" + std::to_string(getpid()) + "-licence.rtf");
  std::ofstream(file, std::ios::binary)
      << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\info{\\title hidden}}ZORB \\ldblquote LICENCE\\rdblquote\\par\\par "
         "You may copy, burn and give away the discs you make with this program. The program itself "
         "stays ours: caf\\'e9 prices, \\'80 5, {\\*\\unknown no text here}and no warranty.\\par\\par "
         "The text rises from below the view, runs through it and comes again from below.\\par}";
  Note(S.form, 8, 4, u"Document view: text entering from below, and the text just under the top edge");
  const int offsets[] = {-70, 10};  // the row of the document at the view's top
  for (int i = 0; i < 2; ++i) {
    auto* view = Place<TKytDocumentView>(S.form, 8 + i * 270, 24, 260, 200);
    TPicture picture;
    Backdrop(&picture, 260, 200);
    view->SetPictureBack(&picture);
    view->Font()->SetSize(9);
    view->SetFileName(Utf8ToString(file.string()));
    // A repaint shows only the picture: the form is painted first, the frame comes after.
    S.form->Show();
    Application->ProcessMessages();
    view->Execute();
    // The text dragged into its place: pressed on the bottom row (document row -1), moved up.
    view->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(100, 199));
    view->Perform(WM_MOUSEMOVE, MK_LBUTTON, PointToLParam(100, -1 - offsets[i]));
    view->Perform(WM_LBUTTONUP, 0, PointToLParam(100, -1 - offsets[i]));
    view->Stop();
  }
  std::filesystem::remove(file);
}

}  // namespace kytshot
