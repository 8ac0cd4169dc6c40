// The media families: the measuring scales. The skinned looks give the skinning pack's scale
// the colours of the Main skin; the others leave it on the system's colours.

#include "kyt-media/SpKytScale.h"
#include "kyt-media/Zorbscale.h"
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

}  // namespace kytshot
