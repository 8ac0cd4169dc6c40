/*
 * Takes the place of the image painter and draws nothing: each property put and each method call
 * becomes a line of text in one log for the process. The painter is registered under the real
 * CLSID, so code that creates painters through COM gets this one after RegisterRecordingPainter
 * has run. Each creation makes a new object with its own settings, but they share the log. The
 * text painter adds to it through RecordPainterCall, so the order of calls across both kinds is
 * kept. Property reads leave no entry.
 */
#include "faltis/tests/RecordingPainter.h"

#include <cstdio>

#include "interfaces/ZorbTinctor3.h"
#include "platform/com/ComObject.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/ObjectCreation.h"
#include "platform/win/WinStrings.h"

namespace faltistest {

namespace {

// A local static is built on first use, so the log exists no matter which source file's statics
// are set up first. Callers get the log itself, not a copy, and nothing here locks it.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

}  // namespace

// Whole numbers come out without a decimal point (20, not 20.0) and fractions as short as they can
// be (10.5). Twelve digits hide rounding noise, so 0.1 + 0.2 reads 0.3, yet they still hold any
// 32-bit LONG exactly.
std::string PainterNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.12g", value);
  return text;
}

void RecordPainterCall(std::string entry) { Log().push_back(std::move(entry)); }

namespace {

class CRecordingPainter final : public ComClass<CRecordingPainter, DispatchImpl<IImagePaint3>> {
 public:
  static constexpr bool kAggregatable = false;

  HRESULT Start(SAFEARRAY*) override { return Record("Start"); }
  HRESULT Stop() override { return Record("Stop"); }

  HRESULT get_penSize(DOUBLE* value) override { return Give(value, penSize_); }
  HRESULT put_penSize(DOUBLE value) override { return Set("penSize", penSize_, value); }
  HRESULT get_penColor(LONG* value) override { return Give(value, penColor_); }
  HRESULT put_penColor(LONG value) override { return Set("penColor", penColor_, value); }
  HRESULT get_penAlpha(LONG* value) override { return Give(value, penAlpha_); }
  HRESULT put_penAlpha(LONG value) override { return Set("penAlpha", penAlpha_, value); }
  HRESULT get_brushType(LONG* value) override { return Give(value, brushType_); }
  HRESULT put_brushType(LONG value) override { return Set("brushType", brushType_, value); }
  HRESULT get_brushColor1(LONG* value) override { return Give(value, brushColor1_); }
  HRESULT put_brushColor1(LONG value) override { return Set("brushColor1", brushColor1_, value); }
  HRESULT get_brushAlpha1(LONG* value) override { return Give(value, brushAlpha1_); }
  HRESULT put_brushAlpha1(LONG value) override { return Set("brushAlpha1", brushAlpha1_, value); }
  HRESULT get_brushColor2(LONG* value) override { return Give(value, brushColor2_); }
  HRESULT put_brushColor2(LONG value) override { return Set("brushColor2", brushColor2_, value); }
  HRESULT get_brushAlpha2(LONG* value) override { return Give(value, brushAlpha2_); }
  HRESULT put_brushAlpha2(LONG value) override { return Set("brushAlpha2", brushAlpha2_, value); }
  // The caller gets a newly allocated string and has to free it, as COM asks for out parameters.
  // The put below keeps its own copy, because the BSTR passed in still belongs to the caller.
  HRESULT get_brushTexturePath(BSTR* value) override {
    *value = SysAllocString(texturePath_);
    return S_OK;
  }
  HRESULT put_brushTexturePath(BSTR value) override {
    texturePath_ = String(BstrView(value));
    return Record("brushTexturePath=" + StringToUtf8(texturePath_));
  }
  HRESULT get_brushTextureAlpha(LONG* value) override { return Give(value, textureAlpha_); }
  HRESULT put_brushTextureAlpha(LONG value) override { return Set("brushTextureAlpha", textureAlpha_, value); }
  HRESULT get_settingsAlphMode(LONG* value) override { return Give(value, alphaMode_); }
  HRESULT put_settingsAlphMode(LONG value) override { return Set("settingsAlphMode", alphaMode_, value); }

  // The format is a one-byte array holding just a number: 1 for a painter's first call, 2 for its
  // second. It doesn't contain the settings. The counter is a byte, so it wraps to 0 after 255.
  HRESULT GetFormat(SAFEARRAY** format) override {
    *format = SafeArrayCreateVector(VT_UI1, 0, 1);
    static_cast<BYTE*>((*format)->pvData)[0] = ++formats_;
    return Record("GetFormat");
  }
  // Only the number is recorded; no setting is restored, so property reads still give the values
  // last put. A null array, or one without data, is logged as SetFormat(0).
  HRESULT SetFormat(SAFEARRAY* format) override {
    const int number = format != nullptr && format->pvData != nullptr ? static_cast<BYTE*>(format->pvData)[0] : 0;
    return Record("SetFormat(" + std::to_string(number) + ")");
  }

  HRESULT DrawLine(DOUBLE x1, DOUBLE y1, DOUBLE x2, DOUBLE y2) override {
    return Record("DrawLine(" + Numbers({x1, y1, x2, y2}) + ")");
  }
  // A VARIANT_BOOL is logged as its number, so a filled shape ends in -1 and an outline in 0.
  HRESULT DrawRectangle(DOUBLE l, DOUBLE t, DOUBLE r, DOUBLE b, VARIANT_BOOL fill) override {
    return Record("DrawRectangle(" + Numbers({l, t, r, b, double(fill)}) + ")");
  }
  HRESULT DrawEllipse(DOUBLE l, DOUBLE t, DOUBLE r, DOUBLE b, VARIANT_BOOL fill) override {
    return Record("DrawEllipse(" + Numbers({l, t, r, b, double(fill)}) + ")");
  }
  HRESULT DrawInvEllipse(DOUBLE l, DOUBLE t, DOUBLE r, DOUBLE b) override {
    return Record("DrawInvEllipse(" + Numbers({l, t, r, b}) + ")");
  }
  HRESULT DrawPie(DOUBLE l, DOUBLE t, DOUBLE r, DOUBLE b, DOUBLE start, DOUBLE sweep, VARIANT_BOOL fill) override {
    return Record("DrawPie(" + Numbers({l, t, r, b, start, sweep, double(fill)}) + ")");
  }
  HRESULT DrawSector(DOUBLE l, DOUBLE t, DOUBLE r, DOUBLE b, DOUBLE start, DOUBLE sweep, DOUBLE ratio,
                     VARIANT_BOOL fill) override {
    return Record("DrawSector(" + Numbers({l, t, r, b, start, sweep, ratio, double(fill)}) + ")");
  }
  HRESULT DrawPolyline(SAFEARRAY* points) override { return Record("DrawPolyline(" + Points(points) + ")"); }
  HRESULT DrawPolygon(SAFEARRAY* points, VARIANT_BOOL fill) override {
    return Record("DrawPolygon(" + Points(points) + "," + PainterNumber(fill) + ")");
  }
  // The picture is left out of the entry, so the log shows where an image went but not which one.
  HRESULT DrawImageScale(DOUBLE l, DOUBLE t, DOUBLE r, DOUBLE b, SAFEARRAY*) override {
    return Record("DrawImageScale(" + Numbers({l, t, r, b}) + ")");
  }

 private:
  static HRESULT Record(std::string entry) {
    Log().push_back(std::move(entry));
    return S_OK;
  }
  template <typename T>
  static HRESULT Give(T* value, T field) {
    *value = field;
    return S_OK;
  }
  // The field is stored before the entry is made, so a later get returns the new value. LONG and
  // DOUBLE settings share this path because a double holds every LONG exactly.
  template <typename T>
  static HRESULT Set(const char* name, T& field, T value) {
    field = value;
    return Record(std::string(name) + "=" + PainterNumber(double(value)));
  }
  // The empty text marks the first number, which gets no comma. This works because a formatted
  // number is never empty.
  static std::string Numbers(std::initializer_list<double> values) {
    std::string text;
    for (double v : values) text += (text.empty() ? "" : ",") + PainterNumber(v);
    return text;
  }
  // Expects a one-dimensional array of doubles and doesn't check the element type. The values are
  // listed in order, so two points give four numbers, as in 0,0,10,5.
  static std::string Points(SAFEARRAY* points) {
    if (points == nullptr || points->pvData == nullptr) return "";
    const auto* values = static_cast<const double*>(points->pvData);
    std::string text;
    for (ULONG i = 0; i < points->rgsabound[0].cElements; ++i) text += (i ? "," : "") + PainterNumber(values[i]);
    return text;
  }

  // The values a new painter reports before anything is put. They are not logged, so a setting
  // appears in the log only when it was really put.
  double penSize_ = 1;
  LONG penColor_ = 0, penAlpha_ = 255, brushType_ = 0, brushColor1_ = 0, brushAlpha1_ = 255, brushColor2_ = 0,
       brushAlpha2_ = 255, textureAlpha_ = 255, alphaMode_ = 0;
  String texturePath_;
  BYTE formats_ = 0;
};

}  // namespace

void RegisterRecordingPainter() {
  // The initializer of a local static runs once, so later calls do nothing and each fixture may
  // call this freely.
  static const bool registered = [] {
    return SUCCEEDED(RegisterProcessClass(CLSID_ImagePaint3, [](REFIID riid, void** object) -> HRESULT {
      // Create's reference belongs to the ComPtr and ends with this scope; QueryInterface takes a
      // second one for the caller. If the interface is refused, the painter is destroyed here.
      ComPtr<CRecordingPainter> painter;
      const HRESULT hr = CRecordingPainter::Create(painter);
      return FAILED(hr) ? hr : painter->QueryInterface(riid, object);
    }));
  }();
  (void)registered;
}

const std::vector<std::string>& PainterLog() { return Log(); }

// Clears the entries but not the painters: their settings and format numbers live on, so a
// SetFormat(1) may follow a clear that removed its GetFormat.
void ClearPainterLog() { Log().clear(); }

}  // namespace faltistest
