// The "lucern3" sample of vclshot: the canvas control hosting the installed Lucern2 (registered
// from lib/ beside the tools into vclshot's own registry), at zoom 1 with a circle's handles and
// at zoom 2.5 off centre with a rectangle's, on the cover program's dark back colour.

#include <cstdio>
#include <filesystem>
#include <string>

#include "interfaces/ZorbLucern3.h"
#include "platform/com/ObjectCreation.h"
#include "platform/vcl/Vcl.h"
#include "platform/vcl/VclTesting.h"
#include "platform/win/WinStrings.h"

namespace {

// A (4, w, h) picture: colour bands and a diagonal, opaque.
SAFEARRAY* SamplePicture(LONG width, LONG height) {
  const SAFEARRAYBOUND bounds[3] = {{4, 0}, {ULONG(width), 0}, {ULONG(height), 0}};
  SAFEARRAY* array = SafeArrayCreate(VT_UI1, 3, bounds);
  auto* data = static_cast<BYTE*>(array->pvData);
  for (LONG row = 0; row < height; ++row)
    for (LONG x = 0; x < width; ++x) {
      BYTE* p = data + 4 * (row * width + x);
      const bool line = std::abs(x - (height - 1 - row) * width / height) < 2;
      p[0] = line ? 0 : BYTE(255 * x / width);
      p[1] = line ? 0 : BYTE(255 * row / height);
      p[2] = line ? 0 : 180;
      p[3] = 255;
    }
  return array;
}

TLucern3* PlaceView(TForm* form, int left, const String& caption) {
  auto* label = new TLabel(form);
  label->SetParent(form);
  label->SetBounds(left, 8, 200, 16);
  label->SetCaption(caption);
  auto* view = new TLucern3(form);
  view->SetParent(form);
  view->SetBounds(left, 28, 200, 160);
  view->SetviewAspect(-1);
  view->SetformatShowBorder(false);
  view->SetformatBackColor1(0x404040);
  SAFEARRAY* picture = SamplePicture(120, 90);
  view->SetImage(picture);
  SafeArrayDestroy(picture);
  return view;
}

}  // namespace

int SaveLucern3Sample(const std::string& file) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const String library = Utf8ToString(
      std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().append("lib/libZorbLucern2.so").string());
  if (RegisterServerLibrary(library) != S_OK) {
    std::fprintf(stderr, "vclshot: cannot register %s\n", StringToUtf8(library).c_str());
    return 1;
  }
  bool saved = false;
  {
    TForm form(nullptr);
    form.SetCaption(u"TLucern3");
    form.SetBounds(40, 40, 432, 226);
    TLucern3* circle = PlaceView(&form, 8, u"Zoom 1, circle");
    circle->SetviewCenterX(60);
    circle->SetviewCenterY(45);
    TLucern3* box = PlaceView(&form, 220, u"Zoom 2.5, rectangle");
    box->SetviewZoom(2.5);
    box->SetviewCenterX(40);
    box->SetviewCenterY(30);
    form.Show();
    Application->ProcessMessages();
    circle->BeginTrackCircle(60, 45, 30);
    box->BeginTrackRectangle(25, 20, 55, 40);
    Application->ProcessMessages();
    saved = SaveControlPng(&form, Utf8ToString(file));
  }
  UnregisterServerLibrary(library);
  CoUninitialize();
  if (!saved) std::fprintf(stderr, "vclshot: cannot write %s\n", file.c_str());
  return saved ? 0 : 1;
}
