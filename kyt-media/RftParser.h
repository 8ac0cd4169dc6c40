#pragma once
// RFTParser: reads a Rich Text Format document and draws its plain text word by word onto a
// canvas in the canvas's font and brush, wrapping at the canvas's clip width. It is the classic
// sample reader (tokeniser, group state stack, destination skipping, keyword table); formatting
// is kept per group but never drawn. Bytes are Windows-1252 text.
//
// Result codes: 0 success, 1 stack underflow, 2 no memory for a group, 3 unmatched brace at the
// end, 4 invalid hexadecimal digit, 5 table error, 6 input state error, 7 end of input inside a
// control word, 8 the file cannot be opened.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/vcl/Canvas.h"

class RFTParser {
 public:
  // The drawing starts at x 4 on the top line.
  static constexpr int kLeft = 4;
  // Groups nested deeper than this answer 2, as when no memory is left for a group record.
  static constexpr std::size_t kMaxDepth = 100000;

  // Draws the file's text on Canvas. Gives the result code when it is not 0, else the final y
  // when that is not 0, else -1.
  int ParseFile(const String& FileName, TCanvas* Canvas);
  // The same over bytes in memory.
  int ParseBytes(const std::uint8_t* Data, std::size_t Size, TCanvas* Canvas);
  // The bottom of the last line that got text, 0 when nothing was drawn.
  int DrawnHeight() const { return FDrawnHeight; }

 private:
  enum TDestState { rdsNorm, rdsSkip };
  enum TInputState { risNorm, risBin, risHex };
  enum TProp {
    ipropBold, ipropItalic, ipropUnderline, ipropLeftInd, ipropRightInd, ipropFirstInd, ipropCols,
    ipropPgnX, ipropPgnY, ipropXaPage, ipropYaPage, ipropXaLeft, ipropXaRight, ipropYaTop,
    ipropYaBottom, ipropPgnStart, ipropSbk, ipropPgnFormat, ipropFacingp, ipropLandscape, ipropJust,
    ipropMax
  };
  struct TSaveState {
    std::array<int, ipropMax> props;
    TDestState rds;
    TInputState ris;
  };
  struct TSymbol;
  static const TSymbol kSymbols[];

  int Parse();
  int PushState();
  int PopState();
  int ParseKeyword();
  int TranslateKeyword(const std::string& Keyword, bool Known, int Param, bool HasParam);
  int ParseSpecialKeyword(int Action);
  int ApplyPropChange(int Prop, int Value);
  int ChangeDest();
  int ParseChar(std::uint8_t Ch);
  // The renderer: collects a word, draws it when a blank or a line feed ends it.
  void RenderChar(std::uint8_t Ch);
  void FlushWord();
  void NewLine();
  int Next();  // the next byte, or -1 at the end

  TCanvas* FCanvas = nullptr;
  const std::uint8_t* FData = nullptr;
  std::size_t FSize = 0, FPos = 0;
  int FX = kLeft, FY = 0;
  std::string FWord;
  int FDrawnHeight = 0;
  int FGroup = 0;
  bool FSkipDestIfUnk = false;
  long long FBinBytes = 0;
  int FLastParam = 0;
  int FHexValue = 0, FHexDigits = 0;
  TDestState FRds = rdsNorm;
  TInputState FRis = risNorm;
  std::array<int, ipropMax> FProps{};
  std::vector<TSaveState> FStack;
};
