// The form shadow family: a small form with its shadow, as the shadow window holds it, over a
// white page. The skinned look takes the Main skin's "FormShadow" at full and at half strength;
// the others have no skin, so the form shows without a shadow.

#include <memory>

#include "BuildPaths.h"
#include "kyt-media/KytFormShadow.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/win/Clock.h"
#include "platform/win/WinStrings.h"
#include "tools/kytshot/Gallery.h"

namespace kytshot {

namespace {

// The form and, behind it, what its shadow window shows, blended over white.
TBitmap* ShotWithShadow(TForm* Form, TKytFormShadow* Shadow) {
  TForm* window = Shadow->ShadowWindow();
  const bool shown = window != nullptr && IsWindowVisible(window->Handle());
  const TRect outer = shown ? window->BoundsRect() : Form->BoundsRect();
  auto* shot = new TBitmap;
  shot->SetPixelFormat(pf32bit);
  shot->SetSize(outer.Width(), outer.Height());
  shot->Canvas()->Brush()->SetColor(clWhite);
  shot->Canvas()->FillRect(TRect(0, 0, outer.Width(), outer.Height()));
  if (shown) {
    for (int y = 0; y < outer.Height(); ++y) {
      auto* row = static_cast<std::uint32_t*>(shot->ScanLine(y));
      for (int x = 0; x < outer.Width(); ++x) {
        const DWORD p = LayeredWindowPixel(window->Handle(), x, y);  // premultiplied
        const DWORD a = p >> 24;
        auto over = [&](int shift) {
          return (((p >> shift) & 0xFF) + (255 - a) * ((row[x] >> shift) & 0xFF) / 255) << shift;
        };
        row[x] = over(0) | over(8) | over(16) | 0xFF000000u;
      }
    }
  }
  std::unique_ptr<TBitmap> face(GrabControl(Form));
  shot->Canvas()->Draw(Form->Left() - outer.Left, Form->Top() - outer.Top, face.get());
  return shot;
}

}  // namespace

void BuildFormShadow(Sheet& S) {
  S.form->SetBounds(20, 20, 640, 330);
  TspSkinData* skin = nullptr;
  if (S.look.kind == LookKind::Skinned) {
    skin = new TspSkinData(S.form);
    skin->LoadFromFile(Utf8ToString(ZORB_SOURCE_DIR "/resources/skins/Main/skin.ini"));
  }
  TestClock clock(1000);
  SetClock(&clock);
  struct State {
    const char16_t* note;
    int alpha;
  } states[] = {{u"TKytFormShadow: \"FormShadow\", Alpha 255", 255}, {u"Alpha 128", 128}};
  int left = 8;
  for (const State& state : states) {
    auto* form = new TForm(nullptr);
    S.kept.emplace_back(form);
    form->SetBorderStyle(bsNone);
    form->SetColor(TColor(0xE8E0D8));
    form->SetBounds(200, 200, 220, 160);
    auto* label = new TLabel(form);
    label->SetParent(form);
    label->SetBounds(12, 12, 190, 20);
    label->SetCaption(u"A form");
    auto* shadow = new TKytFormShadow(form);
    shadow->SetSkinData(skin);
    shadow->SetAlpha(state.alpha);
    form->Show();
    Application->ProcessMessages();
    clock.Advance(10);
    Application->ProcessMessages();
    Note(S.form, left, 4, skin ? String(state.note) : String(u"No skin: no shadow"));
    std::unique_ptr<TBitmap> shot(ShotWithShadow(form, shadow));
    PlaceShot(S.form, left, 24, shot.get());
    left += shot->Width() + 16;
    form->Hide();
  }
  SetClock(nullptr);
}

}  // namespace kytshot
