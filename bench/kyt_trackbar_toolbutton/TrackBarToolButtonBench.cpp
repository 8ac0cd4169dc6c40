// Painting a 300 × 30 Kyt track bar (its own colours with gradients; skinned while its thumb is
// dragged) and a 32 × 32 Kyt tool button (skinned, plain), each against the Qt widget of that
// size painted by the same style in the same run: a QSlider and a QToolButton.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QStyleOptionToolButton>
#include <QToolButton>
#include <filesystem>
#include <fstream>

#include "kyt/Kyttoolbutton.h"
#include "kyt/Kyttrackbar.h"
#include "kyt/testing/TestSkins.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/VclTesting.h"
#include "platform/win/WinStrings.h"

namespace {

// Times repeated paints of the two Kyt controls and of their Qt peers at equal sizes. The Kyt
// benchmarks build an OnForm, set up its control and pass Run a step that changes the control
// before each PaintTo. The Qt peers skip the widget's paint event: they fill a style option by
// hand and have the style draw it into a QImage. Setup stays outside the measured loops, while the
// state change and the paint are both timed.
constexpr int kBarWidth = 300, kBarHeight = 30, kButtonSize = 32;

String TestSkinFile() {
  // The name is fixed, so each skinned fixture overwrites the same file.
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "kyt_trackbar_toolbutton.skn";
  const std::vector<std::uint8_t> bytes = kyttest::TestSkinBytes();
  // The stream is a temporary, destroyed at the end of this statement, so the bytes are flushed
  // and the file closed before the caller opens the path.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return Utf8ToString(path.string());
}

// A control on a form, skinned from the test skin or not, and a bitmap to paint it into.
template <class Control>
struct OnForm {
  OnForm(int Width, int Height, bool Skinned) {
    form->SetBounds(0, 0, 400, 100);
    form->HandleNeeded();
    control->SetParent(form.get());
    control->SetBounds(10, 10, Width, Height);
    if (Skinned) {
      container->SetPath(TestSkinFile());
      control->SetSkinContainer(container);
    }
    target.SetSize(Width, Height);
  }
  template <class Step>
  void Run(benchmark::State& state, Step step) {
    // Fetched once for the whole loop, so the target must keep its size while Run is active.
    HDC dc = target.Canvas()->Handle();
    for (auto _ : state) {
      step();
      control->PaintTo(dc, 0, 0);
      benchmark::ClobberMemory();
    }
  }
  // Declared first because the container and the control take the form as their owner in their
  // initialisers. They are raw pointers that go with the form, so nothing here deletes them.
  std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
  TKytSkinContainer* container = new TKytSkinContainer(form.get());
  Control* control = new Control(form.get());
  TBitmap target;
};

void OwnTrackBarPaint(benchmark::State& state) {
  OnForm<TKytTrackBar> f(kBarWidth, kBarHeight, false);
  TKytTrackBar* bar = f.control;
  bar->SetMaxValue(100);
  bar->SetTicks(mtBoth);
  bar->SetTickFrequency(10);
  bar->SetLineHeight(6);
  bar->SetSelEnd(60);
  bar->SetSelStart(20);
  bar->SetGradient(true);
  bar->SetThumbColorEnd(clBtnShadow);
  bar->SetLineBkColorEnd(clBtnFace);
  int value = 0;
  // The step changes the value on each pass and stays within 0 to 100: after 98 comes 105 % 101 =
  // 4. As 7 and 101 share no factor, all 101 positions come up before one repeats.
  f.Run(state, [&] { bar->SetValue(value = (value + 7) % 101); });
}
BENCHMARK(OwnTrackBarPaint);

// The thumb follows the pointer over the prepared track pictures.
void SkinnedTrackBarDragPaint(benchmark::State& state) {
  OnForm<TKytTrackBar> f(kBarWidth, kBarHeight, true);
  TKytTrackBar* bar = f.control;
  // No return is needed: once the error is set, the range-for over the state runs no iterations.
  if (!bar->Element()) state.SkipWithError("the test skin did not bind");
  bar->SetMaxValue(100);
  bar->SetTicks(mtBottomRight);
  // The button goes down before the loop so that the moves inside it arrive as a drag.
  InjectMouse(bar, TestMouse::Down, 5, 5);
  int x = 0;
  // The pointer stays inside the bar's width: 299 is followed by 312 % 300 = 12.
  f.Run(state, [&] { bar->Perform(WM_MOUSEMOVE, MK_LBUTTON, PointToLParam(x = (x + 13) % kBarWidth, 5)); });
  InjectMouse(bar, TestMouse::Up, x, 5);
}
BENCHMARK(SkinnedTrackBarDragPaint);

void QSliderPeer(benchmark::State& state) {
  QSlider slider(Qt::Horizontal);
  slider.resize(kBarWidth, kBarHeight);
  slider.setRange(0, 100);
  slider.setTickPosition(QSlider::TicksBothSides);
  slider.setTickInterval(10);
  QImage image(kBarWidth, kBarHeight, QImage::Format_RGB32);
  int value = 0;
  for (auto _ : state) {
    slider.setValue(value = (value + 7) % 101);
    QPainter painter(&image);
    QStyleOptionSlider option;
    // Copies only what is common to widgets, such as rectangle, palette and state. The slider's
    // range, position and ticks have to be filled in below.
    option.initFrom(&slider);
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle | QStyle::SC_SliderTickmarks;
    option.orientation = Qt::Horizontal;
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = option.sliderValue = slider.value();
    option.tickPosition = slider.tickPosition();
    option.tickInterval = slider.tickInterval();
    slider.style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, &slider);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(QSliderPeer);

void ToolButtonPaint(benchmark::State& state, bool Skinned) {
  OnForm<TKytToolButton> f(kButtonSize, kButtonSize, Skinned);
  // Only the skinned run can test for an element, since the plain one is given no container.
  if (Skinned && !f.control->SkinElement()) state.SkipWithError("the test skin did not bind");
  f.control->SetCaption(u"A");
  // The step is empty, so the loop measures PaintTo alone on an unchanged button.
  f.Run(state, [] {});
}

void SkinnedToolButtonPaint(benchmark::State& state) { ToolButtonPaint(state, true); }
BENCHMARK(SkinnedToolButtonPaint);

void PlainToolButtonPaint(benchmark::State& state) { ToolButtonPaint(state, false); }
BENCHMARK(PlainToolButtonPaint);

void QToolButtonPeer(benchmark::State& state) {
  QToolButton button;
  button.setText(QStringLiteral("A"));
  button.resize(kButtonSize, kButtonSize);
  QImage image(kButtonSize, kButtonSize, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&image);
    QStyleOptionToolButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.subControls = QStyle::SC_ToolButton;
    button.style()->drawComplexControl(QStyle::CC_ToolButton, &option, &painter, &button);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(QToolButtonPeer);

}  // namespace
