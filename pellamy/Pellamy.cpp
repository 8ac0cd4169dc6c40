#include "pellamy/Pellamy.h"

#include "pellamy/ImageFile.h"

CPellamy::CPellamy() = default;

// The library's own handle goes with the object; the caller's handle stays the caller's.
CPellamy::~CPellamy() { CloseImageFile(workHandle_); }

void CPellamy::ResetImageState() {
  // A reused object must not read the next image with the previous one's layout.
  CloseImageFile(workHandle_);
  packedHandle_ = nullptr;
  imageType_ = 0;
  lastError_ = 103;
  multiPart_ = false;
  parts_.Clear();
  currentPart_ = -1;
  encrypted_ = false;
  protectionScheme_ = 0;
  ForgetKeys();
  imageSessions_ = 0;
  streamPosition_ = 0;
  geometry_ = kUnsetGeometry;
  datBase_ = bwiBase_ = b5iPregap_ = b6iPregap_ = cdiBase_ = 0;
  fcdDescriptorOffset_ = ashdiscDescriptorOffset_ = volumeBase_ = 0;
  zeroFillPending_ = false;
  zeroFillCount_ = 0;
  daa_ = {};
  uif_ = {};
  damaged_ = false;
}

void CPellamy::FreeDecoderBuffers() {
  if (!daa_.chunkStart.empty() || !uif_.blocks.empty()) log_.Text(u"m_pDAA is empty\n\n");
  if (!daaIn_.empty()) log_.Text(u"m_in is empty\n\n");
  if (!daaOut_.empty()) log_.Text(u"m_out is empty\n\n");
  daa_ = {};
  uif_ = {};
  std::vector<std::uint8_t>().swap(daaIn_);
  std::vector<std::uint8_t>().swap(daaOut_);
  ForgetKeys();
}

// Every open is a read-only open of an existing file: the caller's access, disposition, flags
// and template could otherwise truncate or replace the image.
HRESULT CPellamy::CreateFile(BSTR lpFileName, DWORD, DWORD, void*, DWORD, DWORD, void*,
                             HANDLE* hFile) {
  const String path = lpFileName ? String(lpFileName) : String();
  log_.Text(u"\n\nStart logging:\n\n");
  pieces_ = SplitImagePath(path);
  log_.Text(u"Format: *");
  log_.Text(pieces_.extension);
  log_.Text(u"*n\n");

  imagePath_ = path;
  ResetImageState();
  HANDLE returned = OpenImageFile(path);
  if (hFile) *hFile = returned;
  if (returned == INVALID_HANDLE_VALUE) {
    log_.Text(u"Can't create file\n");
    lastError_ = 105;
    return S_FALSE;
  }
  workHandle_ = OpenImageFile(path);
  return ChooseFormat(returned);
}

HRESULT CPellamy::CloseHandle(HANDLE hObject, VARIANT_BOOL* result) {
  const bool closed = IsOpenHandle(hObject) && ::CloseHandle(hObject);
  if (closed)
    log_.Text(u"\nClose image - Ok.\n\n");
  else
    log_.Text(u"Error! Close image handle - False\n\n");
  if (result) *result = closed ? VARIANT_TRUE : VARIANT_FALSE;
  if (hObject == packedHandle_) packedHandle_ = nullptr;

  if (CloseImageFile(workHandle_))
    log_.Text(u"Close second handle - Ok\n\n");
  else
    log_.Text(u"Error! Close second handle - False\n\n");
  FreeDecoderBuffers();
  return S_OK;
}

// The session table this member names was never filled; it answers "none" in every output.
HRESULT CPellamy::GetSessionCount(HANDLE, LONG* lSessionCount, DWORD** dwArrDistToSession,
                                  VARIANT_BOOL* result) {
  if (lSessionCount) *lSessionCount = 0;
  if (dwArrDistToSession) *dwArrDistToSession = nullptr;
  if (result) *result = VARIANT_FALSE;
  return S_OK;
}

HRESULT CPellamy::IsEncrypted(VARIANT_BOOL* value) {
  if (encrypted_) {
    log_.Text(u"Protected image, need password");
    log_.Text(u"\n\n");
  }
  if (value) *value = encrypted_ ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// Every call checks the password it is given, from the start of the image's key data, so a
// wrong password followed by the right one opens the image.
HRESULT CPellamy::SetPassword(BSTR pwd, VARIANT_BOOL* result) {
  VARIANT_BOOL protectedImage = VARIANT_FALSE;
  IsEncrypted(&protectedImage);
  const ImagePassword password(pwd ? std::u16string_view(pwd) : std::u16string_view());
  if (!encrypted_) return S_OK;
  switch (protectionScheme_) {
    case 1: return UnlockUif(packedHandle_, password, result);
    case 2: return UnlockDaa(packedHandle_, &password, result);
    default: return S_OK;
  }
}

void CPellamy::ForgetKeys() {
  daaTables_.Clear();
  desKey_.Clear();
  daaEncryptionType_ = 0;
}

HRESULT CPellamy::get_imageType(LONG* type) {
  if (type) *type = imageType_;
  return S_OK;
}

HRESULT CPellamy::get_lastError(LONG* pVal) {
  log_.Number(u"Operation: ", lastError_);
  log_.Text(u"\n\n");
  if (pVal) *pVal = lastError_;
  return S_OK;
}

HRESULT CPellamy::put_logFileName(BSTR newVal) {
  log_.SetFileName(newVal ? std::u16string_view(newVal) : std::u16string_view());
  return S_OK;
}

HRESULT CPellamy::SetAdditionalParam(BSTR, VARIANT) { return S_OK; }

HRESULT CPellamy::GetAdditionalParam(BSTR, VARIANT* ParamValue) {
  if (ParamValue) VariantInit(ParamValue);
  return S_OK;
}
