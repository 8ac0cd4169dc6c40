// vclshot: draws a sample window with the class library (emulated frame, canvas primitives,
// rotated text, a focus rectangle, a key-colour blit and a rounded window region) and saves it
// as a PNG for a person to look at. Usage: vclshot [FILE.png]; "vclshot forms [FILE.png]" saves the
// forms sample instead (FormsSample.cpp), "vclshot views [FILE.png]" the tree and list view sample
// (ViewsSample.cpp), "vclshot packs [FILE.png]" the skinning pack's controls with and without the
// main skin (PacksSample.cpp), "vclshot lucern3 [FILE.png]" the canvas control over the installed
// image view (Lucern3Sample.cpp).

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/vcl/Vcl.h"
#include "platform/vcl/VclTesting.h"
#include "platform/win/WinStrings.h"
#include "tools/ToolUsage.h"

namespace {

constexpr const char kUsage[] =
    "usage: vclshot [forms | tinctor | views | chooser | packs | lucern3] [FILE.png]\n"
    "Draws a sample window of the class library and saves it as FILE.png.\n";

class TSampleWindow : public TWinControl {
 public:
  TSampleWindow() : TWinControl(nullptr) {
    SetText(u"vclshot sample");
    SetColor(clBtnFace);
  }

 protected:
  void CreateParams(TCreateParams& Params) override {
    TWinControl::CreateParams(Params);
    Params.Style = WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX |
                   WS_MAXIMIZEBOX | WS_VISIBLE;
  }
};

class TSampleCanvas : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;

 protected:
  void Paint() override {
    TCanvas* c = Canvas();
    HDC dc = c->Handle();
    // A gradient the skinned controls' way: one opaque fill per row.
    for (int y = 0; y < 40; ++y) {
      SetBkColor(dc, RGB(40 + y * 4, 90 + y * 3, 200));
      RECT row{10, 10 + y, 190, 11 + y};
      ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &row, nullptr, 0, nullptr);
    }
    c->Pen()->SetColor(clNavy);
    c->Brush()->SetColor(clYellow);
    c->Rectangle(10, 60, 70, 110);
    c->Brush()->SetColor(clLime);
    c->Ellipse(80, 60, 140, 110);
    c->Brush()->SetColor(clAqua);
    c->RoundRect(150, 60, 210, 110, 12, 12);
    c->Brush()->SetColor(clRed);
    c->Pie(220, 60, 280, 120, 280, 90, 250, 60);
    c->Brush()->SetColor(clFuchsia);
    c->Polygon({Point(10, 180), Point(40, 125), Point(70, 180)});
    c->Pen()->SetStyle(psDash);
    c->MoveTo(80, 130);
    c->LineTo(280, 130);
    c->Pen()->SetStyle(psDot);
    c->MoveTo(80, 140);
    c->LineTo(280, 140);
    c->Pen()->SetStyle(psSolid);
    c->Arc(80, 145, 140, 200, 140, 170, 80, 170);
    c->Brush()->SetStyle(bsClear);
    c->Font()->SetName(u"Tahoma");
    c->Font()->SetSize(10);
    c->TextOut(150, 150, u"Canvas text");
    LOGFONTA font{};
    font.lfHeight = -13;
    font.lfEscapement = 900;
    std::strcpy(font.lfFaceName, "Tahoma");
    HFONT rotated = CreateFontIndirectA(&font);
    HGDIOBJ old = SelectObject(c->Handle(), rotated);
    SetBkMode(c->Handle(), TRANSPARENT);
    SetTextColor(c->Handle(), RGB(128, 0, 0));
    const String up = u"Upward";
    TextOutW(c->Handle(), 290, 120, up.c_str(), static_cast<int>(up.size()));
    DeleteObject(SelectObject(c->Handle(), old));
    c->DrawFocusRect(Rect(148, 146, 262, 168));
    // A sprite whose clFuchsia pixels are left out.
    TBitmap sprite;
    sprite.SetSize(40, 40);
    sprite.Canvas()->Brush()->SetColor(clFuchsia);
    sprite.Canvas()->FillRect(Rect(0, 0, 40, 40));
    sprite.Canvas()->Brush()->SetColor(clBlue);
    sprite.Canvas()->Ellipse(5, 5, 35, 35);
    sprite.SetTransparent(true);
    sprite.SetTransparentColor(clFuchsia);
    c->Draw(240, 10, &sprite);
  }
};

class TRoundPanel : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;

 protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(clTeal);
    Canvas()->FillRect(Rect(0, 0, Width(), Height()));
    Canvas()->Font()->SetColor(clWhite);
    Canvas()->Brush()->SetStyle(bsClear);
    Canvas()->TextOut(8, 6, u"Rounded region");
  }
};

}  // namespace

int SaveFormsSample(const std::string& file);
int SaveTinctorSample(const std::string& file);
int SaveViewsSample(const std::string& file);
int SaveChooserSample(const std::string& file);
int SavePacksSample(const std::string& file);
int SaveLucern3Sample(const std::string& file);

int main(int argc, char** argv) {
  if (tools::AsksForHelp(argc, argv)) return tools::ShowUsage(kUsage);
  // An option is no file name.
  if (argc > 3 || (argc > 1 && argv[argc - 1][0] == '-')) return tools::WrongUse(kUsage);
  if (argc > 1 && std::string(argv[1]) == "forms") {
    InitVclTesting();
    return SaveFormsSample(argc > 2 ? argv[2] : "vclshot-forms.png");
  }
  if (argc > 1 && std::string(argv[1]) == "tinctor") return SaveTinctorSample(argc > 2 ? argv[2] : "vclshot-tinctor.png");
  if (argc > 1 && std::string(argv[1]) == "views") {
    InitVclTesting();
    return SaveViewsSample(argc > 2 ? argv[2] : "vclshot-views.png");
  }
  if (argc > 1 && std::string(argv[1]) == "chooser") {
    InitVclTesting();
    return SaveChooserSample(argc > 2 ? argv[2] : "vclshot-chooser.png");
  }
  if (argc > 1 && std::string(argv[1]) == "packs") {
    InitVclTesting();
    return SavePacksSample(argc > 2 ? argv[2] : "vclshot-packs.png");
  }
  if (argc > 1 && std::string(argv[1]) == "lucern3") {
    InitVclTesting();
    return SaveLucern3Sample(argc > 2 ? argv[2] : "vclshot-lucern3.png");
  }
  if (argc > 2) return tools::WrongUse(kUsage);
  const std::string file = argc > 1 ? argv[1] : "vclshot.png";
  InitVclTesting();
  TSampleWindow window;
  window.HandleNeeded();
  window.SetBounds(40, 40, 340, 300);
  auto* canvas = new TSampleCanvas(&window);
  canvas->SetParent(&window);
  canvas->SetBounds(8, 8, 310, 205);
  auto* panel = new TRoundPanel(&window);
  panel->SetParent(&window);
  panel->SetBounds(8, 220, 150, 40);
  SetWindowRgn(panel->Handle(), CreateRoundRectRgn(0, 0, panel->Width() + 1, panel->Height() + 1, 16, 16), TRUE);
  ShowWindow(window.Handle(), SW_SHOW);
  Application->ProcessMessages();
  if (!SaveControlPng(&window, Utf8ToString(file))) {
    std::fprintf(stderr, "vclshot: cannot write %s\n", file.c_str());
    return 1;
  }
  std::printf("%s\n", file.c_str());
  return 0;
}
