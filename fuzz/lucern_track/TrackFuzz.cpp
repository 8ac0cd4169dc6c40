// Tracked shapes from arbitrary input: BeginTrack calls with any reals and point arrays, Tracking,
// Zoom, centre and Aspect values, presses, drags and releases at any position, each step drawn
// onto a small bitmap. Nothing may crash or reach an integer from a NaN or an overflow.

#include <cstdint>
#include <cstring>

#include "lucern/Lucern2.h"
#include "platform/vcl/VclTesting.h"

namespace {

// Reads the input as a script for one control and one track. Input hands out bytes and doubles
// from the front and gives zero when too little is left, so a step begun near the end still gets
// its arguments. Each pass of the loop takes a byte to choose a step, runs it, draws the track and
// calls EndTrack. Only the press step fetches the track from the control; moves, releases and
// drawing use the one held since.
struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::uint8_t Byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  double Real() {
    double value = 0;
    if (size >= sizeof value) {
      std::memcpy(&value, data, sizeof value);
      data += sizeof value, size -= sizeof value;
    }
    return value;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InitVclTesting();
  // Built on the first run and kept for the later ones; the bitmap's 64 by 48 matches the RECT
  // given to Draw.
  static HDC dc = [] {
    HDC memory = CreateCompatibleDC(nullptr);
    SelectObject(memory, CreateCompatibleBitmap(memory, 64, 48));
    return memory;
  }();
  ComPtr<CLucern2> control;
  CLucern2::Create(control);
  const SAFEARRAYBOUND bounds[3] = {{4, 0}, {40, 0}, {30, 0}};
  SAFEARRAY* picture = SafeArrayCreate(VT_UI1, 3, bounds);
  Input in{data, size};
  control->put_AutoRefresh(VARIANT_FALSE);
  control->put_Aspect(in.Byte() % 2 ? in.Real() : -1.0);
  control->SetImage(&picture);
  SafeArrayDestroy(picture);
  LucernTrack track;
  // Ends for any input, since every pass takes at least the step byte. A tail shorter than eight
  // bytes gives Real nothing and is used up by Byte.
  while (in.size > 0) {
    switch (in.Byte() % 8) {
      case 0:
        control->BeginTrackPie(in.Real(), in.Real(), in.Real(), in.Real(), in.Real(), in.Real());
        break;
      case 1:
        control->BeginTrackSector(in.Real(), in.Real(), in.Real(), in.Real(), in.Real(), in.Real(), in.Real());
        break;
      case 2:
        control->BeginTrackSimpleSector(in.Real(), in.Real(), in.Real(), in.Real(), in.Real(), in.Real());
        break;
      case 3: {
        // From 0 to 255 doubles, so empty arrays and odd counts reach BeginTrackPolygon too.
        const ULONG count = in.Byte();
        SAFEARRAY* points = SafeArrayCreateVector(VT_R8, 0, count);
        for (ULONG i = 0; i < count; ++i) static_cast<double*>(points->pvData)[i] = in.Real();
        control->BeginTrackPolygon(&points);
        SafeArrayDestroy(points);
        break;
      }
      case 4:
        control->put_Tracking(in.Byte() % 14);
        control->put_Zoom(in.Real());
        control->put_CenterX(in.Real());
        control->put_CenterY(in.Real());
        break;
      case 5:
        track = control->Track();
        track.LeftDown({in.Real(), in.Real()}, in.Byte(), in.Byte());
        break;
      case 6:
        track.Move({in.Real(), in.Real()});
        break;
      default:
        track.LeftUp({in.Real(), in.Real()});
        break;
    }
    track.Draw(dc, {in.Real(), in.Real(), in.Real(), in.Real()}, RECT{0, 0, 64, 48});
    control->EndTrack();
  }
  return 0;
}
