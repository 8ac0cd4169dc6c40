// Arbitrary "formshadow" section values and picture sizes through the shadow's pixels (see
// ShadowPixels.h), then the same values into the Main skin's "FormShadow" section and through the
// component (InitializeResources, UpdateShadowData, the render), and pictures of any size through
// SetShadowParam.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "BuildPaths.h"
#include "fuzz/kyt_media_shadow/ShadowPixels.h"
#include "kyt-media/KytFormShadow.h"
#include "kyt-media/KytSkinData.h"
#include "kyt-media/SkinDataTypes.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/rtl/IniFiles.h"
#include "platform/win/WinStrings.h"

namespace {

// Set once in LLVMFuzzerInitialize and kept for all inputs. gSection points into gSkin's control
// list, so it is not freed on its own.
TspSkinData* gSkin = nullptr;
TMemIniFile* gSkinFile = nullptr;
TKytFormShadowSkinData* gSection = nullptr;
TForm* gForm = nullptr;
TKytFormShadow* gShadow = nullptr;

// The caller owns the bitmap. A width of 0 skips the rows, so ScanLine is not asked for a row
// without pixels.
std::unique_ptr<TBitmap> Picture(int Width, int Height, shadowfuzz::Bytes& In) {
  auto picture = std::make_unique<TBitmap>();
  picture->SetPixelFormat(pf32bit);
  picture->SetSize(Width, Height);
  for (int y = 0; y < Height && Width > 0; ++y) {
    auto* row = static_cast<std::uint32_t*>(picture->ScanLine(y));
    for (int x = 0; x < Width; ++x) row[x] = static_cast<std::uint32_t>(In.Int());
  }
  return picture;
}

void ThroughTheComponent(shadowfuzz::Bytes& In, const TRect& SkinRect, TPoint LeftTop, TPoint RightBottom) {
  // This one test covers gShadow and gSkinFile too: initialization sets gSection only after the
  // skin file is open, and then runs on to create the shadow.
  if (gSection == nullptr) return;
  // Gives -2 to 21, so negative indices are tried as well: byte 0 gives -2, byte 25 gives -1.
  gSection->PictureIndex = In.Byte() % 24 - 2;
  gSection->FormImageIndex = In.Byte() % 24 - 2;
  gSection->SkinRect = SkinRect;
  gSection->LTPoint = LeftTop;
  gSection->RBPoint = RightBottom;
  gSection->LeftSpacing = In.Int(), gSection->TopSpacing = In.Int();
  gSection->RightSpacing = In.Int(), gSection->BottomSpacing = In.Int();
  gShadow->SetHideOpaquePixels(In.Byte() & 1);
  gShadow->SetAlpha(In.Byte());
  // Comes after the section's fields are written and before the render, so that the render works
  // from this input's values.
  gShadow->ChangeSkinData();
  // The temporary owner frees the returned bitmap at once. Each side is 0 to 765, in steps of 3.
  std::unique_ptr<TBitmap>(gShadow->RenderShadow(TRect(0, 0, In.Byte() * 3, In.Byte() * 3)));
  // The section outlives this input; without the reload the next one would start from these
  // values, and a failure might not repeat from its bytes alone.
  gSection->LoadFromFile(gSkinFile);  // as the skin file holds it

  const int width = In.Byte() % 40, height = In.Byte() % 40;
  // An odd byte gives both pictures the same width, an even one draws a width of its own; the
  // height is always shared.
  const int alphaWidth = In.Byte() & 1 ? width : In.Byte() % 40;
  const std::unique_ptr<TBitmap> colour = Picture(width, height, In),
                                 alpha = Picture(alphaWidth, height, In);
  gShadow->SetShadowParam(colour.get(), alpha.get(), TPoint(In.Int(), In.Int()),
                          TPoint(In.Int(), In.Int()), In.Byte(), In.Byte(), In.Byte(), In.Byte());
  std::unique_ptr<TBitmap>(gShadow->RenderShadow(TRect(0, 0, In.Byte() * 3, In.Byte() * 3)));
  gShadow->SetShadowParam(nullptr, nullptr, TPoint(), TPoint(), 0, 0, 0, 0);  // the skin's again
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitVclTesting();
  RegisterKytMediaSkinDataTypes();
  const String file = Utf8ToString(ZORB_SOURCE_DIR "/resources/skins/Main/skin.ini");
  gSkin = new TspSkinData(nullptr);
  // Leaves gSection null, so inputs then exercise the pixel routines alone.
  if (!gSkin->LoadFromFile(file)) return 0;
  gSkinFile = new TMemIniFile(file);
  const int index = gSkin->GetControlIndex(u"FormShadow");
  // Stays null when the entry has another type, which also turns the component part off.
  if (index >= 0) gSection = dynamic_cast<TKytFormShadowSkinData*>(gSkin->CtrlList()[index]);
  gForm = new TForm(nullptr);
  gForm->SetBorderStyle(bsNone);
  gForm->SetBounds(40, 40, 160, 120);
  gShadow = new TKytFormShadow(gForm);
  gShadow->SetSkinData(gSkin);
  gForm->Show();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  shadowfuzz::Bytes in(data, size);
  // Runs first and consumes the front of the input; the component gets the same rectangle and
  // points, and draws its other values from the bytes that follow.
  const shadowfuzz::SectionValues values = shadowfuzz::ThroughThePixels(in);
  ThroughTheComponent(in, values.SkinRect, values.LeftTop, values.RightBottom);
  return 0;
}
