/*
 * Moves pictures between files and COM pixel arrays. Loading reads the whole file, detects its
 * format and decodes it; saving turns the array into a picture, encodes it in memory and only then
 * replaces the file. The COM methods are thin fronts over one shared load and one shared save,
 * which report a failed picture through the success flag and not through the HRESULT.
 */
#include "platform/engines/picra/ImageFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/engines/EngineClasses.h"
#include "platform/vcl/rtl/Streams.h"
#include "platform/win/WinStrings.h"

namespace picra {

namespace {

// Files larger than any picture we accept could need are not read.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{1} << 31;

// The size is checked before anything is allocated, and a file of exactly 2 GiB still passes. A
// file that shrinks before the read comes up short and gives nothing.
std::optional<Bytes> ReadFileBytes(const std::string& path) {
  std::error_code error;
  // The error_code form reports a missing file through `error` instead of throwing.
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size > kMaxFileBytes) return std::nullopt;
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  Bytes bytes(static_cast<std::size_t>(size));
  if (!file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()))) return std::nullopt;
  return bytes;
}

// Lower-cases the extension because DetectFormat compares it exactly. The unsigned char parameter
// matters: tolower is undefined for negative values, which bytes of a UTF-8 name can be.
std::optional<Format> FileFormat(const std::string& path, const Bytes& bytes) {
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return DetectFormat(bytes.data(), bytes.size(), extension);
}

}  // namespace

std::optional<Picture> LoadPictureFile(const std::string& path) {
  const auto bytes = ReadFileBytes(path);
  if (!bytes) return std::nullopt;
  const auto format = FileFormat(path, *bytes);
  if (!format) return std::nullopt;
  return Decode(*format, bytes->data(), bytes->size());
}

// A non-null result belongs to the caller. The cover size reaches only the JPEG decoder; other
// formats go through a picture at full size.
SAFEARRAY* LoadArrayFile(const std::string& path, int coverWidth, int coverHeight) {
  const auto bytes = ReadFileBytes(path);
  if (!bytes) return nullptr;
  const auto format = FileFormat(path, *bytes);
  if (!format) return nullptr;
  // A JPEG (photographs, the large pictures) is decoded into the array itself.
  if (*format == Format::Jpeg) return DecodeJpegArray(bytes->data(), bytes->size(), coverWidth, coverHeight);
  const auto picture = Decode(*format, bytes->data(), bytes->size());
  return picture ? ToArray(*picture) : nullptr;
}

bool SavePictureFile(const Picture& picture, const std::string& path, std::optional<Bytes> (*encode)(const Picture&)) {
  // Encoding finishes before the file is touched, so a refused picture leaves the old file alone.
  // It also stands outside the try: running out of memory here passes to the caller, and
  // CImageFile::Save catches it.
  const auto bytes = encode(picture);
  if (!bytes) return false;
  try {
    WriteFileReplacing(Utf8ToString(path), bytes->data(), bytes->size());
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

}  // namespace picra

HRESULT CImageFile::LoadImage(BSTR path, SAFEARRAY** image, VARIANT_BOOL* success) {
  return Load(path, 0, 0, image, success);
}

HRESULT CImageFile::LoadImageReduced(BSTR path, LONG width, LONG height, SAFEARRAY** image, VARIANT_BOOL* success) {
  // A negative size becomes 0, the value LoadImage passes when it asks for no reduction.
  return Load(path, std::max<LONG>(width, 0), std::max<LONG>(height, 0), image, success);
}

// Only a null output pointer gives E_POINTER. Both outputs are set to failure before the work
// starts, so an unreadable file or lack of memory returns S_OK with a null array and
// VARIANT_FALSE.
HRESULT CImageFile::Load(BSTR path, int coverWidth, int coverHeight, SAFEARRAY** image, VARIANT_BOOL* success) {
  if (image == nullptr || success == nullptr) return E_POINTER;
  *image = nullptr;
  *success = VARIANT_FALSE;
  try {
    *image = picra::LoadArrayFile(StringToUtf8(BstrView(path)), coverWidth, coverHeight);
  } catch (const std::bad_alloc&) {
    *image = nullptr;
  }
  if (*image != nullptr) *success = VARIANT_TRUE;
  return S_OK;
}

HRESULT CImageFile::Save(SAFEARRAY* image, BSTR path, VARIANT_BOOL* success,
                         std::optional<picra::Bytes> (*encode)(const picra::Picture&)) {
  if (success == nullptr) return E_POINTER;
  *success = VARIANT_FALSE;
  // An array that FromArray refuses never reaches the file. When memory runs out, the empty catch
  // keeps the VARIANT_FALSE set above.
  try {
    picra::Picture picture;
    if (picra::FromArray(image, &picture) &&
        picra::SavePictureFile(picture, StringToUtf8(BstrView(path)), encode))
      *success = VARIANT_TRUE;
  } catch (const std::bad_alloc&) {
  }
  return S_OK;
}

// This and the methods below differ only in the encoder they pass; the format follows from the
// method called, and the path's extension is not looked at.
HRESULT CImageFile::SaveAsBmp(SAFEARRAY* image, BSTR path, VARIANT_BOOL* success) {
  return Save(image, path, success, picra::EncodeBmp);
}
HRESULT CImageFile::SaveAsJpeg(SAFEARRAY* image, BSTR path, VARIANT_BOOL* success) {
  return Save(image, path, success, picra::EncodeJpeg);
}
HRESULT CImageFile::SaveAsWmf(SAFEARRAY* image, BSTR path, VARIANT_BOOL* success) {
  return Save(image, path, success, picra::EncodeWmf);
}
HRESULT CImageFile::SaveAsEmf(SAFEARRAY* image, BSTR path, VARIANT_BOOL* success) {
  return Save(image, path, success, picra::EncodeEmf);
}
HRESULT CImageFile::SaveAsGif(SAFEARRAY* image, BSTR path, VARIANT_BOOL* success) {
  return Save(image, path, success, picra::EncodeGif);
}
HRESULT CImageFile::SaveAsPng(SAFEARRAY* image, BSTR path, VARIANT_BOOL* success) {
  return Save(image, path, success, picra::EncodePng);
}
HRESULT CImageFile::SaveAsTiff(SAFEARRAY* image, BSTR path, VARIANT_BOOL* success) {
  return Save(image, path, success, picra::EncodeTiff);
}
HRESULT CImageFile::SaveAsPcx(SAFEARRAY* image, BSTR path, VARIANT_BOOL* success) {
  return Save(image, path, success, picra::EncodePcx);
}
HRESULT CImageFile::SaveAsTga(SAFEARRAY* image, BSTR path, VARIANT_BOOL* success) {
  return Save(image, path, success, picra::EncodeTga);
}
HRESULT CImageFile::SaveAsRas(SAFEARRAY* image, BSTR path, VARIANT_BOOL* success) {
  return Save(image, path, success, picra::EncodeRas);
}

// Registration runs as this constant's initialiser, so nothing has to call it. The `extern` gives
// the constant external linkage, which a namespace-scope const would otherwise lack.
extern "C" const DWORD ZorbImageFileClassCookie = RegisterEngineClass(ServedClass<CImageFile>(
    CLSID_ImageFile, u"ImageFile Class", u"ZorbPicraLib.ImageFile.1", u"ZorbPicraLib.ImageFile"));
