// Dragging a sector's handle on a 1920 x 1080 control window: each step is a mouse move through
// the window, a quick repaint with the shape drawn inverted, and a Track event fired to the host.
// Peer in the same run: BitBlt of a buffer of the same size alone.

#include "interfaces/ZorbLucernControl.h"
#include "lucern/Lucern2.h"

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/com/Apartment.h"
#include "platform/com/ObjectCreation.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/WindowTesting.h"
#include "platform/vcl/WindowFunctions.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

void DragStep(benchmark::State& state) {
  InitVclTesting();
  CoInitialize(nullptr);
  DWORD cookie = 0;
  RegisterProcessClass(
      CLSID_Lucern2, [](REFIID riid, void** object) { return CLucern2::Instantiate(nullptr, riid, object); },
      &cookie);
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, kWidth, kHeight);
  form->Show();
  auto* lucern = new TLucern2(form.get());
  lucern->SetBounds(0, 0, kWidth, kHeight);
  lucern->SetParent(form.get());
  long events = 0;
  lucern->OnTrackSector = [&](TObject*, LONG, double, double, double, double, double, double, double) { ++events; };
  const SAFEARRAYBOUND bounds[3] = {{4, 0}, {kWidth, 0}, {kHeight, 0}};
  SAFEARRAY* picture = SafeArrayCreate(VT_UI1, 3, bounds);
  lucern->SetImage(&picture);
  SafeArrayDestroy(picture);
  lucern->SetCenterX(kWidth / 2);
  lucern->SetCenterY(kHeight / 2);
  lucern->BeginTrackSector(400, 200, 1500, 900, 0, 120, 0.5);
  HWND window = nullptr;
  lucern->InPlaceObject()->GetWindow(&window);
  // The end point of the sector sits at 120 degrees on the ellipse; take the handle there.
  const auto& track = static_cast<CLucern2*>(lucern->DefaultInterface())->Track();
  int x = track.points[3].screenX, y = track.points[3].screenY;
  InjectMouse(window, TestMouse::Down, x, y);
  for (auto _ : state) {
    x = x % 1800 + 1;
    InjectMouse(window, TestMouse::Move, x, y, {ssLeft});
  }
  InjectMouse(window, TestMouse::Up, x, y);
  state.counters["steps/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["events"] = static_cast<double>(events);
  form.reset();
  CoRevokeClassObject(cookie);
  CoUninitialize();
}
BENCHMARK(DragStep)->Unit(benchmark::kMillisecond)->UseRealTime();

void BitBltPeer(benchmark::State& state) {
  InitVclTesting();
  HDC source = CreateCompatibleDC(nullptr);
  HGDIOBJ previousSource = SelectObject(source, CreateCompatibleBitmap(source, kWidth, kHeight));
  HDC target = CreateCompatibleDC(nullptr);
  HGDIOBJ previousTarget = SelectObject(target, CreateCompatibleBitmap(target, kWidth, kHeight));
  for (auto _ : state) BitBlt(target, 0, 0, kWidth, kHeight, source, 0, 0, SRCCOPY);
  state.counters["steps/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  DeleteObject(SelectObject(source, previousSource));
  DeleteObject(SelectObject(target, previousTarget));
  DeleteDC(source);
  DeleteDC(target);
}
BENCHMARK(BitBltPeer)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
