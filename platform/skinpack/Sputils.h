#pragma once
// The value forms of skin sections: rectangles "l,t,r,b", points "x,y" and font styles as the
// words "fsbold,fsitalic,fsunderline,fsstrikeout".

#include "platform/vcl/GraphicsObjects.h"
#include "platform/vcl/rtl/Types.h"

class TCustomIniFile;

// Each comma-separated field keeps only its decimal digits (so signs are dropped); a field with
// more digits than fit saturates at 2147483647. Missing fields are 0.
TRect ReadRect(TCustomIniFile* IniFile, const String& Section, const String& Ident);
TPoint ReadPoint(TCustomIniFile* IniFile, const String& Section, const String& Ident);
// Each word counts wherever it stands in the text, whatever its case.
TFontStyles ReadFontStyles(TCustomIniFile* IniFile, const String& Section, const String& Ident);
void WriteRect(TCustomIniFile* IniFile, const String& Section, const String& Ident, const TRect& R);
void WritePoint(TCustomIniFile* IniFile, const String& Section, const String& Ident, const TPoint& P);
void WriteFontStyles(TCustomIniFile* IniFile, const String& Section, const String& Ident, TFontStyles FS);

// The text forms on their own.
TRect StrToSkinRect(const String& S);
TPoint StrToSkinPoint(const String& S);
TFontStyles StrToFontStyles(const String& S);
String SkinRectToStr(const TRect& R);
String SkinPointToStr(const TPoint& P);
String FontStylesToStr(TFontStyles FS);
