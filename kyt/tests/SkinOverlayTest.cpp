// The grey-fading overlay of a skin switch. Its last drawn percentage belongs to the process,
// so the scenario runs in a fresh process of its own.

#include <cstdlib>

#include "kyt/tests/KytTestSupport.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"

using namespace kyttest;

namespace {

// The overlay's pixel at (x, y) while the container refreshes, for the first and second refresh.
struct Seen {
  TColor first = clNone, second = clNone;
  int overlays = 0;
};

TForm* Overlay(TForm* owner) {
  for (int i = owner->ComponentCount() - 1; i >= 0; --i)
    if (auto* form = dynamic_cast<TForm*>(owner->Components(i))) return form;
  return nullptr;
}

Seen RunTwoRefreshes() {
  Seen seen;
  TForm form(nullptr);
  form.SetBounds(0, 0, 120, 90);
  form.SetColor(clRed);
  form.Show();
  Application->ProcessMessages();
  auto* container = new TKytSkinContainer(&form);
  container->SetGrayscaleChanging(true);
  container->SetPath(WriteSkinFile(kytskin::SkinSpec{}));
  auto* control = new TFakeSkinned(&form);
  control->SetSkinContainer(container);
  TColor* into = &seen.first;
  container->OnRefreshItem = [&](TObject*, int, int) {
    TForm* overlay = Overlay(&form);
    if (!overlay) return;
    ++seen.overlays;
    // The window's pixels as drawn so far (a grab would paint it again from the shot).
    TControlCanvas canvas(overlay);
    *into = canvas.Pixels(overlay->ClientWidth() / 2, overlay->ClientHeight() / 2);
  };
  container->Refresh();
  into = &seen.second;
  container->Refresh();
  control->SetSkinContainer(nullptr);
  return seen;
}

}  // namespace

TEST(SkinOverlay, TheFirstRefreshGreysOnceAtFullAndTheSecondNotAgain) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const Seen seen = RunTwoRefreshes();
        // Pure red at 100 %: trunc(0.30 × 255) = 76 in every channel.
        const int code = seen.overlays != 2 ? 2 : seen.first != RGB(76, 76, 76) ? 3 : seen.second != clRed ? 4 : 0;
        if (code) std::fprintf(stderr, "overlays %d first %06X second %06X\n", seen.overlays,
                               static_cast<unsigned>(seen.first), static_cast<unsigned>(seen.second));
        std::exit(code);
      },
      testing::ExitedWithCode(0), "");
}
