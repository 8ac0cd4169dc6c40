// The background behind a control, and screen capture.

#include <map>
#include <memory>

#include "kyt/Kytdrawing.h"
#include "kyt/Kytskincontainer.h"
#include "platform/vcl/WindowFunctions.h"

namespace {

// Passes the TCanvas pointer itself as WPARAM, where WM_ERASEBKGND carries a device context; the
// receiver must draw before Perform returns.
void SendGetBackground(TWinControl* parent, TControl*, TBitmap* bitmap) {
  parent->Perform(WM_GETBKGRND, reinterpret_cast<WPARAM>(bitmap->Canvas()), 0);
}

// Created on first use, so other files can register providers during their static initialization.
std::map<String, TKytParentBackgroundProvider>& Providers() {
  static std::map<String, TKytParentBackgroundProvider> providers = {
      {u"TKytScrollBox", &SendGetBackground},
      {u"TKytMaskedImage", &SendGetBackground},
      {u"TKytPicturePanel", &SendGetBackground},
      {u"TKytGroupBox", &SendGetBackground},
  };
  return providers;
}

}  // namespace

// Replaces an entry of the same name, including the built-in ones.
void RegisterParentBackgroundProvider(const String& ClassName, TKytParentBackgroundProvider Provider) {
  Providers()[ClassName] = std::move(Provider);
}

void DrawParentBackground(TControl* Control, TCanvas* Canvas) {
  if (!Control || !Control->Parent()) return;
  TWinControl* parent = Control->Parent();
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(parent->Width(), parent->Height());
  // Matched by exact class name: a class derived from one of these takes the default path unless
  // registered itself.
  const auto provider = Providers().find(parent->ClassName());
  if (provider != Providers().end()) {
    provider->second(parent, Control, bitmap.get());
  } else {
    HDC dc = bitmap->Canvas()->Handle();
    parent->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    parent->PaintControls(dc, nullptr);
  }
  // Shifts the parent's picture so that its part under the control lands at the origin: for a
  // control at (30, 20), parent pixel (30, 20) goes to (0, 0).
  Canvas->Draw(-Control->Left(), -Control->Top(), bitmap.get());
}

// A null Window captures from the screen, as GetDC(nullptr) returns the screen's context.
void CaptureWindowArea(int X, int Y, int Width, int Height, HWND Window, TBitmap* Bitmap) {
  Bitmap->SetSize(Width, Height);
  HDC windowDC = GetDC(Window);
  HDC memoryDC = CreateCompatibleDC(windowDC);
  HGDIOBJ previous = SelectObject(memoryDC, Bitmap->Handle());
  StretchBlt(memoryDC, 0, 0, Width, Height, windowDC, X, Y, Width, Height, SRCCOPY);
  // Bitmap's handle must be deselected before the DC is deleted, so that it can be selected
  // elsewhere again.
  SelectObject(memoryDC, previous);
  DeleteDC(memoryDC);
  ReleaseDC(Window, windowDC);
}

void CopyScreenToBitmap(int Left, int Top, int Width, int Height, TBitmap* Bitmap, HWND Window) {
  CaptureWindowArea(Left, Top, Width, Height, Window, Bitmap);
}
