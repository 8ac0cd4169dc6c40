// Arbitrary "formshadow" section values and picture sizes through the shadow's geometry, its
// premultiplied buffer and its nine-slice render: every read stays inside the pictures. The same
// values then go into the Main skin's "FormShadow" section and through the component
// (InitializeResources, UpdateShadowData, the render), and pictures of any size through
// SetShadowParam.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "BuildPaths.h"
#include "kyt-media/KytFormShadow.h"
#include "kyt-media/KytSkinData.h"
#include "kyt-media/ShadowPicture.h"
#include "kyt-media/SkinDataTypes.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/rtl/IniFiles.h"
#include "platform/win/WinStrings.h"

namespace {

class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::int32_t Int() {
    std::int32_t value = 0;
    const std::size_t n = size_ < sizeof value ? size_ : sizeof value;
    std::memcpy(&value, data_, n);
    data_ += n, size_ -= n;
    return value;
  }
  std::uint8_t Byte() { return size_ > 0 ? (--size_, *data_++) : 0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

TspSkinData* gSkin = nullptr;
TMemIniFile* gSkinFile = nullptr;
TKytFormShadowSkinData* gSection = nullptr;
TForm* gForm = nullptr;
TKytFormShadow* gShadow = nullptr;

std::unique_ptr<TBitmap> Picture(int Width, int Height, Bytes& In) {
  auto picture = std::make_unique<TBitmap>();
  picture->SetPixelFormat(pf32bit);
  picture->SetSize(Width, Height);
  for (int y = 0; y < Height && Width > 0; ++y) {
    auto* row = static_cast<std::uint32_t*>(picture->ScanLine(y));
    for (int x = 0; x < Width; ++x) row[x] = static_cast<std::uint32_t>(In.Int());
  }
  return picture;
}

void ThroughTheComponent(Bytes& In, const TRect& SkinRect, TPoint LeftTop, TPoint RightBottom) {
  if (gSection == nullptr) return;
  gSection->PictureIndex = In.Byte() % 24 - 2;
  gSection->FormImageIndex = In.Byte() % 24 - 2;
  gSection->SkinRect = SkinRect;
  gSection->LTPoint = LeftTop;
  gSection->RBPoint = RightBottom;
  gSection->LeftSpacing = In.Int(), gSection->TopSpacing = In.Int();
  gSection->RightSpacing = In.Int(), gSection->BottomSpacing = In.Int();
  gShadow->SetHideOpaquePixels(In.Byte() & 1);
  gShadow->SetAlpha(In.Byte());
  gShadow->ChangeSkinData();
  std::unique_ptr<TBitmap>(gShadow->RenderShadow(TRect(0, 0, In.Byte() * 3, In.Byte() * 3)));
  gSection->LoadFromFile(gSkinFile);  // as the skin file holds it

  const int width = In.Byte() % 40, height = In.Byte() % 40;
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
  if (!gSkin->LoadFromFile(file)) return 0;
  gSkinFile = new TMemIniFile(file);
  const int index = gSkin->GetControlIndex(u"FormShadow");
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
  Bytes in(data, size);
  const int pictureWidth = in.Byte(), pictureHeight = in.Byte();
  const TRect skinRect(in.Int(), in.Int(), in.Int(), in.Int());
  const TPoint leftTop(in.Int(), in.Int()), rightBottom(in.Int(), in.Int());
  const TShadowGeometry geometry =
      ShadowGeometry(skinRect, leftTop, rightBottom, pictureWidth, pictureHeight);
  if (geometry.SkinRect.Left < 0 || geometry.SkinRect.Top < 0 ||
      geometry.SkinRect.Right > pictureWidth || geometry.SkinRect.Bottom > pictureHeight)
    __builtin_trap();
  const int width = geometry.SkinRect.Width(), height = geometry.SkinRect.Height();
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  TShadowPixels colour(count), alpha(count);
  for (std::size_t i = 0; i < count; ++i) {
    colour[i] = static_cast<std::uint32_t>(in.Byte()) * 0x010101u;
    alpha[i] = in.Byte();
  }
  const bool hide = in.Byte() & 1;
  const TShadowPixels buffer = PremultiplyShadow(colour, alpha, count, hide, in.Int());
  // The renderer keeps its own stretch values inside the buffer too.
  const int targetWidth = in.Byte() * 3, targetHeight = in.Byte() * 3;
  RenderShadowPixels(buffer, width, height, geometry.LeftTop, geometry.RightMargin,
                     geometry.TopMargin, targetWidth, targetHeight);
  RenderShadowPixels(buffer, width, height, leftTop, in.Int(), in.Int(), targetWidth, targetHeight);
  ThroughTheComponent(in, skinRect, leftTop, rightBottom);
  return 0;
}
