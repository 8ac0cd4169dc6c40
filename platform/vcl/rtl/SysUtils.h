#pragma once
// The run-time library's exceptions and the few text helpers the class library and its callers
// share: trimming, case-insensitive comparison, integer and floating-point texts.

#include <exception>
#include <string>

#include "platform/win/WinTypes.h"

class Exception : public std::exception {
 public:
  explicit Exception(String Message);
  const String& Message() const { return message_; }
  void SetMessage(String Message);
  const char* what() const noexcept override { return utf8_.c_str(); }

 private:
  String message_;
  std::string utf8_;
};

class EConvertError : public Exception { using Exception::Exception; };
class EListError : public Exception { using Exception::Exception; };
class EStringListError : public Exception { using Exception::Exception; };
class EInvalidOperation : public Exception { using Exception::Exception; };
class EMenuError : public Exception { using Exception::Exception; };
class EStreamError : public Exception { using Exception::Exception; };
class EFCreateError : public EStreamError { using EStreamError::EStreamError; };
class EFOpenError : public EStreamError { using EStreamError::EStreamError; };
class EReadError : public EStreamError { using EStreamError::EStreamError; };
class EWriteError : public EStreamError { using EStreamError::EStreamError; };
class EIniFileException : public Exception { using Exception::Exception; };
class ERegistryException : public Exception { using Exception::Exception; };
class EInvalidGraphic : public Exception { using Exception::Exception; };
class EJPEG : public EInvalidGraphic { using EInvalidGraphic::EInvalidGraphic; };

// <0, 0, >0 as the case-folded texts compare unit by unit.
int CompareText(const String& a, const String& b);
bool SameText(const String& a, const String& b);

String Trim(const String& s);  // drops leading and trailing characters up to ' '
String IntToStr(long long value);
// Decimal with optional sign, or hexadecimal after "$" / "0x" (up to 32 bits, as a signed value);
// surrounding blanks allowed; anything else, or a number out of range, gives Default.
int StrToIntDef(const String& s, int Default);
// The same rule; false (and Value kept) where StrToIntDef gives its default.
bool TryStrToInt(const String& S, int& Value);

// The user's decimal separator, read once from the locale (LOCALE_SDECIMAL); settable, as
// programs and tests do.
char16_t DecimalSeparator();
void SetDecimalSeparator(char16_t Value);

// The general text of a number: the shortest of at most 15 significant digits that reads back to
// the same value, in exponent form ("1E20", "1.5E-7") at and above 1E15 and below 1E-5;
// "NAN", "INF", "-INF".
String FloatToStr(double Value, char16_t Separator);
// A complete number: blanks around it, a sign, digits with at most one Separator ("1." and ".5"
// count), an exponent after "E" or "e". Anything else, or a number out of range, is false.
bool TryStrToFloat(const String& S, double& Value, char16_t Separator);
