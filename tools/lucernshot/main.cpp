// lucernshot: renders the image view control's view in its styles (zoom and centre, mask styles,
// background patterns, outline and frames) side by side on a form and saves it as a PNG for a
// person to look at; beside it, lucern-tracks.png shows the control windows on a form with a
// tracked shape of each kind. Usage: lucernshot [FILE.png]

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "interfaces/ZorbLucernControl.h"
#include "lucern/Lucern2.h"
#include "platform/com/Apartment.h"
#include "platform/com/ObjectCreation.h"
#include "platform/vcl/Vcl.h"
#include "platform/vcl/VclTesting.h"
#include "platform/win/WinStrings.h"
#include "tools/ToolUsage.h"

namespace {

// Two sheets are made one after the other, each a form with a grid of captioned samples. For the
// first, main gives a picture to a control object without a window, applies the sample's settings,
// renders it into memory and copies the pixels into an image on the form. For the second,
// SaveTracks puts live control windows on a form and starts a tracked shape in each. Both sheets
// draw the same generated picture and use the same view size. The second sheet is tried only once
// the first is saved, and a failure of either ends the program with 1.
constexpr const char kUsage[] =
    "usage: lucernshot [FILE.png]\n"
    "Saves the image view control's styles as FILE.png and its tracked shapes as lucern-tracks.png\n"
    "beside it.\n";

// The size of one view in pixels. The rendering buffer, the bitmap and the image on the form all
// use it, so a rendering is shown pixel for pixel.
constexpr int kViewWidth = 180, kViewHeight = 130;

// A 120 x 90 picture: a colour gradient with a darker disc, bottom row first.
void SetPicture(CLucern2* control) {
  constexpr LONG w = 120, h = 90;
  // The first dimension varies fastest in memory: four bytes a pixel, then x, then the row. The
  // pixel at x 1 in row 2 therefore starts at byte (2 * 120 + 1) * 4 = 964.
  const SAFEARRAYBOUND bounds[3] = {{4, 0}, {w, 0}, {h, 0}};
  SAFEARRAY* picture = SafeArrayCreate(VT_UI1, 3, bounds);
  BYTE* data = static_cast<BYTE*>(picture->pvData);
  for (LONG row = 0; row < h; ++row)
    for (LONG x = 0; x < w; ++x) {
      // Row 0 is the bottom line, so dy first turns the row into a distance from the top. The
      // disc's centre, 40 lines below the top, is in row 89 - 40 = 49, at x 60.
      const double dx = x - 60.0, dy = (h - 1 - row) - 40.0;
      const bool disc = dx * dx + dy * dy < 28.0 * 28.0;
      BYTE* p = data + (row * w + x) * 4;
      // None of these sums leaves a byte's range: at x 119 the first is 255 - 238 = 17 and the
      // third 238, and at row 89 the second is 169.
      p[0] = static_cast<BYTE>(disc ? 60 : 255 - x * 2);
      p[1] = static_cast<BYTE>(disc ? 40 + row : 80 + row);
      p[2] = static_cast<BYTE>(disc ? 120 : x * 2);
    }
  // The call takes the address of the pointer, but the array stays this function's to destroy.
  control->SetImage(&picture);
  SafeArrayDestroy(picture);
}

// A mask over the disc's right half, so that edges and patterns show beside plain picture.
void SetMask(CLucern2* control) {
  constexpr LONG w = 120, h = 90;
  // One byte a pixel here, with the same width, height and row order as the picture, so that mask
  // and picture match point for point.
  const SAFEARRAYBOUND bounds[3] = {{1, 0}, {w, 0}, {h, 0}};
  SAFEARRAY* mask = SafeArrayCreate(VT_UI1, 3, bounds);
  BYTE* data = static_cast<BYTE*>(mask->pvData);
  // Sets 1 for x 40 to 99 in rows 15 to 74, a square of 60 by 60, and 0 elsewhere. The disc
  // reaches from x 33 to 87, so a strip at its left stays unmasked.
  for (LONG row = 0; row < h; ++row)
    for (LONG x = 0; x < w; ++x) data[row * w + x] = x >= 40 && x < 100 && row >= 15 && row < 75;
  control->SetMask(&mask);
  SafeArrayDestroy(mask);
}

// One cell of a sheet. The function runs after SetPicture, so it can rely on the picture being
// there and needs to set only what its caption names.
struct Sample {
  const char16_t* caption;
  std::function<void(CLucern2*)> set;
};

// Copies a bottom-up rendering into the image's bitmap.
void ShowRendering(const CLucern2* control, TImage* image) {
  // Rows are addressed by RenderStride here and in the copy below; both must use the same value,
  // or the lines would shift against each other.
  std::vector<BYTE> pixels(static_cast<std::size_t>(RenderStride(kViewWidth, 4)) * kViewHeight);
  control->RenderView(kViewWidth, kViewHeight, 4, pixels.data());
  TBitmap* bitmap = image->Picture()->Bitmap();
  bitmap->SetPixelFormat(pf32bit);
  bitmap->SetSize(kViewWidth, kViewHeight);
  for (int row = 0; row < kViewHeight; ++row) {
    auto* line = static_cast<BYTE*>(bitmap->ScanLine(kViewHeight - 1 - row));
    const BYTE* from = pixels.data() + row * RenderStride(kViewWidth, 4);
    for (int x = 0; x < kViewWidth; ++x) {
      line[x * 4] = from[x * 4];
      line[x * 4 + 1] = from[x * 4 + 1];
      line[x * 4 + 2] = from[x * 4 + 2];
      // The fourth byte is set to full here, whatever the rendering left in it.
      line[x * 4 + 3] = 255;
    }
  }
}

// The control windows themselves, hosted by TLucern2, each with a shape of one kind.
bool SaveTracks(const std::string& file) {
  CoInitialize(nullptr);
  // The factory has to be known before the first TLucern2 below asks for its object by class ID.
  RegisterProcessClass(CLSID_Lucern2,
                       [](REFIID riid, void** object) { return CLucern2::Instantiate(nullptr, riid, object); });
  SAFEARRAY* zigzag = SafeArrayCreateVector(VT_R8, 0, 10);
  // Five corners as x, y pairs, starting at (15, 70). The polyline and the polygon samples share
  // this array through a captured reference, so it must live until the loop has run.
  const double corners[] = {15, 70, 35, 20, 60, 60, 85, 25, 105, 70};
  std::copy(std::begin(corners), std::end(corners), static_cast<double*>(zigzag->pvData));
  const Sample samples[] = {
      {u"Point", [](CLucern2* c) { c->BeginTrackPoint(60, 45); }},
      {u"Line", [](CLucern2* c) { c->BeginTrackLine(15, 15, 105, 75); }},
      {u"Ellipse", [](CLucern2* c) { c->BeginTrackEllipse(20, 15, 100, 75); }},
      {u"Rectangle", [](CLucern2* c) { c->BeginTrackRectangle(20, 15, 100, 75); }},
      {u"Polyline", [&](CLucern2* c) { c->BeginTrackPolyline(&zigzag); }},
      {u"Polygon", [&](CLucern2* c) { c->BeginTrackPolygon(&zigzag); }},
      {u"Fixed rectangle", [](CLucern2* c) { c->BeginTrackFixedRectangle(30, 20, 60, 40); }},
      {u"Pie 30, 240", [](CLucern2* c) { c->BeginTrackPie(15, 10, 105, 80, 30, 240); }},
      {u"Sector 30, 240, 0.5", [](CLucern2* c) { c->BeginTrackSector(15, 10, 105, 80, 30, 240, 0.5); }},
      {u"Simple sector", [](CLucern2* c) { c->BeginTrackSimpleSector(60, 45, 35, 15, 200, 120); }},
      {u"Simple pie", [](CLucern2* c) { c->BeginTrackSimplePie(60, 45, 35, 200, 120); }},
  };
  TForm form(nullptr);
  form.SetCaption(u"Lucern2 tracks");
  constexpr int columns = 4, cellWidth = kViewWidth + 16, cellHeight = kViewHeight + 28;
  const int count = static_cast<int>(std::size(samples));
  // The row count is rounded up: 11 samples in 4 columns give (11 + 3) / 4 = 3 rows.
  form.SetBounds(40, 40, columns * cellWidth + 24, (count + columns - 1) / columns * cellHeight + 48);
  form.Show();
  for (int i = 0; i < count; ++i) {
    // Sample 5, for example, is in column 1 of row 1, at left 8 + 196 = 204 and top 8 + 158 = 166.
    const int left = 8 + (i % columns) * cellWidth, top = 8 + (i / columns) * cellHeight;
    // Labels and controls are owned by the form, which frees them when it goes out of scope;
    // nothing here deletes them.
    auto* label = new TLabel(&form);
    label->SetParent(&form);
    label->SetBounds(left, top, kViewWidth, 16);
    label->SetCaption(samples[i].caption);
    auto* lucern = new TLucern2(&form);
    lucern->SetBounds(left, top + 18, kViewWidth, kViewHeight);
    lucern->SetParent(&form);
    // The cast is unchecked. It relies on the factory registered above, which makes CLucern2
    // objects.
    auto* control = static_cast<CLucern2*>(lucern->DefaultInterface());
    SetPicture(control);
    control->put_CenterX(60);
    control->put_CenterY(45);
    control->put_Zoom(1.4);
    samples[i].set(control);
  }
  // Lets the windows handle their waiting messages, painting among them, before the form is
  // captured.
  Application->ProcessMessages();
  const bool saved = SaveControlPng(&form, Utf8ToString(file));
  SafeArrayDestroy(zigzag);
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  if (tools::AsksForHelp(argc, argv)) return tools::ShowUsage(kUsage);
  // An option is no file name.
  if (argc > 2 || (argc == 2 && argv[1][0] == '-')) return tools::WrongUse(kUsage);
  const std::string file = argc > 1 ? argv[1] : "lucernshot.png";
  // Empty for a bare file name, in which case no folder is created. The second sheet's path is
  // built from the same folder.
  const std::filesystem::path folder = std::filesystem::path(file).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder);
  InitVclTesting();
  // (60, 45) is the middle of the 120 x 90 picture.
  const auto centred = [](CLucern2* c, double zoom) {
    c->put_CenterX(60);
    c->put_CenterY(45);
    c->put_Zoom(zoom);
  };
  const Sample samples[] = {
      {u"Zoom 1, sunken", [&](CLucern2* c) { centred(c, 1.0); }},
      {u"Zoom 2, raised, no outline",
       [&](CLucern2* c) {
         centred(c, 2.0);
         c->put_WindowStyle(1);
         c->put_ShowBorder(VARIANT_FALSE);
       }},
      {u"Zoom -1, etched",
       [&](CLucern2* c) {
         centred(c, -1.0);
         c->put_WindowStyle(3);
       }},
      {u"Mask style 1",
       [&](CLucern2* c) {
         centred(c, 1.2);
         SetMask(c);
         c->put_MaskStyle(1);
       }},
      {u"Mask style 2 (edge)",
       [&](CLucern2* c) {
         centred(c, 1.2);
         SetMask(c);
         c->put_MaskStyle(2);
       }},
      {u"Mask style 7, blue",
       [&](CLucern2* c) {
         centred(c, 1.2);
         SetMask(c);
         c->put_MaskStyle(7);
         c->put_MaskColor(RGB(0, 0, 255));
       }},
      {u"Back style 5, zoom 0.6",
       [&](CLucern2* c) {
         centred(c, 0.6);
         c->put_BackStyle(5);
         c->put_BackColor(RGB(120, 160, 200));
       }},
      {u"Back style 12, off centre",
       [&](CLucern2* c) {
         // Does not use the helper, since the centre is to lie at the picture's origin; the zoom
         // stays as the control starts with it.
         c->put_CenterX(0);
         c->put_CenterY(0);
         c->put_BackStyle(12);
         c->put_BackColor(RGB(230, 200, 120));
       }},
      {u"Back style 0, no frame",
       [&](CLucern2* c) {
         centred(c, 0.8);
         c->put_BackStyle(0);
         c->put_WindowStyle(0);
       }},
  };
  TForm form(nullptr);
  form.SetCaption(u"Lucern2 views");
  constexpr int columns = 3, cellWidth = kViewWidth + 16, cellHeight = kViewHeight + 28;
  const int count = static_cast<int>(std::size(samples));
  form.SetBounds(40, 40, columns * cellWidth + 24, (count + columns - 1) / columns * cellHeight + 48);
  for (int i = 0; i < count; ++i) {
    // Each round has its own control, so no setting carries over to the next sample. It can go at
    // the end of the round because ShowRendering has copied the pixels.
    ComPtr<CLucern2> control;
    CLucern2::Create(control);
    SetPicture(control.Get());
    samples[i].set(control.Get());
    const int left = 8 + (i % columns) * cellWidth, top = 8 + (i / columns) * cellHeight;
    auto* label = new TLabel(&form);
    label->SetParent(&form);
    label->SetBounds(left, top, kViewWidth, 16);
    label->SetCaption(samples[i].caption);
    auto* image = new TImage(&form);
    image->SetParent(&form);
    image->SetBounds(left, top + 18, kViewWidth, kViewHeight);
    ShowRendering(control.Get(), image);
  }
  form.Show();
  Application->ProcessMessages();
  if (!SaveControlPng(&form, Utf8ToString(file))) {
    std::fprintf(stderr, "lucernshot: cannot write %s\n", file.c_str());
    return 1;
  }
  // A name is printed only after its file was saved, so standard output lists just what was
  // written.
  std::printf("%s\n", file.c_str());
  const std::string tracks = (folder / "lucern-tracks.png").string();
  if (!SaveTracks(tracks)) {
    std::fprintf(stderr, "lucernshot: cannot write %s\n", tracks.c_str());
    return 1;
  }
  std::printf("%s\n", tracks.c_str());
  return 0;
}
