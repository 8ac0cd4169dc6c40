/*
 * Reads text presets from XML into settings structures. Each preset starts from the default
 * settings, and each attribute is looked up by name in a table of setters, which parse the value
 * and store it in one field. Unknown attributes and elements are passed over, but malformed XML
 * discards the whole result. An attribute name works only if the table has an entry for it.
 */
#include "platform/engines/tinctor3/TextPresets.h"

#include <QtCore/QFile>
#include <QtCore/QXmlStreamReader>

#include <charconv>
#include <functional>
#include <map>

namespace tinctor3 {

namespace {

// The whole trimmed text must be a number: "12px", an empty string and "+5" all give nothing.
// std::from_chars ignores the locale, so the decimal sign is a point everywhere.
template <typename T>
std::optional<T> Number(const QStringView text) {
  const std::string s = text.toString().trimmed().toStdString();
  T value{};
  const char* first = s.data();
  const char* last = s.data() + s.size();
  int base = 10;
  if constexpr (std::is_integral_v<T>) {
    // std::from_chars takes no 0x prefix, so it is skipped here and the base changed.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) first += 2, base = 16;
    // Parsing in 64 bits lets 0xFFFFFFFF through, which then becomes -1 in a 32-bit field.
    std::int64_t wide = 0;
    const auto result = std::from_chars(first, last, wide, base);
    if (result.ec != std::errc() || result.ptr != last || s.empty()) return std::nullopt;
    return static_cast<T>(wide);  // colours beyond 2^31 keep their bits
  } else {
    const auto result = std::from_chars(first, last, value);
    // std::from_chars accepts "inf" and "nan", so these are turned away separately.
    if (result.ec != std::errc() || result.ptr != last || s.empty() || !std::isfinite(value)) return std::nullopt;
    return value;
  }
}

using Setter = std::function<void(TextSettings&, QStringView)>;

// The setter holds a member pointer, not an object, so one table serves every preset. Text that
// does not parse leaves the field untouched.
Setter Int(std::int32_t TextSettings::*member) {
  return [member](TextSettings& s, QStringView v) {
    if (auto n = Number<std::int32_t>(v)) s.*member = *n;
  };
}
Setter BrushInt(std::int32_t PaintSettings::*member) {
  return [member](TextSettings& s, QStringView v) {
    if (auto n = Number<std::int32_t>(v)) s.brush.*member = *n;
  };
}
Setter Real(double TextSettings::*member) {
  return [member](TextSettings& s, QStringView v) {
    if (auto n = Number<double>(v)) s.*member = *n;
  };
}
Setter Flag(bool TextSettings::*member) {
  return [member](TextSettings& s, QStringView v) {
    // 1 and -1 both mean true, while the word "true" is no number and leaves the default.
    if (auto n = Number<std::int32_t>(v)) s.*member = *n != 0;
  };
}

const std::map<QString, Setter>& Setters() {
  static const std::map<QString, Setter> setters = {
      {"fontName", [](TextSettings& s, QStringView v) { s.fontName = v.toString().toStdU16String(); }},
      {"fontSize", Real(&TextSettings::fontSize)},
      {"fontBold", Flag(&TextSettings::fontBold)},
      {"fontItalic", Flag(&TextSettings::fontItalic)},
      {"fontUnderline", Flag(&TextSettings::fontUnderline)},
      {"fontStrikeout", Flag(&TextSettings::fontStrikeout)},
      {"formatAlignHorizontal", Int(&TextSettings::alignHorizontal)},
      {"formatAlignVertical", Int(&TextSettings::alignVertical)},
      {"formatRotate", Int(&TextSettings::rotate)},
      {"brushType", BrushInt(&PaintSettings::brushType)},
      {"brushColor1", BrushInt(&PaintSettings::brushColor1)},
      {"brushAlpha1", BrushInt(&PaintSettings::brushAlpha1)},
      {"brushColor2", BrushInt(&PaintSettings::brushColor2)},
      {"brushAlpha2", BrushInt(&PaintSettings::brushAlpha2)},
      {"brushTexturePath", [](TextSettings& s, QStringView v) { s.brush.brushTexturePath = v.toString().toStdU16String(); }},
      {"brushTextureAlpha", BrushInt(&PaintSettings::brushTextureAlpha)},
      {"edgeVisible", Flag(&TextSettings::edgeVisible)},
      {"edgeColor", Int(&TextSettings::edgeColor)},
      {"edgeAlpha", Int(&TextSettings::edgeAlpha)},
      {"edgeDistance", Int(&TextSettings::edgeDistance)},
      {"shadowVisible", Flag(&TextSettings::shadowVisible)},
      {"shadowColor", Int(&TextSettings::shadowColor)},
      {"shadowAlpha", Int(&TextSettings::shadowAlpha)},
      {"shadowBlur", Real(&TextSettings::shadowBlur)},
      {"shadowDistanceX", Int(&TextSettings::shadowDistanceX)},
      {"shadowDistanceY", Int(&TextSettings::shadowDistanceY)},
  };
  return setters;
}

}  // namespace

std::optional<std::vector<TextPreset>> ParsePresets(const char* data, std::size_t size) {
  // fromRawData does not copy, so the bytes must stay alive until parsing ends.
  QXmlStreamReader xml(QByteArray::fromRawData(data, qsizetype(size)));
  if (!xml.readNextStartElement() || xml.name() != QLatin1String("zorb_text_presets")) return std::nullopt;
  std::vector<TextPreset> presets;
  while (xml.readNextStartElement()) {
    if (xml.name() == QLatin1String("preset")) {
      TextPreset preset;
      for (const QXmlStreamAttribute& attribute : xml.attributes()) {
        const QString name = attribute.name().toString();
        if (name == QLatin1String("name")) {
          // A preset without this attribute is still kept, with an empty name.
          preset.name = attribute.value().toString().toStdU16String();
        } else if (auto setter = Setters().find(name); setter != Setters().end()) {
          setter->second(preset.settings, attribute.value());
        }
      }
      presets.push_back(std::move(preset));
    }
    // Moves past the element's end tag. Without it the next readNextStartElement would meet that
    // end tag, return false and end the loop after the first element.
    xml.skipCurrentElement();
  }
  // The loop also ends on a syntax error, so only this check tells a finished document from a
  // broken one. A root with no presets gives an empty list, not a failure.
  if (xml.hasError()) return std::nullopt;
  return presets;
}

std::optional<std::vector<TextPreset>> LoadPresetFile(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // The array outlives the ParsePresets call, as its uncopied view of the bytes requires.
  const QByteArray bytes = file.readAll();
  return ParsePresets(bytes.constData(), std::size_t(bytes.size()));
}

}  // namespace tinctor3
