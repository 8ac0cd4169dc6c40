#pragma once
// Text helpers of both programs: numbers, "%1".."%3" replacement, quoting, a URL-safe form, the
// last line of a text, and fitting a text into a pixel width on a canvas in its current font.
// Positions count from 1, as the callers' texts do.

#include "platform/win/WinTypes.h"

class TCanvas;
class TStrings;

namespace ZorbUTILS {

// Digits before the first comma or point, the fraction after it; any other character counts
// as a digit of its code minus that of "0".
double StringToDouble(const String& Text);
// digits 2 or 3 pad values below 10 (and 100 for 3) with zeros; digits -1 gives "" for 0.
String LongToString(int Value, int Digits, const String& Suffix);
String LongToStr(int Value, int Length);
// "%1", then "%2", then "%3" replaced in the growing result.
String FormatString(const String& Text, const String& A1, const String& A2, const String& A3);
// In double quotes, inner quotes doubled; a text already quoted stays as it is.
String MakeQuotedString(const String& Text);
// Blanks as "%20", line feeds as "%0d%0a"; carriage returns stay.
String ConvertToInternetSafe(const String& Text);
// The text after the last line feed that is not its last character.
String LastString(const String& Text);

// The text, or its longest beginning followed by dots, that fits Width.
String ClipString(const String& Text, TCanvas* Canvas, int Width);
// Wraps the text at blanks (a longer word is cut) and appends the lines to List; the line that
// makes List hold MaxLines ends the text, clipped with dots.
void ClipString(TStrings* List, const String& Text, TCanvas* Canvas, int Width, int MaxLines);
// The number of lines, at most MaxLines, the text needs when cut anywhere to fit Width.
int ClipString(const String& Text, TCanvas* Canvas, int Width, int MaxLines);

}  // namespace ZorbUTILS
