/*
 * Takes the place of the text painter and records puts and draws in the log shared with the image
 * painter, so tests can check the order across both. Settings are kept in two maps, one for
 * numbers and one for texts, keyed by property name; macros generate the accessors over them.
 * Presets are shared by all painters of the process, and choosing one copies its values into the
 * painter's maps without logging. RegisterRecordingTextPainter must run before the code under test
 * creates its painter.
 */
#include <map>

#include "faltis/tests/RecordingPainter.h"
#include "interfaces/ZorbTinctor3.h"
#include "platform/com/ComObject.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/ObjectCreation.h"
#include "platform/win/WinStrings.h"

namespace faltistest {

namespace {

// Kept outside the painter because tests set the presets without having the object that COM
// creates later.
std::vector<TextPreset>& Presets() {
  static std::vector<TextPreset> presets;
  return presets;
}

// Every setting is kept by name; booleans read back -1 or 0 whatever non-zero value was set.
class CRecordingTextPainter final : public ComClass<CRecordingTextPainter, DispatchImpl<IImageTextStatic3>> {
 public:
  static constexpr bool kAggregatable = false;

// The property name is turned into the map key and the log name alike, so the two can't differ.
// Reading a number that was never put adds it to the map as 0, so a new painter reports 0 for
// every number.
#define ZORB_NUMBER(Name, Type)                                                 \
  HRESULT get_##Name(Type* value) override {                                    \
    *value = Type(numbers_[#Name]);                                             \
    return S_OK;                                                                \
  }                                                                             \
  HRESULT put_##Name(Type value) override { return SetNumber(#Name, double(value)); }
// The raw value is stored and logged; only the read is normalised. Putting 1 logs fontBold=1 but
// reads back as -1.
#define ZORB_FLAG(Name)                                                         \
  HRESULT get_##Name(VARIANT_BOOL* value) override {                            \
    *value = numbers_[#Name] != 0 ? VARIANT_TRUE : VARIANT_FALSE;               \
    return S_OK;                                                                \
  }                                                                             \
  HRESULT put_##Name(VARIANT_BOOL value) override { return SetNumber(#Name, double(value)); }
// A text that was never put reads as an empty string. Each get allocates a new BSTR, which the
// caller must free.
#define ZORB_TEXT(Name)                                                         \
  HRESULT get_##Name(BSTR* value) override {                                    \
    *value = SysAllocString(texts_[#Name]);                                     \
    return S_OK;                                                                \
  }                                                                             \
  HRESULT put_##Name(BSTR value) override { return SetText(#Name, String(BstrView(value))); }

  // Each line makes a get and a put marked override, so a name or type that doesn't match the
  // interface fails to compile.
  ZORB_TEXT(fontName)
  ZORB_NUMBER(fontSize, DOUBLE)
  ZORB_FLAG(fontBold)
  ZORB_FLAG(fontItalic)
  ZORB_FLAG(fontUnderline)
  ZORB_FLAG(fontStrikeout)
  ZORB_NUMBER(formatAlignHorizontal, LONG)
  ZORB_NUMBER(formatAlignVertical, LONG)
  ZORB_NUMBER(formatRotate, LONG)
  ZORB_NUMBER(brushType, LONG)
  ZORB_NUMBER(brushColor1, LONG)
  ZORB_NUMBER(brushAlpha1, LONG)
  ZORB_NUMBER(brushColor2, LONG)
  ZORB_NUMBER(brushAlpha2, LONG)
  ZORB_TEXT(brushTexturePath)
  ZORB_NUMBER(brushTextureAlpha, LONG)
  ZORB_FLAG(edgeVisible)
  ZORB_NUMBER(edgeColor, LONG)
  ZORB_NUMBER(edgeAlpha, LONG)
  ZORB_NUMBER(edgeDistance, LONG)
  ZORB_FLAG(shadowVisible)
  ZORB_NUMBER(shadowColor, LONG)
  ZORB_NUMBER(shadowAlpha, LONG)
  ZORB_NUMBER(shadowBlur, DOUBLE)
  ZORB_NUMBER(shadowDistanceX, LONG)
  ZORB_NUMBER(shadowDistanceY, LONG)
#undef ZORB_NUMBER
#undef ZORB_FLAG
#undef ZORB_TEXT

  HRESULT LoadPresets(BSTR, LONG) override { return S_OK; }
  HRESULT GetPresetCount(LONG* count) override {
    *count = LONG(Presets().size());
    return S_OK;
  }
  // Stays at -1 until a valid index is put; nothing is selected by default, even when presets
  // exist.
  HRESULT get_currentPresetIndex(LONG* value) override {
    *value = preset_;
    return S_OK;
  }
  // A preset's settings become the current ones; an index out of range changes nothing.
  HRESULT put_currentPresetIndex(LONG value) override {
    // The negative test comes first, so the cast to size_t only sees values from 0 up. A refused
    // index still returns S_OK, so callers can't tell from the result.
    if (value < 0 || size_t(value) >= Presets().size()) return S_OK;
    preset_ = value;
    // Only the settings named in the preset are overwritten; others keep what an earlier preset or
    // put left. Writing to the maps directly, not through SetNumber and SetText, keeps the log
    // free of entries that the caller didn't cause.
    for (const auto& [name, number] : Presets()[size_t(value)].numbers) numbers_[name] = number;
    for (const auto& [name, text] : Presets()[size_t(value)].texts) texts_[name] = text;
    return S_OK;
  }
  HRESULT get_currentPresetName(BSTR* value) override {
    *value = SysAllocString(u"");
    return S_OK;
  }

  // These edges are LONG, so a caller with fractions has already rounded or cut them before the
  // log sees them. The text goes in as it is: a comma inside it is not escaped.
  HRESULT Draw(SAFEARRAY*, BSTR text, LONG left, LONG top, LONG right, LONG bottom) override {
    return Record("Draw(" + StringToUtf8(BstrView(text)) + "," + std::to_string(left) + "," + std::to_string(top) +
                  "," + std::to_string(right) + "," + std::to_string(bottom) + ")");
  }
  // The image painter logs a DrawEllipse too; here the text comes first in the brackets. That is
  // why each number carries its own leading comma.
  HRESULT DrawEllipse(SAFEARRAY*, BSTR text, DOUBLE left, DOUBLE top, DOUBLE right, DOUBLE bottom, DOUBLE start,
                      DOUBLE sweep) override {
    std::string numbers;
    for (double v : {left, top, right, bottom, start, sweep}) numbers += "," + PainterNumber(v);
    return Record("DrawEllipse(" + StringToUtf8(BstrView(text)) + numbers + ")");
  }

 private:
  static HRESULT Record(std::string entry) {
    RecordPainterCall(std::move(entry));
    return S_OK;
  }
  // Every generated number and flag put ends here, so storing and logging stay together.
  HRESULT SetNumber(const char* name, double value) {
    numbers_[name] = value;
    return Record(std::string(name) + "=" + PainterNumber(value));
  }
  HRESULT SetText(const char* name, const String& value) {
    texts_[name] = value;
    return Record(std::string(name) + "=" + StringToUtf8(value));
  }

  // Each painter has its own maps, so settings put on one are not seen by another.
  std::map<std::string, double> numbers_;
  std::map<std::string, String> texts_;
  LONG preset_ = -1;
};

}  // namespace

// Replaces the whole list. A painter that already chose a preset keeps the values it copied and
// its index, even if the new list is shorter.
void SetTextPresets(std::vector<TextPreset> presets) { Presets() = std::move(presets); }

void RegisterRecordingTextPainter() {
  // Runs once per process; further calls are harmless.
  static const bool registered = [] {
    return SUCCEEDED(RegisterProcessClass(CLSID_ImageTextStatic3, [](REFIID riid, void** object) -> HRESULT {
      // The local pointer's reference ends with this scope, and the one taken by QueryInterface
      // goes to the caller.
      ComPtr<CRecordingTextPainter> painter;
      const HRESULT hr = CRecordingTextPainter::Create(painter);
      return FAILED(hr) ? hr : painter->QueryInterface(riid, object);
    }));
  }();
  (void)registered;
}

}  // namespace faltistest
