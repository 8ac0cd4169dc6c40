#pragma once
// The text of a masked edit under a VCL edit mask: "mask;save literals;blank character".
// Mask characters: 0 and 9 digit, # digit or sign, L/l letter, A/a letter or digit, C/c any
// character (the edit does not insist on required positions), > upper case, < lower case, <> no case change,
// \ next character literal, ! unfilled optional positions go in front, _ a blank literal; every
// other character is a literal. Each input position is filled or unfilled; the edit shows an
// unfilled one as the blank character.

#include <vector>

#include "platform/win/WinTypes.h"

class EditMaskText {
 public:
  explicit EditMaskText(const String& EditMask = String());

  bool IsMasked() const { return !positions_.empty(); }
  bool SavesLiterals() const { return saveLiterals_; }
  char16_t Blank() const { return blank_; }
  int Length() const { return static_cast<int>(positions_.size()); }

  // What the edit shows: literals, typed characters, the blank character elsewhere.
  String EditText() const;
  // Fills from a shown text: each input position takes the character there when it fits.
  void SetEditText(const String& Value);
  // The value: unfilled positions are blanks; literals are included when the mask saves them.
  String Text() const;
  // Fills from a value as Text gives it; with saved literals each run of input positions takes
  // the value's characters up to the next literal.
  void SetText(const String& Value);

  // Typing at the caret: the character goes into the first input position at or after Caret,
  // when it fits there; Caret then moves past literals to the next input position.
  bool TypeChar(int& Caret, char16_t Char);
  // Unfills the input positions in [Start, Start + Count).
  void Clear(int Start, int Count);
  // Backspace: unfills the input position before Caret and returns it (Caret when none).
  int Backspace(int Caret);
  int NextInput(int Position) const;

 private:
  enum class Kind { Literal, Digit, DigitOrSign, Letter, LetterOrDigit, Any };
  enum class Case { Keep, Upper, Lower };
  struct Position {
    Kind kind;
    Case letterCase;
    char16_t literal;
  };
  bool Fits(const Position& position, char16_t& c) const;

  std::vector<Position> positions_;
  std::vector<char16_t> chars_;  // 0 for an unfilled input position
  bool saveLiterals_ = true;
  bool leadingBlanks_ = false;
  char16_t blank_ = u'_';
};

// The value formatted as the mask shows it (VCL's FormatMaskText).
String FormatMaskText(const String& EditMask, const String& Value);
