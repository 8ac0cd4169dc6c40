/*
 * Parses an edit mask into positions, each a literal or an input slot with a character kind and
 * letter case, and keeps the entered characters in chars_, which runs parallel to positions_. A 0
 * in chars_ marks an empty slot. SetEditText and EditText work on the displayed form, SetText and
 * Text on the stored form, with or without literals. Typing and deleting go by caret position and
 * step over literals.
 */
#include "platform/vcl/rtl/EditMask.h"

#include <algorithm>

#include "platform/win/WinCase.h"

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsLetter(char16_t c) {
  // From 0xC0 up, every code unit but the multiplication and division signs counts as a letter,
  // whatever its script.
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

}  // namespace

// Reads the mask up to an unescaped semicolon, then two optional fields. "00/00;1;_" gives five
// positions, keeps literals in the stored text and shows empty slots as an underscore.
EditMaskText::EditMaskText(const String& EditMask) {
  Case letterCase = Case::Keep;
  size_t i = 0;
  for (; i < EditMask.size(); ++i) {
    char16_t c = EditMask[i];
    if (c == u';') break;
    // The case is captured by reference, so a slot takes the one in force where it stands in the
    // mask.
    auto input = [&](Kind kind) { positions_.push_back({kind, letterCase, 0}); };
    switch (c) {
      case u'!': leadingBlanks_ = true; break;
      case u'>': letterCase = Case::Upper; break;
      case u'<':
        // The pair "<>" ends case conversion and must be recognised before a lone "<", which
        // starts lower case.
        if (i + 1 < EditMask.size() && EditMask[i + 1] == u'>') {
          letterCase = Case::Keep;
          ++i;
        } else {
          letterCase = Case::Lower;
        }
        break;
      case u'\\':
        // The next character becomes a literal even if it is a semicolon or a mask code; a
        // backslash at the end adds nothing.
        if (++i < EditMask.size()) positions_.push_back({Kind::Literal, Case::Keep, EditMask[i]});
        break;
      case u'0': input(Kind::Digit); break;
      case u'9': input(Kind::Digit); break;
      case u'#': input(Kind::DigitOrSign); break;
      case u'L': input(Kind::Letter); break;
      case u'l': input(Kind::Letter); break;
      case u'A': input(Kind::LetterOrDigit); break;
      case u'a': input(Kind::LetterOrDigit); break;
      case u'C': input(Kind::Any); break;
      case u'c': input(Kind::Any); break;
      case u'_': positions_.push_back({Kind::Literal, Case::Keep, u' '}); break;
      default: positions_.push_back({Kind::Literal, Case::Keep, c}); break;
    }
  }
  // Here i stands on the semicolon or past the end; in the latter case both members keep their
  // defaults.
  if (++i < EditMask.size()) saveLiterals_ = EditMask[i] != u'0';
  // The blank character is read only when the second field is exactly one character long.
  if (i + 2 < EditMask.size() && EditMask[i + 1] == u';') blank_ = EditMask[i + 2];
  chars_.assign(positions_.size(), 0);
  for (size_t p = 0; p < positions_.size(); ++p)
    if (positions_[p].kind == Kind::Literal) chars_[p] = positions_[p].literal;
}

bool EditMaskText::Fits(const Position& position, char16_t& c) const {
  // Conversion comes before the test and changes the caller's character, so callers must store c
  // after this call.
  if (position.letterCase == Case::Upper) c = ToUpperCase(c);
  if (position.letterCase == Case::Lower) c = ToLowerCase(c);
  switch (position.kind) {
    case Kind::Digit: return IsDigit(c);
    case Kind::DigitOrSign: return IsDigit(c) || c == u'+' || c == u'-';
    case Kind::Letter: return IsLetter(c);
    case Kind::LetterOrDigit: return IsLetter(c) || IsDigit(c);
    case Kind::Any: return c >= u' ';
    case Kind::Literal: return false;
  }
  return false;
}

String EditMaskText::EditText() const {
  String text;
  for (char16_t c : chars_) text += c == 0 ? blank_ : c;
  return text;
}

void EditMaskText::SetEditText(const String& Value) {
  for (size_t p = 0; p < positions_.size(); ++p) {
    // Value is matched by position, so its characters at literals are skipped unchecked. Slots
    // beyond its end are emptied.
    if (positions_[p].kind == Kind::Literal) continue;
    char16_t c = p < Value.size() ? Value[p] : 0;
    chars_[p] = c != 0 && Fits(positions_[p], c) ? c : 0;
  }
}

String EditMaskText::Text() const {
  String text;
  for (size_t p = 0; p < positions_.size(); ++p) {
    if (positions_[p].kind == Kind::Literal) {
      if (saveLiterals_) text += chars_[p];
    } else {
      // An empty slot becomes a space so that later characters keep their places when SetText
      // reads the text back.
      text += chars_[p] == 0 ? u' ' : chars_[p];
    }
  }
  return text;
}

void EditMaskText::SetText(const String& Value) {
  Clear(0, Length());
  size_t next = 0;  // position in Value
  size_t p = 0;
  while (p < positions_.size()) {
    if (positions_[p].kind == Kind::Literal) {
      // A literal missing from Value is tolerated: nothing is consumed and the next run starts at
      // the same character.
      if (saveLiterals_ && next < Value.size() && Value[next] == positions_[p].literal) ++next;
      ++p;
      continue;
    }
    size_t runEnd = p;
    while (runEnd < positions_.size() && positions_[runEnd].kind != Kind::Literal) ++runEnd;
    String piece;
    if (saveLiterals_) {
      // With literals kept, a run of slots reads up to the next literal. For "00/00", "1/23" gives
      // "1" and "23"; without literals, "1234" is cut by width into 12 and 34.
      char16_t stop = runEnd < positions_.size() ? positions_[runEnd].literal : 0;
      while (next < Value.size() && (stop == 0 || Value[next] != stop)) piece += Value[next++];
    } else {
      piece = Value.substr(std::min(next, Value.size()), runEnd - p);
      next += piece.size();
    }
    size_t runLength = runEnd - p;
    // Surplus characters are dropped, not carried into the next run.
    if (piece.size() > runLength) piece.resize(runLength);
    // With "!" a short piece is set to the right: "1" in two slots fills the second and leaves the
    // first empty.
    size_t start = leadingBlanks_ ? p + runLength - piece.size() : p;
    for (size_t k = 0; k < piece.size(); ++k) {
      char16_t c = piece[k];
      // A space or a character that does not fit leaves its slot empty without moving those after
      // it.
      chars_[start + k] = c != u' ' && Fits(positions_[start + k], c) ? c : 0;
    }
    p = runEnd;
  }
}

int EditMaskText::NextInput(int Position) const {
  int p = std::max(Position, 0);
  while (p < Length() && positions_[p].kind == Kind::Literal) ++p;
  // Gives Length() when no input slot follows.
  return p;
}

bool EditMaskText::TypeChar(int& Caret, char16_t Char) {
  int p = NextInput(Caret);
  // A refusal leaves both the text and Caret as they were.
  if (p >= Length() || !Fits(positions_[p], Char)) return false;
  chars_[p] = Char;
  Caret = NextInput(p + 1);
  return true;
}

void EditMaskText::Clear(int Start, int Count) {
  for (int p = std::max(Start, 0); p < Length() && p < Start + Count; ++p)
    if (positions_[p].kind != Kind::Literal) chars_[p] = 0;
}

int EditMaskText::Backspace(int Caret) {
  for (int p = std::min(Caret, Length()) - 1; p >= 0; --p) {
    if (positions_[p].kind != Kind::Literal) {
      chars_[p] = 0;
      // The cleared slot is the new caret. In "00/00", caret 3 steps over the slash, clears
      // position 1 and returns 1; with no slot before it the caret stays put.
      return p;
    }
  }
  return Caret;
}

String FormatMaskText(const String& EditMask, const String& Value) {
  EditMaskText text(EditMask);
  text.SetText(Value);
  return text.EditText();
}
