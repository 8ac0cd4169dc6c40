/*
 * Drives the image file object through its COM interfaces: pictures are saved to a temporary
 * folder, loaded back and compared pixel by pixel. One table of formats feeds the parameterised
 * tests and the loops over formats, with exceptions picked out by format name. Save and Load wrap
 * the calls, expecting S_OK even when an operation fails, because failure is reported through the
 * success flag. Further tests compare the results with Qt's readers, build JPEGs of their own for
 * CMYK and reduced loading, and check refusals and class creation.
 */
#include "platform/engines/picra/ImageFile.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <cmath>
#include <filesystem>

#include "platform/engines/picra/tests/PicraTesting.h"
#include "platform/engines/tamsel3/tests/AudioFixtures.h"
#include "platform/engines/tests/EngineClassTesting.h"
#include "platform/vcl/rtl/JpegCodec.h"
#include "platform/win/WinStrings.h"

// After the platform headers: libjpeg defines TRUE and FALSE.
#include <jpeglib.h>

#include <tuple>

namespace {

using picra::Picture;
using picratest::TestPicture;
using SaveMember = HRESULT (IImageFile::*)(SAFEARRAY*, BSTR, VARIANT_BOOL*);

ComPtr<IImageFile> NewImageFile() {
  ComPtr<CImageFile> object;
  EXPECT_EQ(CImageFile::Create(object), S_OK);
  ComPtr<IImageFile> file;
  // The interface pointer holds its own reference, so the object lives on after the class pointer
  // is released at return.
  EXPECT_EQ(object.As(&file), S_OK);
  return file;
}

struct ArrayDeleter {
  // unique_ptr does not call this for a null pointer, so the null array of a failed load needs no
  // special care.
  void operator()(SAFEARRAY* array) const { SafeArrayDestroy(array); }
};
using Array = std::unique_ptr<SAFEARRAY, ArrayDeleter>;

VARIANT_BOOL Save(IImageFile* file, SaveMember member, SAFEARRAY* array, const std::string& path) {
  Bstr name(Utf8ToString(path));
  // Starts at 1, which is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so a member that
  // forgets to set the flag fails the caller's comparison with either.
  auto success = static_cast<VARIANT_BOOL>(1);
  EXPECT_EQ((file->*member)(array, name.Get(), &success), S_OK);
  return success;
}

// The loaded picture, or nothing; checks that failure leaves no array.
std::optional<Picture> Load(IImageFile* file, const std::string& path) {
  Bstr name(Utf8ToString(path));
  // A non-null junk pointer, so that the null check on failure proves the method cleared it and
  // did not just leave it alone.
  SAFEARRAY* raw = reinterpret_cast<SAFEARRAY*>(1);
  auto success = static_cast<VARIANT_BOOL>(1);
  EXPECT_EQ(file->LoadImage(name.Get(), &raw, &success), S_OK);
  Array array(raw);
  if (success == VARIANT_FALSE) {
    EXPECT_EQ(raw, nullptr);
    return std::nullopt;
  }
  EXPECT_EQ(success, VARIANT_TRUE);
  Picture picture;
  EXPECT_TRUE(picra::FromArray(raw, &picture));
  return picture;
}

// `name` serves as file extension, as test name and as the key by which tests single out formats
// such as "gif" and "jpg"; renaming one changes which rules apply to it.
struct FormatCase {
  const char* name;
  SaveMember save;
  bool keepsOpacity;
};

const FormatCase kFormats[] = {
    {"bmp", &IImageFile::SaveAsBmp, false},  {"jpg", &IImageFile::SaveAsJpeg, false},
    {"wmf", &IImageFile::SaveAsWmf, true},   {"emf", &IImageFile::SaveAsEmf, true},
    {"gif", &IImageFile::SaveAsGif, false},  {"png", &IImageFile::SaveAsPng, true},
    {"tiff", &IImageFile::SaveAsTiff, true}, {"pcx", &IImageFile::SaveAsPcx, false},
    {"tga", &IImageFile::SaveAsTga, true},   {"ras", &IImageFile::SaveAsRas, false},
};

// The members are initialised in this order and depend on it: `array` is built from `picture`, and
// `path` from `dir`. Each test gets a fresh folder and object.
class ImageFileTest : public testing::TestWithParam<FormatCase> {
 protected:
  audiofixtures::TempDir dir;
  ComPtr<IImageFile> file = NewImageFile();
  Picture picture = TestPicture();
  Array array{picra::ToArray(picture)};
  std::string path = dir.File(std::string("picture.") + GetParam().name);
};

// What a format gives back for the test picture: the colours always, the opacity where the
// format keeps it; GIF keeps opacity as transparent (under 128) or opaque.
std::uint8_t ExpectedOpacity(const FormatCase& format, std::uint8_t opacity) {
  if (format.keepsOpacity) return opacity;
  if (std::string(format.name) == "gif") return opacity < 128 ? 0 : 255;
  return 255;
}

TEST_P(ImageFileTest, SavedPictureLoadsBack) {
  ASSERT_EQ(Save(file.Get(), GetParam().save, array.get(), path), VARIANT_TRUE);
  const auto loaded = Load(file.Get(), path);
  ASSERT_TRUE(loaded);
  // The default test picture is 7 x 5. The odd width makes row padding matter: a RAS row, for one,
  // holds 21 bytes of colour and one of filler.
  ASSERT_EQ(loaded->width, 7);
  ASSERT_EQ(loaded->height, 5);
  const bool jpeg = std::string(GetParam().name) == "jpg";
  // JPEG keeps the brightness closely; its halved colour resolution blurs the hues of a picture
  // this small and varied.
  auto luma = [](const std::uint8_t* p) { return 0.114 * p[0] + 0.587 * p[1] + 0.299 * p[2]; };
  double error = 0;
  for (std::size_t i = 0; i < picture.bgra.size(); i += 4) {
    const std::uint8_t opacity = ExpectedOpacity(GetParam(), picture.bgra[i + 3]);
    EXPECT_EQ(loaded->bgra[i + 3], opacity) << "pixel " << i / 4;
    // Skips the colour checks where a format that drops partial opacity gave a fully transparent
    // pixel, since its stored colour means nothing.
    if (opacity == 0 && !GetParam().keepsOpacity) continue;  // a transparent GIF pixel has no colour
    error += std::abs(luma(&loaded->bgra[i]) - luma(&picture.bgra[i]));
    for (int c = 0; c < 3; ++c) {
      if (!jpeg) {
        EXPECT_EQ(loaded->bgra[i + c], picture.bgra[i + c]) << "pixel " << i / 4 << " channel " << c;
      }
    }
  }
  if (jpeg) {
    // The brightness may be off by less than four levels on average over the 35 pixels; single
    // pixels have no limit of their own.
    EXPECT_LT(error / (7 * 5), 4.0);
  }
}

TEST_P(ImageFileTest, TruncatedFileFailsAndGivesNoArray) {
  ASSERT_EQ(Save(file.Get(), GetParam().save, array.get(), path), VARIANT_TRUE);
  picra::Bytes bytes = picratest::ReadBytes(path);
  // The cuts fall at different stages: 3 bytes end inside any header, 20 end inside the 32-byte
  // RAS header but just past the 18-byte TGA one, and half the file cuts later still. Each cut is
  // taken from the full bytes read above, not from the previous cut.
  for (std::size_t keep : {bytes.size() / 2, std::size_t(20), std::size_t(3)}) {
    picratest::WriteBytes(path, picra::Bytes(bytes.begin(), bytes.begin() + long(keep)));
    EXPECT_FALSE(Load(file.Get(), path)) << keep << " bytes";
  }
}

// A failed save keeps the older file: an array of another shape, and (for every format) a
// target folder that does not exist.
TEST_P(ImageFileTest, FailedSaveKeepsTheOlderFile) {
  // Recognisable contents that no save would produce, so any write to the target shows up in the
  // comparison below.
  picratest::WriteBytes(path, {'o', 'l', 'd'});
  const SAFEARRAYBOUND threeChannels[3] = {{3, 0}, {7, 0}, {5, 0}};
  Array wrongShape(SafeArrayCreate(VT_UI1, 3, threeChannels));
  EXPECT_EQ(Save(file.Get(), GetParam().save, wrongShape.get(), path), VARIANT_FALSE);
  EXPECT_EQ(Save(file.Get(), GetParam().save, nullptr, path), VARIANT_FALSE);
  EXPECT_EQ(picratest::ReadBytes(path), (picra::Bytes{'o', 'l', 'd'}));
  // The picture itself is good here, so the missing folder is the one cause of failure.
  EXPECT_EQ(Save(file.Get(), GetParam().save, array.get(), dir.File("none/picture")), VARIANT_FALSE);
  EXPECT_EQ(std::filesystem::directory_iterator(dir.path())->path().filename(), std::filesystem::path(path).filename());
}

// The generator appends the format's name to each test name. GoogleTest accepts only letters,
// digits and underscores there, and each name must be unique, so new rows in kFormats have to
// follow that.
INSTANTIATE_TEST_SUITE_P(Formats, ImageFileTest, testing::ValuesIn(kFormats),
                         [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// Other programs read our files as we do: Qt's readers give the same pixels (TIFF through
// premultiplied opacity, so within its rounding). Qt reads no run-length coded TGA, nor PCX, RAS
// or metafiles.
TEST(ImageFileInterchange, QtReadsWhatWeWrite) {
  audiofixtures::TempDir dir;
  auto file = NewImageFile();
  const Picture picture = TestPicture();
  Array array(picra::ToArray(picture));
  for (const FormatCase& format : kFormats) {
    const std::string name = format.name;
    if (name != "bmp" && name != "jpg" && name != "gif" && name != "png" && name != "tiff") continue;
    const std::string path = dir.File("qt." + name);
    ASSERT_EQ(Save(file.Get(), format.save, array.get(), path), VARIANT_TRUE);
    QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull()) << name;
    // ARGB32 holds colours not multiplied by opacity, as Picture does, so both sides can be
    // compared in the same terms.
    image.convertTo(QImage::Format_ARGB32);
    const auto ours = Load(file.Get(), path);
    ASSERT_TRUE(ours) << name;
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) {
        const QRgb qt = image.pixel(x, y);
        const std::uint8_t* p = ours->bgra.data() + (std::size_t(y) * 7 + std::size_t(x)) * 4;
        ASSERT_EQ(qAlpha(qt), p[3]) << name << " " << x << "," << y;
        const int a = p[3];
        for (const auto& [theirs, mine] : {std::pair{qRed(qt), p[2]}, {qGreen(qt), p[1]}, {qBlue(qt), p[0]}})
          EXPECT_NEAR(theirs * a / 255.0, mine * a / 255.0, 1.0) << name << " " << x << "," << y;
      }
  }
}

// A CMYK JPEG as printing programs write it (with Adobe's marker, values inverted): red over blue.
std::string CmykJpeg(const std::string& path) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  // The error manager must be in place before jpeg_create_compress, which already reports through
  // it.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = 16, info.image_height = 16, info.input_components = 4, info.in_color_space = JCS_CMYK;
  // Reads in_color_space, so the input fields have to be set first; quality and colour space come
  // afterwards because this call would overwrite them.
  jpeg_set_defaults(&info);
  // Keeps the four channels as CMYK in the file and makes libjpeg write the Adobe marker.
  jpeg_set_colorspace(&info, JCS_CMYK);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(16 * 4);
  while (info.next_scanline < info.image_height) {
    const bool red = info.next_scanline < 8;
    for (int x = 0; x < 16; ++x) {
      unsigned char* p = &row[x * 4];
      // Inverted values mean 255 is no ink and 0 is full ink. Red is therefore full magenta and
      // yellow, blue full cyan and magenta, with no black in either.
      p[0] = red ? 255 : 0, p[1] = 0, p[2] = red ? 0 : 255, p[3] = 255;  // C, M, Y, K
    }
    JSAMPROW line = row.data();
    jpeg_write_scanlines(&info, &line, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // jpeg_mem_dest allocated the buffer and leaves it to the caller, so the bytes are copied into
  // the file before it is freed.
  picratest::WriteBytes(path, picra::Bytes(buffer, buffer + size));
  std::free(buffer);
  return path;
}

TEST(ImageFileLoad, CmykJpegReadsAsItsColoursTheRightWayUp) {
  audiofixtures::TempDir dir;
  const std::string path = CmykJpeg(dir.File("cmyk.jpg"));
  ComPtr<IImageFile> file = NewImageFile();
  const std::optional<Picture> loaded = Load(file.Get(), path), read = picra::LoadPictureFile(path);
  ASSERT_TRUE(loaded && read);
  // The COM route and the direct call must give identical bytes, so the colour checks below hold
  // for both.
  EXPECT_EQ(loaded->bgra, read->bgra);
  ASSERT_EQ(loaded->width, 16);
  ASSERT_EQ(loaded->height, 16);
  // One row from each half, well away from the boundary. A flipped picture or swapped red and blue
  // would exchange the expected colours, and values left inverted would miss them too.
  for (const auto& [y, b, r] : {std::tuple{2, 0, 255}, std::tuple{13, 255, 0}}) {
    const std::uint8_t* p = const_cast<Picture&>(*loaded).At(5, y);
    EXPECT_NEAR(p[0], b, 8) << y;
    EXPECT_NEAR(p[1], 0, 8) << y;
    EXPECT_NEAR(p[2], r, 8) << y;
    EXPECT_EQ(p[3], 255) << y;
  }
}

// LoadImageReduced through the object's second interface; the array's picture or nothing.
std::optional<Picture> LoadReduced(IImageFile* file, const std::string& path, LONG width, LONG height) {
  ComPtr<IImageFileReduced> reduced;
  EXPECT_EQ(file->QueryInterface(IImageFileReduced::Iid, reinterpret_cast<void**>(reduced.GetAddressOf())), S_OK);
  Bstr name(Utf8ToString(path));
  // Junk start values, as in Load, so that the checks notice results the method left unset.
  SAFEARRAY* raw = reinterpret_cast<SAFEARRAY*>(1);
  auto success = static_cast<VARIANT_BOOL>(1);
  EXPECT_EQ(reduced->LoadImageReduced(name.Get(), width, height, &raw, &success), S_OK);
  Array array(raw);
  if (success == VARIANT_FALSE) {
    EXPECT_EQ(raw, nullptr);
    return std::nullopt;
  }
  Picture picture;
  EXPECT_TRUE(picra::FromArray(raw, &picture));
  return picture;
}

// A smooth picture with a few sharp edges, Width x Height, as a JPEG file.
std::string PhotoJpeg(const std::string& path, int width, int height) {
  std::vector<BYTE> pixels(std::size_t(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      BYTE* p = &pixels[(std::size_t(y) * width + x) * 4];
      // Bars 96 pixels wide repeat every 288 and start below the top third, so the picture differs
      // from its mirror images and a flip would show. Their edges are the sharp ones that the
      // reduced test has to allow for.
      const bool bar = (x / 96) % 3 == 0 && y > height / 3;
      p[0] = BYTE(bar ? 30 : 255 * x / width), p[1] = BYTE(255 * y / height), p[2] = BYTE(bar ? 220 : 128);
    }
  JpegCodec codec;
  codec.SetCompressionQuality(90);
  codec.SetPixels(width, height, pixels.data(), width * 4);
  codec.Compress();
  picratest::WriteBytes(path, codec.Data());
  return path;
}

// The size to be covered and the size expected back. The asked size is LONG because the interface
// takes it so, and it may be zero or negative.
struct ReducedCase {
  LONG coverWidth, coverHeight;
  int width, height;
};

// 1024 x 768 asked to cover a size: the smallest of the eighths that covers it, never more than
// the whole picture; nothing to cover gives the whole.
TEST(ImageFileLoadReduced, AJpegComesAtTheSmallestEighthThatCoversTheSize) {
  audiofixtures::TempDir dir;
  auto file = NewImageFile();
  const std::string path = PhotoJpeg(dir.File("photo.jpg"), 1024, 768);
  // One eighth is 128 x 96, so 129 needs two eighths. For 300 x 300, three eighths give 384 x 288,
  // too low, so four are used. Seven eighths are 896 wide, which makes 897 need the whole, and
  // 2000 is more than even the whole can cover.
  const ReducedCase cases[] = {
      {70, 70, 128, 96},     {128, 96, 128, 96},   {129, 96, 256, 192},  {300, 300, 512, 384},
      {896, 10, 896, 672},   {897, 10, 1024, 768}, {70, 2000, 1024, 768}, {0, 0, 1024, 768},
      {-70, 70, 1024, 768},  {1, 1, 128, 96},
  };
  for (const ReducedCase& c : cases) {
    const auto loaded = LoadReduced(file.Get(), path, c.coverWidth, c.coverHeight);
    ASSERT_TRUE(loaded) << c.coverWidth << " x " << c.coverHeight;
    EXPECT_EQ(loaded->width, c.width) << c.coverWidth << " x " << c.coverHeight;
    EXPECT_EQ(loaded->height, c.height) << c.coverWidth << " x " << c.coverHeight;
  }
}

// The eighth is the whole picture averaged over 8 x 8 blocks: same colours, the right way up.
TEST(ImageFileLoadReduced, TheReducedJpegIsTheWholePictureAveragedOverItsBlocks) {
  audiofixtures::TempDir dir;
  auto file = NewImageFile();
  const std::string path = PhotoJpeg(dir.File("photo.jpg"), 1024, 768);
  const auto whole = Load(file.Get(), path);
  // 70 x 70 is covered by 128 x 96, so this comes at one eighth and each of its pixels stands for
  // an 8 x 8 block of the whole.
  const auto reduced = LoadReduced(file.Get(), path, 70, 70);
  ASSERT_TRUE(whole && reduced);
  ASSERT_EQ(reduced->width, 128);
  double error = 0;
  int worst = 0;
  for (int y = 0; y < reduced->height; ++y)
    for (int x = 0; x < reduced->width; ++x)
      for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int dy = 0; dy < 8; ++dy)
          for (int dx = 0; dx < 8; ++dx) sum += const_cast<Picture&>(*whole).At(x * 8 + dx, y * 8 + dy)[c];
        // Adding 32 before dividing by 64 rounds the block's mean to the nearest level.
        const int difference = std::abs(const_cast<Picture&>(*reduced).At(x, y)[c] - (sum + 32) / 64);
        error += difference;
        worst = std::max(worst, difference);
      }
  // The mean is taken over all four channels, opacity included. It catches an overall shift in
  // colour or position, while the limit on the worst value catches a local one.
  EXPECT_LT(error / (128 * 96 * 4), 1.5);
  EXPECT_LT(worst, 40);  // only where chroma blurs across a sharp edge
}

// Formats that cannot decode reduced come whole, exactly as LoadImage gives them.
TEST(ImageFileLoadReduced, OtherFormatsComeWholeAsLoadImageGivesThem) {
  audiofixtures::TempDir dir;
  auto file = NewImageFile();
  // Much larger than the 5 x 5 asked for below, so a format that did reduce would be found out by
  // its width.
  const Picture picture = TestPicture(40, 30);
  Array array(picra::ToArray(picture));
  for (const FormatCase& format : kFormats) {
    if (std::string(format.name) == "jpg") continue;
    const std::string path = dir.File(std::string("picture.") + format.name);
    ASSERT_EQ(Save(file.Get(), format.save, array.get(), path), VARIANT_TRUE) << format.name;
    const auto whole = Load(file.Get(), path), reduced = LoadReduced(file.Get(), path, 5, 5);
    ASSERT_TRUE(whole && reduced) << format.name;
    EXPECT_EQ(reduced->width, 40) << format.name;
    EXPECT_EQ(reduced->bgra, whole->bgra) << format.name;
  }
  // A missing file must fail through the reduced route too, with the flag cleared and no array.
  EXPECT_FALSE(LoadReduced(file.Get(), dir.File("missing.png"), 5, 5));
}

// A reduced load refuses what a whole one refuses, though the reduced picture would be allowed:
// a side over the reader's limit, and data that is not a JPEG.
TEST(ImageFileLoadReduced, ItRefusesWhatTheWholeLoadRefuses) {
  audiofixtures::TempDir dir;
  auto file = NewImageFile();
  // An eighth of this picture would be far inside the limit, and 8 x 1 asks for no more than that.
  // The refusal therefore has to come from the whole picture's size, before any reduction.
  const std::string wide = PhotoJpeg(dir.File("wide.jpg"), int(picra::kMaxSide) + 8, 8);
  EXPECT_FALSE(Load(file.Get(), wide));
  EXPECT_FALSE(LoadReduced(file.Get(), wide, 8, 1));
  // These bytes start as a JPEG does but hold no picture, so looking at the first bytes alone is
  // not enough to refuse them.
  picratest::WriteBytes(dir.File("short.jpg"), {0xFF, 0xD8, 0xFF});
  EXPECT_FALSE(LoadReduced(file.Get(), dir.File("short.jpg"), 8, 8));
}

TEST(ImageFileLoad, UnknownOrMissingFilesFail) {
  audiofixtures::TempDir dir;
  auto file = NewImageFile();
  // The extension promises a PNG that the contents do not bear out.
  picratest::WriteBytes(dir.File("text.png"), {'h', 'e', 'l', 'l', 'o'});
  EXPECT_FALSE(Load(file.Get(), dir.File("text.png")));
  EXPECT_FALSE(Load(file.Get(), dir.File("missing.bmp")));
  // A folder exists but is no file, so being able to find the path must not count as success.
  EXPECT_FALSE(Load(file.Get(), dir.path()));
}

TEST(ImageFileSave, WmfRefusesPicturesWiderThanItsCoordinates) {
  audiofixtures::TempDir dir;
  auto file = NewImageFile();
  const std::string path = dir.File("wide.wmf");
  picratest::WriteBytes(path, {'o', 'l', 'd'});
  Picture wide;
  // One more than 32767, the largest signed 16-bit coordinate, which is what WMF records store.
  ASSERT_TRUE(wide.Allocate(32768, 1));
  Array array(picra::ToArray(wide));
  EXPECT_EQ(Save(file.Get(), &IImageFile::SaveAsWmf, array.get(), path), VARIANT_FALSE);
  EXPECT_EQ(picratest::ReadBytes(path), (picra::Bytes{'o', 'l', 'd'}));
  // The same array saves as EMF, whose coordinates have 32 bits. This shows that the refusal above
  // came from the format and not from the picture or the path.
  EXPECT_EQ(Save(file.Get(), &IImageFile::SaveAsEmf, array.get(), path), VARIANT_TRUE);
}

TEST(ImageFileClass, CreatedByClsidAndProgIdUntilRevoked) {
  ExpectCreatedByClsidUntilRevoked(CLSID_ImageFile, IImageFile::Iid, ZorbImageFileClassCookie,
                                   u"ZorbPicraLib.ImageFile", [](REFIID iid, void** object) {
                                     return CImageFile::Instantiate(nullptr, iid, object);
                                   });
}

}  // namespace
