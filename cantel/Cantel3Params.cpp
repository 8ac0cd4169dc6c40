// Values by name: the temporary folder, the source caching and its progress.

#include "cantel/Cantel3.h"
#include "cantel/SourceCache.h"

using namespace cantel;

namespace {

// A name shorter than the keyword comes back whole from substr and so never matches; the
// comparison is case-sensitive.
bool BeginsWith(std::u16string_view name, std::u16string_view keyword) {
  return name.substr(0, keyword.size()) == keyword;
}

void StoreText(VARIANT* out, const String& text) {
  // Frees what the caller's VARIANT held, so it must come in initialised.
  VariantClear(out);
  out->vt = VT_BSTR;
  out->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

void StoreInteger(VARIANT* out, LONGLONG value) {
  VariantClear(out);
  out->vt = VT_I8;
  out->llVal = value;
}

}  // namespace

// Keywords are matched as prefixes here, so `Temp folder 2` also sets the folder, while
// GetAdditionalParam wants the exact name. An unknown name changes nothing and still returns S_OK.
HRESULT CCantel3::SetAdditionalParam(BSTR ParamName, VARIANT ParamValue) {
  const std::u16string_view name = BstrView(ParamName);
  if (BeginsWith(name, u"Clear temp folder")) {
    DeletePathRecursive(CacheFolder());
  } else if (BeginsWith(name, u"Temp folder")) {
    Variant text;
    // A value that cannot become text, or becomes an empty one, leaves the previous folder in
    // place.
    if (SUCCEEDED(VariantChangeType(&text, &ParamValue, 0, VT_BSTR)) && SysStringLen(text.bstrVal) > 0) {
      std::lock_guard guard(textsMutex_);
      tempFolder_ = String(BstrView(text.bstrVal));
    }
  } else if (BeginsWith(name, u"Cashing")) {
    errors_.CoreErrorText(0);
    PostAndWait(kOpCaching);
  }
  return S_OK;
}

HRESULT CCantel3::GetAdditionalParam(BSTR ParamName, VARIANT* ParamValue) {
  if (ParamValue == nullptr) return E_POINTER;
  const std::u16string_view name = BstrView(ParamName);
  if (name == u"Temp folder") {
    StoreText(ParamValue, TempFolder());
  } else if (name == u"Total file size") {
    StoreInteger(ParamValue, totalFileSize_);
  } else if (name == u"File transfer bytes") {
    StoreInteger(ParamValue, fileTransferBytes_);
  } else if (name == u"Item processing path") {
    std::lock_guard guard(textsMutex_);
    StoreText(ParamValue, itemProcessingPath_);
  }
  // An unknown name ends here too, with the caller's VARIANT untouched.
  return S_OK;
}
