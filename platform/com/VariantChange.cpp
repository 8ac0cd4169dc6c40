// VariantChangeType(Ex): OLE Automation's coercion between the VARIANT types.

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "platform/com/ComPtr.h"
#include "platform/com/NumberText.h"
#include "platform/com/SafeArray.h"
#include "platform/com/VariantDetail.h"

namespace {

using zorb::com_detail::Dereference;
using zorb::com_detail::IsValidVariantType;

// DATE's range: 1 January 100 to 31 December 9999.
constexpr double kMinDate = -657434.0;
// An exclusive bound: 31 December 9999 is day 2958465, so its time of day, up to 2958465.999...,
// still fits.
constexpr double kMaxDate = 2958466.0;
constexpr long long kCurrencyScale = 10000;

// A number on its way between two types.
struct Number {
  // Integers and currency stay out of `double`, which holds only 53 bits exactly. The 128-bit
  // field covers both the signed and the unsigned 64-bit range, even after scaling by 10,000.
  enum Kind { Integer, Real, Currency } kind;
  __int128 integer;  // Integer: the value; Currency: the value times 10,000
  double real;       // Real
};

double AsReal(const Number& n) {
  switch (n.kind) {
    case Number::Integer:
      return static_cast<double>(n.integer);
    case Number::Currency:
      return static_cast<double>(n.integer) / kCurrencyScale;
    default:
      return n.real;
  }
}

// Rounds a quotient half to even, as OLE Automation rounds every real it turns into an integer.
__int128 DivideHalfEven(__int128 value, long long divisor) {
  // For 25000 / 10000 the quotient is 2 and the remainder 5000, an exact half, so the even 2
  // stays; 35000 gives 3, which is odd and moves to 4. Doubling the remainder avoids fractions,
  // and the step follows the sign of `value`, as the quotient alone loses it when it is 0.
  __int128 quotient = value / divisor, remainder = value % divisor;
  const __int128 twice = 2 * (remainder < 0 ? -remainder : remainder);
  if (twice > divisor || (twice == divisor && (quotient % 2 != 0)))
    quotient += value < 0 ? -1 : 1;
  return quotient;
}

// The number rounded to an integer; false when it is not finite or beyond 128 bits.
bool RoundToInteger(const Number& n, __int128& result) {
  if (n.kind == Number::Integer) {
    result = n.integer;
    return true;
  }
  if (n.kind == Number::Currency) {
    result = DivideHalfEven(n.integer, kCurrencyScale);
    return true;
  }
  // 1e38 lies below 2^127 (about 1.7e38). Converting a real outside the integer's range would be
  // undefined behaviour, so it is refused before the cast.
  if (!std::isfinite(n.real) || std::fabs(n.real) >= 1e38) return false;
  result = static_cast<__int128>(std::nearbyint(n.real));  // the default mode rounds half to even
  return true;
}

// Rounds first and checks the range afterwards, so for a maximum of 255 a real 255.4 passes as 255
// and 255.5 rounds to 256 and overflows.
HRESULT ToInteger(const Number& n, __int128 minimum, __int128 maximum, __int128& result) {
  if (!RoundToInteger(n, result) || result < minimum || result > maximum) return DISP_E_OVERFLOW;
  return S_OK;
}

HRESULT ToCurrency(const Number& n, CY& result) {
  __int128 scaled;
  if (n.kind == Number::Currency) {
    scaled = n.integer;
  } else if (n.kind == Number::Integer) {
    scaled = n.integer * kCurrencyScale;
  } else {
    // A coarse limit that keeps the scaled value well within 128 bits; the exact 64-bit limit,
    // about 9.22e14 currency units, is checked below.
    if (!std::isfinite(n.real) || std::fabs(n.real) >= 1e15) return DISP_E_OVERFLOW;
    scaled = static_cast<__int128>(std::nearbyint(n.real * kCurrencyScale));
  }
  if (scaled < std::numeric_limits<LONGLONG>::min() || scaled > std::numeric_limits<LONGLONG>::max())
    return DISP_E_OVERFLOW;
  result.int64 = static_cast<LONGLONG>(scaled);
  return S_OK;
}

// Folds only ASCII letters, and only in `text`, so `word` must be given in lower case.
bool EqualsIgnoringCase(std::u16string_view text, std::u16string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != word[i]) return false;
  }
  return true;
}

std::u16string_view Trimmed(std::u16string_view text) {
  while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.remove_suffix(1);
  return text;
}

HRESULT NumberFromText(BSTR text, LCID locale, Number& n) {
  const auto parsed = ParseNumberText(BstrView(text), DecimalSeparatorOf(locale));
  if (!parsed) return DISP_E_TYPEMISMATCH;
  // Whole numbers keep their exact digits; only the others go through `double`.
  if (parsed->isInteger) {
    n.kind = Number::Integer;
    n.integer = static_cast<__int128>(parsed->magnitude);
    if (parsed->negative) n.integer = -n.integer;
  } else {
    n.kind = Number::Real;
    n.real = parsed->real;
  }
  return S_OK;
}

// The number a value of a plain type stands for.
HRESULT NumberOf(const VARIANT& v, LCID locale, Number& n) {
  // The starting value is the integer 0, which is what VT_EMPTY stands for.
  n = {Number::Integer, 0, 0.0};
  switch (v.vt) {
    case VT_EMPTY: return S_OK;
    case VT_I1: n.integer = v.cVal; return S_OK;
    case VT_UI1: n.integer = v.bVal; return S_OK;
    case VT_I2: n.integer = v.iVal; return S_OK;
    case VT_UI2: n.integer = v.uiVal; return S_OK;
    // True counts as -1, not 1, because the stored VARIANT_BOOL is taken as it is.
    case VT_BOOL: n.integer = v.boolVal; return S_OK;
    case VT_I4: n.integer = v.lVal; return S_OK;
    case VT_INT: n.integer = v.intVal; return S_OK;
    case VT_UI4: n.integer = v.ulVal; return S_OK;
    case VT_UINT: n.integer = v.uintVal; return S_OK;
    case VT_I8: n.integer = v.llVal; return S_OK;
    case VT_UI8: n.integer = v.ullVal; return S_OK;
    case VT_R4: n.kind = Number::Real; n.real = v.fltVal; return S_OK;
    case VT_R8:
    case VT_DATE: n.kind = Number::Real; n.real = v.dblVal; return S_OK;
    // Stays scaled: 1.5 is held as 15000, and AsReal or DivideHalfEven takes the scale out later.
    case VT_CY: n.kind = Number::Currency; n.integer = v.cyVal.int64; return S_OK;
    case VT_BSTR: return NumberFromText(v.bstrVal, locale, n);
    default: return DISP_E_TYPEMISMATCH;
  }
}

std::u16string IntegerText(__int128 value) {
  const bool negative = value < 0;
  // Negates in unsigned arithmetic, so that even the lowest 128-bit value has a magnitude without
  // signed overflow.
  unsigned __int128 magnitude = negative ? -static_cast<unsigned __int128>(value) : value;
  std::u16string text;
  // Runs at least once, so that 0 gives "0" rather than an empty text.
  do {
    text.insert(text.begin(), static_cast<char16_t>(u'0' + static_cast<int>(magnitude % 10)));
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) text.insert(text.begin(), u'-');
  return text;
}

// With a point as separator, 10500 gives "1", then fraction 500, then digits "0500", trimmed to
// "05", and so "1.05".
std::u16string CurrencyText(LONGLONG value, char16_t separator) {
  std::u16string text = IntegerText(value / kCurrencyScale);
  long long fraction = value % kCurrencyScale;
  if (fraction == 0) return text;
  if (fraction < 0) fraction = -fraction;
  // Division truncates towards zero, so -5000 gives a whole part of "0" and would lose its sign;
  // this makes it "-0.5".
  if (value < 0 && value > -kCurrencyScale) text = u"-0";
  // Adding 10,000 and dropping the leading 1 keeps the fraction's leading zeros. The fraction is
  // not 0 here, so trimming stops at a digit.
  std::u16string digits = IntegerText(fraction + kCurrencyScale).substr(1);
  while (digits.back() == u'0') digits.pop_back();
  return text + separator + digits;
}

HRESULT TextOf(const VARIANT& v, LCID locale, USHORT flags, VARIANT& result) {
  const char16_t separator = DecimalSeparatorOf(locale);
  std::u16string text;
  switch (v.vt) {
    case VT_EMPTY:
      break;
    case VT_BOOL:
      if (flags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL))
        text = v.boolVal ? u"True" : u"False";
      else
        text = v.boolVal ? u"-1" : u"0";
      break;
    case VT_R4:
      text = FormatReal(v.fltVal, 7, separator);
      break;
    case VT_R8:
      text = FormatReal(v.dblVal, 15, separator);
      break;
    case VT_CY:
      text = CurrencyText(v.cyVal.int64, separator);
      break;
    default: {
      Number n;
      // Only integer types may reach IntegerText. A date is refused by name because NumberOf would
      // accept it as a real and leave `integer` at 0.
      if (v.vt == VT_DATE || FAILED(NumberOf(v, locale, n))) return DISP_E_TYPEMISMATCH;
      text = IntegerText(n.integer);
    }
  }
  result.vt = VT_BSTR;
  result.bstrVal = SysAllocString(text);
  return result.bstrVal == nullptr ? E_OUTOFMEMORY : S_OK;
}

HRESULT BoolOf(const VARIANT& v, LCID locale, VARIANT& result) {
  result.vt = VT_BOOL;
  // The words are tried before the number parser, after trimming blanks and tabs. Other text must
  // be a number, so "abc" ends as a type mismatch.
  if (v.vt == VT_BSTR) {
    const std::u16string_view text = Trimmed(BstrView(v.bstrVal));
    if (EqualsIgnoringCase(text, u"true") || EqualsIgnoringCase(text, u"false")) {
      result.boolVal = EqualsIgnoringCase(text, u"true") ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    }
  }
  Number n;
  const HRESULT hr = NumberOf(v, locale, n);
  if (FAILED(hr)) return hr;
  // Tests the unrounded number, so 0.3 is true although it would round to the integer 0.
  const bool nonZero = n.kind == Number::Real ? n.real != 0.0 : n.integer != 0;
  result.boolVal = nonZero ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// The limits come from the field's own type, and the field is written only when the rounded value
// fits.
template <typename Target>
HRESULT StoreInteger(const Number& n, Target& field) {
  __int128 value;
  const HRESULT hr =
      ToInteger(n, std::numeric_limits<Target>::min(), std::numeric_limits<Target>::max(), value);
  if (SUCCEEDED(hr)) field = static_cast<Target>(value);
  return hr;
}

HRESULT NumericOf(const VARIANT& v, LCID locale, VARTYPE type, VARIANT& result) {
  Number n;
  HRESULT hr = NumberOf(v, locale, n);
  if (FAILED(hr)) return hr;
  // The tag is set before the value is known to fit, so after a failure the caller must discard
  // `result`.
  result.vt = type;
  switch (type) {
    case VT_I1: return StoreInteger(n, result.cVal);
    case VT_UI1: return StoreInteger(n, result.bVal);
    case VT_I2: return StoreInteger(n, result.iVal);
    case VT_UI2: return StoreInteger(n, result.uiVal);
    case VT_I4: return StoreInteger(n, result.lVal);
    case VT_INT: return StoreInteger(n, result.intVal);
    case VT_UI4: return StoreInteger(n, result.ulVal);
    case VT_UINT: return StoreInteger(n, result.uintVal);
    case VT_I8: return StoreInteger(n, result.llVal);
    case VT_UI8: return StoreInteger(n, result.ullVal);
    case VT_CY: return ToCurrency(n, result.cyVal);
    case VT_R4: {
      const double real = AsReal(n);
      // An exponent past the double range arrives here as infinity: also an overflow.
      if (!std::isfinite(real) || std::fabs(real) > FLT_MAX) return DISP_E_OVERFLOW;
      result.fltVal = static_cast<float>(real);
      return S_OK;
    }
    case VT_R8:
      result.dblVal = AsReal(n);
      return std::isinf(result.dblVal) ? DISP_E_OVERFLOW : S_OK;
    case VT_DATE:
      result.date = AsReal(n);
      // A NaN fails both comparisons and is therefore refused as well.
      return result.date >= kMinDate && result.date < kMaxDate ? S_OK : DISP_E_OVERFLOW;
    default:
      return DISP_E_TYPEMISMATCH;
  }
}

// Declared ahead because ValueProperty and Coerce call each other.
HRESULT Coerce(const VARIANT& source, LCID locale, USHORT flags, VARTYPE type, VARIANT& result);

// An object stands for its default (DISPID_VALUE) property.
HRESULT ValueProperty(IUnknown* object, LCID locale, USHORT flags, VARTYPE type,
                      VARIANT& result) {
  if (object == nullptr || (flags & VARIANT_NOVALUEPROP)) return DISP_E_TYPEMISMATCH;
  ComPtr<IDispatch> dispatch;
  if (FAILED(object->QueryInterface(dispatch.ReleaseAndGetAddressOf())))
    return DISP_E_TYPEMISMATCH;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  // Owns what Invoke returns until the function ends; Coerce puts an independent copy or
  // conversion in `result`, so nothing there depends on it.
  Variant value;
  const HRESULT hr = dispatch->Invoke(DISPID_VALUE, IID_NULL, locale, DISPATCH_PROPERTYGET, &none,
                                      &value, nullptr, nullptr);
  if (FAILED(hr)) return hr;
  VARIANT shallow;
  if (FAILED(Dereference(value, shallow))) return DISP_E_TYPEMISMATCH;
  // The added flag limits the search to one step: if the default property is itself an object, a
  // second lookup ends in a type mismatch instead of recursing, perhaps without end.
  return Coerce(shallow, locale, flags | VARIANT_NOVALUEPROP, type, result);
}

// The order of the tests matters. Equal types are copied first, which is the only way an array, an
// error code or a null reaches a target of its own type. Objects are resolved before the null and
// error checks, and by the time of the last three lines the source is a plain number, text or
// empty value.
HRESULT Coerce(const VARIANT& source, LCID locale, USHORT flags, VARTYPE type, VARIANT& result) {
  VariantInit(&result);
  if (source.vt == type) return VariantCopy(&result, &source);
  // Any source can become VT_EMPTY; `result` is already initialised to that.
  if (type == VT_EMPTY) return S_OK;
  if (type == VT_NULL) {
    if (source.vt != VT_EMPTY) return DISP_E_TYPEMISMATCH;
    result.vt = VT_NULL;
    return S_OK;
  }
  if ((source.vt | type) & VT_ARRAY) return DISP_E_TYPEMISMATCH;
  if (type == VT_DISPATCH || type == VT_UNKNOWN) {
    if (source.vt != VT_DISPATCH && source.vt != VT_UNKNOWN) return DISP_E_TYPEMISMATCH;
    result.vt = type;
    // A null object converts to a null of the other interface type without a call. For a real
    // object, QueryInterface supplies the reference that `result` then owns.
    result.punkVal = nullptr;
    if (source.punkVal == nullptr) return S_OK;
    return source.punkVal->QueryInterface(type == VT_DISPATCH ? IID_IDispatch : IID_IUnknown,
                                          reinterpret_cast<void**>(&result.punkVal));
  }
  if (source.vt == VT_DISPATCH || source.vt == VT_UNKNOWN)
    return ValueProperty(source.punkVal, locale, flags, type, result);
  if (source.vt == VT_NULL || source.vt == VT_ERROR || type == VT_ERROR) return DISP_E_TYPEMISMATCH;
  if (type == VT_BSTR) return TextOf(source, locale, flags, result);
  if (type == VT_BOOL) return BoolOf(source, locale, result);
  return NumericOf(source, locale, type, result);
}

// A reference cannot be a target, since the result would need storage of someone else's to point
// to.
bool IsValidTarget(VARTYPE type) { return !(type & VT_BYREF) && IsValidVariantType(type); }

}  // namespace

HRESULT VariantChangeTypeEx(VARIANT* destination, const VARIANT* source, LCID locale,
                            USHORT flags, VARTYPE type) {
  if (destination == nullptr || source == nullptr) return E_INVALIDARG;
  if (!IsValidVariantType(source->vt)) return DISP_E_BADVARTYPE;
  if (!IsValidTarget(type)) return DISP_E_BADVARTYPE;
  VARIANT shallow;
  HRESULT hr = Dereference(*source, shallow);
  if (FAILED(hr)) return hr;
  // The conversion goes into a separate value, so source and destination may be the same VARIANT,
  // and a failed conversion leaves the destination untouched.
  VARIANT result;
  hr = Coerce(shallow, locale, flags, type, result);
  if (FAILED(hr)) {
    // Coerce initialises `result` before anything else, so it can be cleared whichever step
    // failed.
    VariantClear(&result);
    return hr;
  }
  // The old contents go only now, since the source may be, or refer to, this same value. If they
  // cannot be freed, the new value is dropped instead.
  hr = VariantClear(destination);
  if (FAILED(hr)) {
    VariantClear(&result);
    return hr;
  }
  *destination = result;
  return S_OK;
}

HRESULT VariantChangeType(VARIANT* destination, const VARIANT* source, USHORT flags,
                          VARTYPE type) {
  return VariantChangeTypeEx(destination, source, LOCALE_USER_DEFAULT, flags, type);
}
