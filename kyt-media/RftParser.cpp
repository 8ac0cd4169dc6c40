/*
 * Reads RTF bytes and draws their text on a canvas, word by word. Parse takes the bytes in turn:
 * braces save and restore the state, a backslash leads through ParseKeyword and TranslateKeyword
 * to the symbol table, and text goes through ParseChar to RenderChar, which collects a word for
 * FlushWord to place. Two fields steer this: FRis says how the next byte is read (text, hex digits
 * or binary) and FRds whether text is skipped. A nonzero code from any step ends the parse and is
 * returned.
 */
#include "kyt-media/RftParser.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/win/CodePages.h"
#include "platform/win/WinStrings.h"

namespace {

// The kind decides how TranslateKeyword uses a row's index; destination rows leave it unused,
// since they are all handled alike.
enum TKind { kwdChar, kwdDest, kwdProp, kwdSpec };
enum TSpecial { ipfnBin, ipfnHex, ipfnSkipDest };

// The longest keyword the table can hold; a longer one is read to its end and is unknown.
constexpr std::size_t kMaxKeyword = 30;

// Adds in 64 bits and caps at the top: 2147483000 + 1000 gives 2147483647 instead of overflowing.
// Long input can therefore push the drawing position far out without wrapping it.
int AddSaturated(int A, int B) { return static_cast<int>(std::min<long long>(static_cast<long long>(A) + B, INT_MAX)); }

}  // namespace

struct RFTParser::TSymbol {
  const char* keyword;
  int dflt;         // the value without a parameter, or always with passDflt
  bool passDflt;
  TKind kind;
  int index;        // property, character or special action
};

// Searched in order, exactly. The two empty keywords are a backslash before a zero byte.
const RFTParser::TSymbol RFTParser::kSymbols[] = {
    {"b", 1, false, kwdProp, ipropBold},
    {"u", 1, false, kwdProp, ipropUnderline},
    {"i", 1, false, kwdProp, ipropItalic},
    {"li", 0, false, kwdProp, ipropLeftInd},
    {"ri", 0, false, kwdProp, ipropRightInd},
    {"fi", 0, false, kwdProp, ipropFirstInd},
    {"cols", 1, false, kwdProp, ipropCols},
    {"sbknone", 0, true, kwdProp, ipropSbk},
    {"sbkcol", 1, true, kwdProp, ipropSbk},
    {"sbkeven", 2, true, kwdProp, ipropSbk},
    {"sbkodd", 3, true, kwdProp, ipropSbk},
    {"sbkpage", 4, true, kwdProp, ipropSbk},
    {"pgnx", 0, false, kwdProp, ipropPgnX},
    {"pgny", 0, false, kwdProp, ipropPgnY},
    {"pgndec", 0, true, kwdProp, ipropPgnFormat},
    {"pgnucrm", 1, true, kwdProp, ipropPgnFormat},
    {"pgnlcrm", 2, true, kwdProp, ipropPgnFormat},
    {"pgnucltr", 3, true, kwdProp, ipropPgnFormat},
    {"pgnlcltr", 4, true, kwdProp, ipropPgnFormat},
    {"qc", 2, true, kwdProp, ipropJust},
    {"ql", 0, true, kwdProp, ipropJust},
    {"qr", 1, true, kwdProp, ipropJust},
    {"qj", 3, true, kwdProp, ipropJust},
    {"paperw", 12240, false, kwdProp, ipropXaPage},
    {"paperh", 15480, false, kwdProp, ipropYaPage},
    {"margl", 1800, false, kwdProp, ipropXaLeft},
    {"margr", 1800, false, kwdProp, ipropXaRight},
    {"margt", 1440, false, kwdProp, ipropYaTop},
    {"margb", 1440, false, kwdProp, ipropYaBottom},
    {"pgnstart", 1, true, kwdProp, ipropPgnStart},
    {"facingp", 1, true, kwdProp, ipropFacingp},
    {"landscape", 1, true, kwdProp, ipropLandscape},
    {"par", 0, false, kwdChar, '\n'},
    {"", 0, false, kwdChar, '\n'},
    {"", 0, false, kwdChar, '\n'},
    {"tab", 0, false, kwdChar, '\t'},
    {"ldblquote", 0, false, kwdChar, '"'},
    {"rdblquote", 0, false, kwdChar, '"'},
    {"bin", 0, false, kwdSpec, ipfnBin},
    {"*", 0, false, kwdSpec, ipfnSkipDest},
    {"'", 0, false, kwdSpec, ipfnHex},
    {"author", 0, false, kwdDest, 0},
    {"buptim", 0, false, kwdDest, 0},
    {"colortbl", 0, false, kwdDest, 0},
    {"comment", 0, false, kwdDest, 0},
    {"creatim", 0, false, kwdDest, 0},
    {"doccomm", 0, false, kwdDest, 0},
    {"fonttbl", 0, false, kwdDest, 0},
    {"footer", 0, false, kwdDest, 0},
    {"footerf", 0, false, kwdDest, 0},
    {"footerl", 0, false, kwdDest, 0},
    {"footerr", 0, false, kwdDest, 0},
    {"footnote", 0, false, kwdDest, 0},
    {"ftncn", 0, false, kwdDest, 0},
    {"ftnsep", 0, false, kwdDest, 0},
    {"ftnsepc", 0, false, kwdDest, 0},
    {"header", 0, false, kwdDest, 0},
    {"headerf", 0, false, kwdDest, 0},
    {"headerl", 0, false, kwdDest, 0},
    {"headerr", 0, false, kwdDest, 0},
    {"info", 0, false, kwdDest, 0},
    {"keywords", 0, false, kwdDest, 0},
    {"operator", 0, false, kwdDest, 0},
    {"pict", 0, false, kwdDest, 0},
    {"printim", 0, false, kwdDest, 0},
    {"private1", 0, false, kwdDest, 0},
    {"revtim", 0, false, kwdDest, 0},
    {"rxe", 0, false, kwdDest, 0},
    {"stylesheet", 0, false, kwdDest, 0},
    {"subject", 0, false, kwdDest, 0},
    {"tc", 0, false, kwdDest, 0},
    {"title", 0, false, kwdDest, 0},
    {"txe", 0, false, kwdDest, 0},
    {"xe", 0, false, kwdDest, 0},
    {"{", 0, false, kwdChar, '{'},
    {"}", 0, false, kwdChar, '}'},
    {"\\", 0, false, kwdChar, '\\'},
};

// Returns 8 when the file cannot be opened. Binary mode matters because \bin counts raw bytes,
// which a text mode could change.
int RFTParser::ParseFile(const String& FileName, TCanvas* Canvas) {
  std::ifstream file(StringToUtf8(FileName), std::ios::binary);
  if (!file) return 8;
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  return ParseBytes(bytes.data(), bytes.size(), Canvas);
}

// FData only points at the caller's bytes, which must stay valid during the call. After a
// successful parse the result is the top of the line where drawing ended: 16 after one line break
// of height 16, or -1 if it is still on the first line.
int RFTParser::ParseBytes(const std::uint8_t* Data, std::size_t Size, TCanvas* Canvas) {
  FCanvas = Canvas;
  FData = Data, FSize = Size, FPos = 0;
  FX = kLeft, FY = 0;
  FWord.clear();
  FDrawnHeight = 0;
  const int result = Parse();
  if (result != 0) return result;
  return FY != 0 ? FY : -1;
}

// The bytes are unsigned, so 0xFF comes back as 255 and cannot be confused with the -1 for the
// end.
int RFTParser::Next() { return FPos < FSize ? FData[FPos++] : -1; }

int RFTParser::Parse() {
  for (int ch; (ch = Next()) >= 0;) {
    if (FGroup < 0) return 1;
    // Tested before the switch because braces and backslashes inside binary data are plain data.
    if (FRis == risBin) {
      if (int ec = ParseChar(static_cast<std::uint8_t>(ch))) return ec;
      continue;
    }
    int ec = 0;
    switch (ch) {
      case '{': ec = PushState(); break;
      case '}': ec = PopState(); break;
      case '\\': ec = ParseKeyword(); break;
      // Line ends in the source carry no meaning; a new line on the canvas comes from keywords
      // such as \par.
      case '\r':
      case '\n': break;
      default:
        if (FRis == risNorm) {
          ec = ParseChar(static_cast<std::uint8_t>(ch));
        } else if (FRis == risHex) {
          int digit;
          if (ch >= '0' && ch <= '9') digit = ch - '0';
          else if (ch >= 'a' && ch <= 'f') digit = ch - 'a' + 10;
          else if (ch >= 'A' && ch <= 'F') digit = ch - 'A' + 10;
          else return 4;
          // For \'e9 the digits give 14, then 14 * 16 + 9 = 233. After the second digit reading
          // returns to normal and the byte is treated as text.
          FHexValue = FHexValue * 16 + digit;
          if (++FHexDigits == 2) {
            const auto byte = static_cast<std::uint8_t>(FHexValue);
            FHexValue = 0, FHexDigits = 0;
            FRis = risNorm;
            ec = ParseChar(byte);
          }
        } else {
          return 6;
        }
    }
    if (ec != 0) return ec;
  }
  // The whole input was read: a word still open at its end is drawn too.
  FlushWord();
  if (FGroup < 0) return 1;
  // Groups left open at the end of the input give 3.
  if (FGroup > 0) return 3;
  return 0;
}

// Returns 2 at the depth limit, which bounds the stack for deeply nested input. FRds is not reset,
// so a group inside a skipped destination is skipped too.
int RFTParser::PushState() {
  if (FStack.size() >= kMaxDepth) return 2;
  FStack.push_back({FProps, FRds, FRis});
  FRis = risNorm;
  ++FGroup;
  return 0;
}

// Ends whatever the group changed, including a skipped destination. The word being collected is
// left alone, so "a{\b b}c" is still one word. A closing brace without an opening one gives 1.
int RFTParser::PopState() {
  if (FStack.empty()) return 1;
  const TSaveState& saved = FStack.back();
  // A destination ending would act here; none of ours does anything at its end.
  FProps = saved.props;
  FRds = saved.rds;
  FRis = saved.ris;
  FStack.pop_back();
  --FGroup;
  return 0;
}

// Splits a control word into name, sign and number: "\li-720 x" gives li with -720 and swallows
// the blank, while in "\par}" the brace is left for Parse. Input that ends right after the
// backslash or the minus sign gives 7.
int RFTParser::ParseKeyword() {
  int ch = Next();
  if (ch < 0) return 7;
  auto letter = [](int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  auto digit = [](int c) { return c >= '0' && c <= '9'; };
  // A non-letter is a complete control symbol by itself, with no parameter and no blank belonging
  // to it.
  if (!letter(ch)) return TranslateKeyword(std::string(1, static_cast<char>(ch)), true, 0, false);
  std::string keyword;
  bool known = true;
  for (; letter(ch); ch = Next()) {
    // The surplus letters are still consumed; otherwise they would be drawn as text.
    if (keyword.size() < kMaxKeyword) keyword += static_cast<char>(ch);
    else known = false;
  }
  bool negative = false;
  if (ch == '-') {
    negative = true;
    if ((ch = Next()) < 0) return 7;
  }
  bool hasParam = false;
  long long magnitude = 0;
  for (; digit(ch); ch = Next()) {
    hasParam = true;
    // Capped at each digit, so 99999999999 becomes 2147483647, and the negation below cannot
    // overflow.
    magnitude = std::min<long long>(magnitude * 10 + (ch - '0'), INT_MAX);
  }
  int param = 0;
  if (hasParam) {
    // Kept without its sign; \bin takes its byte count from here.
    FLastParam = static_cast<int>(magnitude);
    param = negative ? -FLastParam : FLastParam;
  }
  // The byte that ends the word is read again, unless it is the blank that belongs to it.
  if (ch >= 0 && ch != ' ') --FPos;
  return TranslateKeyword(keyword, known, param, hasParam);
}

int RFTParser::TranslateKeyword(const std::string& Keyword, bool Known, int Param, bool HasParam) {
  // Stops the build when a row is added or removed without adjusting this count.
  static_assert(std::size(kSymbols) == 77);
  const TSymbol* symbol = nullptr;
  if (Known) {
    for (const TSymbol& s : kSymbols) {
      // As C strings: the control symbol of a zero byte is the empty keyword.
      if (std::strcmp(Keyword.c_str(), s.keyword) == 0) {
        symbol = &s;
        break;
      }
    }
  }
  if (!symbol) {
    // After \* an unknown word hides the rest of its group: {\*\foo text} draws nothing, while
    // {\foo text} draws the text.
    if (FSkipDestIfUnk) FRds = rdsSkip;
    FSkipDestIfUnk = false;
    return 0;
  }
  // Must come before the switch: handling \* sets the flag again, for the next keyword only.
  FSkipDestIfUnk = false;
  switch (symbol->kind) {
    case kwdProp:
      // \b without a number stores 1 and \b0 stores 0, while \qc5 stores 2 because its row always
      // passes the default.
      return ApplyPropChange(symbol->index, symbol->passDflt || !HasParam ? symbol->dflt : Param);
    case kwdChar:
      return ParseChar(static_cast<std::uint8_t>(symbol->index));
    case kwdDest:
      return ChangeDest();
    case kwdSpec:
      return ParseSpecialKeyword(symbol->index);
  }
  return 5;
}

int RFTParser::ParseSpecialKeyword(int Action) {
  // \bin is obeyed even in skipped text, since its raw bytes could contain braces that would upset
  // the group count.
  if (FRds == rdsSkip && Action != ipfnBin) return 0;
  switch (Action) {
    case ipfnBin:
      FRis = risBin;
      FBinBytes = FLastParam;
      return 0;
    case ipfnSkipDest:
      FSkipDestIfUnk = true;
      return 0;
    case ipfnHex:
      FRis = risHex;
      return 0;
    default:
      return 5;
  }
}

int RFTParser::ApplyPropChange(int Prop, int Value) {
  if (FRds == rdsSkip) return 0;
  if (Prop < 0 || Prop >= ipropMax) return 5;
  FProps[static_cast<std::size_t>(Prop)] = Value;
  return 0;
}

// Every destination in the table is skipped; PopState ends this when the group closes.
int RFTParser::ChangeDest() {
  FRds = rdsSkip;
  return 0;
}

int RFTParser::ParseChar(std::uint8_t Ch) {
  // Counts before the skip test, so binary mode also ends inside a skipped picture: a count of 3
  // goes 2, 1, 0, and the byte after the third is read normally.
  if (FRis == risBin && --FBinBytes <= 0) FRis = risNorm;
  if (FRds == rdsSkip) return 0;
  RenderChar(Ch);
  return 0;
}

void RFTParser::RenderChar(std::uint8_t Ch) {
  if (Ch == '\n') {
    // The pending word belongs to the line being ended, so it is drawn before the position moves.
    FlushWord();
    NewLine();
  } else if (Ch == ' ' && FWord.empty()) {
    // A blank between words (a double blank, a blank after a line end) only moves along.
    FX = AddSaturated(FX, FCanvas->TextWidth(u" "));
  } else {
    // A blank closes the word and is drawn with it: "ab cd" becomes "ab " and "cd".
    FWord += static_cast<char>(Ch);
    if (Ch == ' ') FlushWord();
  }
}

void RFTParser::FlushWord() {
  if (FWord.empty()) return;
  // Code page 1252 gives one UTF-16 unit per byte, so the word's length is also the text's.
  String text(FWord.size(), u'\0');
  MultiByteToWideChar(CP_WINDOWS_1252, 0, FWord.data(), static_cast<int>(FWord.size()), text.data(),
                      static_cast<int>(text.size()));
  FWord.clear();
  const TSize size = FCanvas->TextExtent(text);
  // Wraps before drawing and keeps a margin of kLeft on the right. If kLeft were 5 and the area
  // 200 wide, a word of 60 at 140 would make 205 and move down. The sum is 64-bit because FX may
  // already be at its cap. A word wider than the whole line is not split.
  if (static_cast<long long>(FX) + size.cx + kLeft >= FCanvas->ClipRect().Width()) {
    FX = kLeft;
    FY = AddSaturated(FY, size.cy);
  }
  FCanvas->TextOut(FX, FY, text);
  FDrawnHeight = std::max(FDrawnHeight, AddSaturated(FY, size.cy));
  FX = AddSaturated(FX, size.cx);
}

// Uses the height of a fixed letter, so an empty line moves down as well.
void RFTParser::NewLine() {
  FY = AddSaturated(FY, FCanvas->TextHeight(u"L"));
  FX = kLeft;
}
