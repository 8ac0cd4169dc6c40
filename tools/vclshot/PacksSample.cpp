// The "packs" sample of vclshot: a form of the skinning pack's controls under the form skinner,
// once with the main skin (resources/Main.zsk beside the program) and once plain, saved as PNGs
// for a person to look at.

#include <cstdio>
#include <string>

#include "platform/skinpack/CompressedSkin.h"
#include "platform/skinpack/DynamicSkinForm.h"
#include "platform/skinpack/SkinBars.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/skinpack/SkinStdCtrls.h"
#include "platform/vcl/Vcl.h"
#include "platform/vcl/VclTesting.h"
#include "platform/win/WinStrings.h"

namespace {

template <class T>
T* Place(TForm* form, TWinControl* parent, TspSkinData* skin, int left, int top, int width, int height) {
  auto* control = new T(form);
  control->SetParent(parent);
  control->SetBounds(left, top, width, height);
  control->SetSkinData(skin);
  return control;
}

bool SaveSample(TspSkinData* skin, const std::string& file) {
  TForm form(nullptr);
  form.SetCaption(u"Skinned controls");
  form.SetBounds(40, 40, 480, 330);
  auto* frame = new TspDynamicSkinForm(&form);
  frame->SetSkinData(skin);
  frame->SetClientWidth(460);
  frame->SetClientHeight(290);
  auto* panel = Place<TspSkinPanel>(&form, &form, skin, 8, 8, 444, 120);
  for (int i = 0; i < 3; ++i) {
    auto* category = Place<TspSkinButton>(&form, panel, skin, 10 + i * 110, 10, 100, 25);
    category->SetCaption(i == 0 ? u"DATA" : i == 1 ? u"AUDIO" : u"VIDEO");
    category->SetGroupIndex(1);
    category->SetDown(i == 0);
  }
  auto* task = Place<TspSkinSpeedButton>(&form, panel, skin, 10, 45, 170, 40);
  task->SetFlat(true);
  task->SetCaption(u"Flat speed button");
  auto* hot = Place<TspSkinSpeedButton>(&form, panel, skin, 190, 45, 170, 40);
  hot->SetCaption(u"Speed button");
  auto* check = Place<TspSkinCheckRadioBox>(&form, panel, skin, 10, 92, 120, 20);
  check->SetCaption(u"Check box");
  check->SetChecked(true);
  for (int i = 0; i < 2; ++i) {
    auto* radio = Place<TspSkinCheckRadioBox>(&form, panel, skin, 140 + i * 100, 92, 95, 20);
    radio->SetRadio(true);
    radio->SetCaption(i == 0 ? u"Radio one" : u"Radio two");
    radio->SetChecked(i == 1);
  }
  auto* label = Place<TspSkinStdLabel>(&form, &form, skin, 8, 136, 200, 16);
  label->SetCaption(u"A label on the form");
  auto* link = Place<TspSkinStdLabel>(&form, &form, skin, 220, 136, 120, 16);
  link->SetCaption(u"A link label");
  link->SetLink(true);
  auto* bevel = Place<TspSkinBevel>(&form, &form, skin, 8, 158, 444, 2);
  bevel->SetShape(bsTopLine);
  auto* gauge = Place<TspSkinGauge>(&form, &form, skin, 8, 170, 200, 16);
  gauge->SetValue(65);
  auto* track = Place<TspSkinTrackBar>(&form, &form, skin, 220, 168, 200, 20);
  track->SetValue(30);
  auto* hbar = Place<TspSkinScrollBar>(&form, &form, skin, 8, 198, 300, 16);
  hbar->SetRange(0, 99, 20);
  hbar->SetPosition(30);
  auto* vbar = Place<TspSkinScrollBar>(&form, &form, skin, 436, 170, 16, 80);
  vbar->SetKind(sbVertical);
  vbar->SetBounds(436, 170, 16, 80);
  vbar->SetRange(0, 9, 3);
  auto* ok = Place<TspSkinButton>(&form, &form, skin, 268, 256, 90, 25);
  ok->SetCaption(u"OK");
  auto* disabled = Place<TspSkinButton>(&form, &form, skin, 362, 256, 90, 25);
  disabled->SetCaption(u"Disabled");
  disabled->SetEnabled(false);
  form.Show();
  Application->ProcessMessages();
  InjectMouse(hot, TestMouse::Move, 20, 20);
  Application->ProcessMessages();
  if (!SaveControlPng(&form, Utf8ToString(file))) {
    std::fprintf(stderr, "vclshot: cannot write %s\n", file.c_str());
    return false;
  }
  std::printf("%s\n", file.c_str());
  return true;
}

}  // namespace

// FILE.png with the main skin, and FILE-plain.png without a skin.
int SavePacksSample(const std::string& file) {
  TspCompressedStoredSkin stored(nullptr);
  TspSkinData skin(nullptr);
  if (!stored.LoadFromResourceName(kMainSkinResource) || !skin.LoadCompressedStoredSkin(&stored)) {
    std::fprintf(stderr, "vclshot: no main skin: %s\n", StringToUtf8(skin.LoadError().empty() ? stored.LoadError() : skin.LoadError()).c_str());
    return 1;
  }
  const std::string plain = file.size() > 4 ? file.substr(0, file.size() - 4) + "-plain.png" : file + "-plain.png";
  return SaveSample(&skin, file) && SaveSample(nullptr, plain) ? 0 : 1;
}
