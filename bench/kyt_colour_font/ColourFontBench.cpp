// One move of the colour dialog's pipette over a 3840 × 2160 screen picture (cut-out, magnifier,
// cube jump, name search), against QImage::copy of the same area; and the font dialog's window
// made and painted once with 2,000 installed fonts, against a QListView of the same names, each
// drawn in its font. Peers run in the same process.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QListView>
#include <QStandardItemModel>
#include <memory>
#include <vector>

#include "kyt/KytColorDialogForm.h"
#include "kyt/KytFontDialogForm.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/rtl/SysUtils.h"

namespace {

constexpr int kScreenWidth = 3840, kScreenHeight = 2160;

// Takes a copy of each picture, as an image view does before drawing it.
class TCopyingView : public TCustomControl, public TKytPickerView {
 public:
  using TCustomControl::TCustomControl;
  TWinControl* ViewControl() override { return this; }
  void SetShowBorder(bool) override {}
  void SetWindowStyle(LONG) override {}
  void SetImage(SAFEARRAY* Image) override {
    if (!Image) return FPixels.clear();
    BYTE* data = nullptr;
    SafeArrayAccessData(Image, reinterpret_cast<void**>(&data));
    FPixels.assign(data, data + Image->rgsabound[0].cElements * Image->rgsabound[1].cElements *
                                    Image->rgsabound[2].cElements);
    SafeArrayUnaccessData(Image);
  }
  void ZoomToFit() override {}

 private:
  std::vector<BYTE> FPixels;
};

std::unique_ptr<TBitmap> ScreenPicture() {
  auto picture = std::make_unique<TBitmap>();
  picture->SetPixelFormat(pf32bit);
  picture->SetSize(kScreenWidth, kScreenHeight);
  for (int x = 0; x < kScreenWidth; x += 64) {
    picture->Canvas()->Brush()->SetColor(static_cast<TColor>(x * 7 % 0xFFFFFF));
    picture->Canvas()->FillRect(TRect(x, 0, x + 64, kScreenHeight));
  }
  return picture;
}

void PipetteMove(benchmark::State& state) {
  SetPickerViewMaker([](TComponent* Owner) -> TKytPickerView* { return new TCopyingView(Owner); });
  auto screen = ScreenPicture();
  SetScreenPicture(screen.get());
  const TRect bounds(0, 0, Screen->Width(), Screen->Height());
  const TRect work = Screen->WorkAreaRect();
  Screen->SetBounds(TRect(0, 0, kScreenWidth, kScreenHeight),
                    TRect(0, 0, kScreenWidth, kScreenHeight));
  {
    TfrmColorDialog form(nullptr);
    form.pnlPicker->SetVisible(true);
    form.Show();
    Application->ProcessMessages();
    const TPoint origin = form.btnPicker->ClientToScreen(TPoint{0, 0});
    InjectMouse(form.btnPicker, TestMouse::Down, 5, 5);
    if (!form.ScreenPixels()) state.SkipWithError("the screen was not captured");
    int step = 0;
    for (auto _ : state) {
      step = (step + 37) % 3000;
      InjectMouse(form.btnPicker, TestMouse::Move, 400 + step - origin.X,
                  1000 + step / 3 - origin.Y, {ssLeft});
    }
    InjectMouse(form.btnPicker, TestMouse::Up, 5, 5);
  }
  Screen->SetBounds(bounds, work);
  SetScreenPicture(nullptr);
  SetPickerViewMaker(nullptr);
}
BENCHMARK(PipetteMove);

void QImageCopyPeer(benchmark::State& state) {
  QImage screen(kScreenWidth, kScreenHeight, QImage::Format_RGB32);
  screen.fill(Qt::darkCyan);
  int step = 0;
  for (auto _ : state) {
    step = (step + 37) % 3000;
    QImage cut = screen.copy(400 + step - 25, 1000 + step / 3 - 12, 50, 24);
    benchmark::DoNotOptimize(cut.constBits());
  }
}
BENCHMARK(QImageCopyPeer);

std::vector<TestFontFace> ManyFaces() {
  std::vector<TestFontFace> faces;
  for (int i = 0; i < 2000; ++i) faces.push_back({u"Face " + IntToStr(10000 + i), {ANSI_CHARSET}});
  return faces;
}

void FontDialogFirstPaint(benchmark::State& state) {
  const std::vector<TestFontFace> faces = ManyFaces();
  SetTestFontList(&faces);
  for (auto _ : state) {
    TfrmFontDialog form(nullptr);
    form.Show();
    std::unique_ptr<TBitmap> shot(GrabControl(&form));
    benchmark::DoNotOptimize(shot.get());
  }
  SetTestFontList(nullptr);
}
BENCHMARK(FontDialogFirstPaint)->Unit(benchmark::kMillisecond);

void QListViewFontsPeer(benchmark::State& state) {
  const std::vector<TestFontFace> faces = ManyFaces();
  for (auto _ : state) {
    QStandardItemModel model;
    for (const TestFontFace& face : faces) {
      auto* item = new QStandardItem(QString::fromStdU16String(face.Name));
      item->setFont(QFont(QString::fromStdU16String(face.Name)));
      model.appendRow(item);
    }
    QListView view;
    view.setModel(&model);
    view.resize(193, 180);
    QPixmap shot = view.grab();
    benchmark::DoNotOptimize(shot.cacheKey());
  }
}
BENCHMARK(QListViewFontsPeer)->Unit(benchmark::kMillisecond);

}  // namespace
