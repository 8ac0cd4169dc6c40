// Painting a 75 × 23 Kyt button from its cached state pictures, skinned and plain, against a
// QPushButton of that size painted by the same style in the same run.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <filesystem>
#include <fstream>

#include "kyt/Kytbutton.h"
#include "kyt/testing/TestSkins.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinStrings.h"

namespace {

constexpr int kWidth = 75, kHeight = 23;

String TestSkinFile() {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / "kyt_button_paint.skn";
  const std::vector<std::uint8_t> bytes = kyttest::TestSkinBytes();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return Utf8ToString(path.string());
}

// A button on a form, skinned from the test skin or plain, and a bitmap to paint it into.
struct ButtonOnForm {
  explicit ButtonOnForm(bool Skinned) {
    form->SetBounds(0, 0, 200, 100);
    form->HandleNeeded();
    button->SetParent(form.get());
    button->SetBounds(10, 10, kWidth, kHeight);
    button->SetCaption(u"Burn");
    if (Skinned) {
      container->SetPath(TestSkinFile());
      button->SetSkinContainer(container);
    }
    target.SetSize(kWidth, kHeight);
  }
  std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
  TKytSkinContainer* container = new TKytSkinContainer(form.get());
  TKytButton* button = new TKytButton(form.get());
  TBitmap target;
};

void Paint(benchmark::State& state, bool Skinned) {
  ButtonOnForm f(Skinned);
  if (Skinned && !f.button->SkinElement()) state.SkipWithError("the test skin did not bind");
  HDC dc = f.target.Canvas()->Handle();
  for (auto _ : state) {
    f.button->PaintTo(dc, 0, 0);
    benchmark::ClobberMemory();
  }
}

void SkinnedButtonPaint(benchmark::State& state) { Paint(state, true); }
BENCHMARK(SkinnedButtonPaint);

void PlainButtonPaint(benchmark::State& state) { Paint(state, false); }
BENCHMARK(PlainButtonPaint);

void QPushButtonPeer(benchmark::State& state) {
  QPushButton button(QStringLiteral("Burn"));
  button.resize(kWidth, kHeight);
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&image);
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    button.style()->drawControl(QStyle::CE_PushButton, &option, &painter, &button);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(QPushButtonPeer);

}  // namespace
