// Font enumeration: the installed faces, and for each face one entry per character set that its
// writing systems cover.

#include <QFontDatabase>
#include <QFontMetrics>
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/vcl/AnsiText.h"
#include "platform/vcl/GdiPrivate.h"
#include "platform/vcl/VclTesting.h"
#include "platform/win/CodePages.h"

namespace {

// Answers the Windows font enumeration calls from Qt's font database or, when one is set, from a
// test list. FacesNamed picks the faces, Enumerate turns each into an Entry per character set, and
// the exported functions pass those to the caller's callback, the ANSI ones after a ToAnsi step. A
// callback that answers 0 stops the walk. The one piece of shared state is the pointer behind
// TestFaces, read anew by each enumeration.
std::vector<BYTE> CharsetsOf(const QString& family) {
  std::vector<BYTE> sets;
  auto add = [&](std::initializer_list<BYTE> more) {
    for (BYTE set : more) {
      // Sets stay in the order they are first added, and EnumFontsW and EnumFontsA report just the
      // first one.
      if (std::find(sets.begin(), sets.end(), set) == sets.end()) sets.push_back(set);
    }
  };
  for (QFontDatabase::WritingSystem system : QFontDatabase::writingSystems(family)) {
    switch (system) {
      // Qt's one Latin system stands for four Windows sets, so a face with Latin alone gives four
      // entries.
      case QFontDatabase::Latin: add({ANSI_CHARSET, EASTEUROPE_CHARSET, TURKISH_CHARSET, BALTIC_CHARSET}); break;
      case QFontDatabase::Greek: add({GREEK_CHARSET}); break;
      case QFontDatabase::Cyrillic: add({RUSSIAN_CHARSET}); break;
      case QFontDatabase::Hebrew: add({HEBREW_CHARSET}); break;
      case QFontDatabase::Arabic: add({ARABIC_CHARSET}); break;
      case QFontDatabase::Thai: add({THAI_CHARSET}); break;
      case QFontDatabase::Vietnamese: add({VIETNAMESE_CHARSET}); break;
      case QFontDatabase::SimplifiedChinese: add({GB2312_CHARSET}); break;
      case QFontDatabase::TraditionalChinese: add({CHINESEBIG5_CHARSET}); break;
      case QFontDatabase::Japanese: add({SHIFTJIS_CHARSET}); break;
      case QFontDatabase::Korean: add({HANGEUL_CHARSET}); break;
      case QFontDatabase::Symbol: add({SYMBOL_CHARSET}); break;
      default: break;
    }
  }
  // Without a set, the loop in Enumerate would pass over the face altogether.
  if (sets.empty()) add({ANSI_CHARSET});  // a face whose coverage Qt cannot name
  return sets;
}

// The entry of one face in one character set, as Windows describes a TrueType face.
struct Entry {
  LOGFONTW logFont{};
  TEXTMETRICW metrics{};
  DWORD type = 0;
};

Entry EntryFor(const QString& family, BYTE charset, DWORD type) {
  Entry entry;
  // At most 31 units are copied, so the last zero of the cleared array stays as the terminator.
  // The QFont below still gets the full name.
  const std::u16string face = family.toStdU16String().substr(0, LF_FACESIZE - 1);
  std::copy(face.begin(), face.end(), entry.logFont.lfFaceName);
  QFont font(family);
  font.setPixelSize(16);
  const QFontMetrics metrics(font);
  entry.logFont.lfHeight = metrics.height();
  entry.logFont.lfWeight = FW_NORMAL;
  entry.logFont.lfCharSet = charset;
  entry.logFont.lfOutPrecision = OUT_STROKE_PRECIS;
  entry.logFont.lfClipPrecision = CLIP_STROKE_PRECIS;
  entry.logFont.lfQuality = DRAFT_QUALITY;
  entry.logFont.lfPitchAndFamily = QFontDatabase::isFixedPitch(family) ? FIXED_PITCH : VARIABLE_PITCH;
  // The em is 16 pixels, so what the line height has beyond 16 is internal leading: a height of 19
  // gives 3.
  entry.metrics = {metrics.height(), metrics.ascent(), metrics.descent(), metrics.height() - 16, 0,
                   metrics.averageCharWidth(), metrics.maxWidth(), FW_NORMAL};
  entry.type = type;
  return entry;
}

// An installed face, or one of the test list: its character sets and font type.
struct Face {
  QString family;
  std::vector<BYTE> charsets;
  DWORD type = TRUETYPE_FONTTYPE;
};

const std::vector<TestFontFace>*& TestFaces() {
  static const std::vector<TestFontFace>* faces = nullptr;
  return faces;
}

std::vector<Face> FacesNamed(const String& face) {
  const QString wanted = QString::fromStdU16String(face);
  std::vector<Face> faces;
  // A test list replaces the installed fonts outright, so an empty one yields no faces. In both
  // branches an empty name matches each face, and other names must match whole, ignoring case.
  if (const std::vector<TestFontFace>* list = TestFaces()) {
    for (const TestFontFace& test : *list) {
      const QString family = QString::fromStdU16String(test.Name);
      if (face.empty() || family.compare(wanted, Qt::CaseInsensitive) == 0)
        faces.push_back({family, test.Charsets.empty() ? std::vector<BYTE>{ANSI_CHARSET} : test.Charsets, test.FontType});
    }
    return faces;
  }
  for (const QString& family : QFontDatabase::families()) {
    if (face.empty() || family.compare(wanted, Qt::CaseInsensitive) == 0) {
      faces.push_back({family, CharsetsOf(family),
                       QFontDatabase::isSmoothlyScalable(family) ? DWORD{TRUETYPE_FONTTYPE} : DWORD{RASTER_FONTTYPE}});
    }
  }
  return faces;
}

LOGFONTA ToAnsi(const LOGFONTW& wide) {
  LOGFONTA narrow;
  // The fields before the face name have the same layout in both structures; the name differs in
  // character width and is converted below.
  std::memcpy(&narrow, &wide, offsetof(LOGFONTW, lfFaceName));
  std::fill(std::begin(narrow.lfFaceName), std::end(narrow.lfFaceName), 0);
  WideCharToMultiByte(CP_ACP, 0, wide.lfFaceName, -1, narrow.lfFaceName, LF_FACESIZE - 1, nullptr, nullptr);
  narrow.lfFaceName[LF_FACESIZE - 1] = 0;
  return narrow;
}


// Calls `visit` for each entry until it answers 0; answers the last answer (1 when none). Each
// face gives its entries in `charset`, or in every character set it covers (DEFAULT_CHARSET), or
// only in its first one (`firstOnly`).
template <class Visit>
int Enumerate(const String& face, BYTE charset, bool firstOnly, Visit visit) {
  int answer = 1;
  // FacesNamed returns its own copy, so a callback that changes the test list does not disturb
  // this walk.
  for (const Face& found : FacesNamed(face)) {
    for (BYTE set : found.charsets) {
      // With RUSSIAN_CHARSET, a face covering Latin and Cyrillic skips its four Latin sets and
      // gives one entry.
      if (charset != DEFAULT_CHARSET && set != charset) continue;
      answer = visit(EntryFor(found.family, set, found.type));
      if (answer == 0) return 0;
      // Leaves the character sets only; the next face still follows.
      if (firstOnly) break;
    }
  }
  return answer;
}

}  // namespace

// Keeps the pointer without copying, so the list must outlive its use here; null brings back the
// installed fonts.
void SetTestFontList(const std::vector<TestFontFace>* Faces) { TestFaces() = Faces; }

int EnumFontsW(HDC, LPCWSTR face, FONTENUMPROCW proc, LPARAM lParam) {
  if (!proc) return 0;
  return Enumerate(face ? String(face) : String(), DEFAULT_CHARSET, true,
                   [&](const Entry& e) { return proc(&e.logFont, &e.metrics, e.type, lParam); });
}

int EnumFontsA(HDC, LPCSTR face, FONTENUMPROCA proc, LPARAM lParam) {
  if (!proc) return 0;
  return Enumerate(AnsiToString(face), DEFAULT_CHARSET, true, [&](const Entry& e) {
    // The converted copy lives for this one callback, so the callback must not keep the pointer.
    const LOGFONTA logFont = ToAnsi(e.logFont);
    return proc(&logFont, &e.metrics, e.type, lParam);
  });
}

int EnumFontFamiliesExW(HDC, LOGFONTW* font, FONTENUMPROCW proc, LPARAM lParam, DWORD) {
  if (!proc || !font) return 0;
  return Enumerate(String(font->lfFaceName), font->lfCharSet, false,
                   [&](const Entry& e) { return proc(&e.logFont, &e.metrics, e.type, lParam); });
}

int EnumFontFamiliesExA(HDC, LOGFONTA* font, FONTENUMPROCA proc, LPARAM lParam, DWORD) {
  if (!proc || !font) return 0;
  // Copying 31 bytes into a zeroed buffer ends the name even if the caller filled all 32.
  char face[LF_FACESIZE] = {};
  std::memcpy(face, font->lfFaceName, LF_FACESIZE - 1);
  return Enumerate(AnsiToString(face), font->lfCharSet, false, [&](const Entry& e) {
    const LOGFONTA logFont = ToAnsi(e.logFont);
    return proc(&logFont, &e.metrics, e.type, lParam);
  });
}
