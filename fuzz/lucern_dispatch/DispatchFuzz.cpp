// The control as a script drives it: Invoke with any DISPID, flags and up to eight typed arguments
// (values, text, arrays and references to them), pictures and masks of any array shape, and views
// of any small size rendered into buffers of exactly their size.

#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "lucern/Lucern2.h"
#include "platform/vcl/VclTesting.h"

namespace {

using Input = FuzzedDataProvider;

// Any bit pattern, NaNs and infinities included.
double Real(Input& in) { return std::bit_cast<double>(in.ConsumeIntegral<std::uint64_t>()); }
float Real32(Input& in) { return std::bit_cast<float>(in.ConsumeIntegral<std::uint32_t>()); }

constexpr DISPID kDispIds[] = {
    DISPID_SetImage, DISPID_SetMask, DISPID_Refresh, DISPID_GetScreen, DISPID_ZoomIn,
    DISPID_ZoomOut, DISPID_ZoomToFit, DISPID_ShrinkToFit, DISPID_CenterX, DISPID_CenterY,
    DISPID_Zoom, DISPID_Aspect, DISPID_AutoRefresh, DISPID_ShowBorder, DISPID_WindowStyle,
    DISPID_MaskStyle, DISPID_MaskColor, DISPID_BackStyle, DISPID_BackColor, DISPID_MousePointer,
    DISPID_Tracking, DISPID_AutoTracking, DISPID_EndTrack, DISPID_BeginTrackPoint,
    DISPID_BeginTrackLine, DISPID_BeginTrackEllipse, DISPID_BeginTrackRectangle,
    DISPID_BeginTrackFixedRectangle, DISPID_BeginTrackPolyline, DISPID_BeginTrackPolygon,
    DISPID_BeginTrackPie, DISPID_BeginTrackSector, DISPID_BeginTrackSimpleSector,
    DISPID_BeginTrackSimplePie, DISPID_SetAdditionalParam, DISPID_GetAdditionalParam};

// Arrays are kept small, so that a run stays fast; their bounds may still wrap.
constexpr std::uint64_t kMaxArrayBytes = 1u << 18;

// An array of any element type, dimensions and bounds, filled from the input.
SAFEARRAY* MakeArray(Input& in, std::uint8_t shape) {
  // The low three bits of shape pick the type and the next three the dimensions: 0x2C (44) gives
  // entry 4, VT_I4, and entry 5, two dimensions. The repeated entries make three-dimensional byte
  // arrays the likeliest.
  static constexpr VARTYPE kTypes[] = {VT_UI1, VT_UI1, VT_UI1, VT_UI1, VT_I4, VT_R8, VT_I2, VT_I1};
  static constexpr UINT kDims[] = {3, 3, 3, 3, 1, 2, 4, 0};
  const VARTYPE type = kTypes[shape % std::size(kTypes)];
  const UINT dims = kDims[(shape >> 3) % std::size(kDims)];
  SAFEARRAYBOUND bounds[4] = {};
  std::uint64_t elements = 1;
  for (UINT d = 0; d < dims; ++d) {
    const std::uint8_t b = in.ConsumeIntegral<std::uint8_t>();
    // The first dimension is often 4 or 1: 0x30 gives 4 and 0x50 gives 1. From 0x60, and in the
    // other dimensions from 0, the count is b % 40, so 0x64 (100) gives 20 and zero is possible;
    // 0xF0 and above take a whole ULONG.
    if (d == 0 && b < 0x60)
      bounds[d].cElements = b < 0x40 ? 4 : 1;
    else if (b < 0xF0)
      bounds[d].cElements = b % 40;
    else
      bounds[d].cElements = in.ConsumeIntegral<ULONG>();
    bounds[d].lLbound = in.ConsumeIntegral<std::uint8_t>() < 0xE0 ? 0 : in.ConsumeIntegral<LONG>();
    // An empty dimension counts as 1 here, otherwise it would hide a huge one after it. Testing
    // after each factor keeps the product small enough not to wrap in 64 bits. The limit counts
    // elements, so an array of doubles may take up to 2 MiB.
    elements *= std::max<ULONG>(bounds[d].cElements, 1);
    if (elements > kMaxArrayBytes) return nullptr;
  }
  SAFEARRAY* array = SafeArrayCreate(type, dims, bounds);
  if (array != nullptr && array->pvData != nullptr) {
    // Here the real counts are used, so an empty dimension gives 0 bytes and nothing is copied.
    // ConsumeBytes may return fewer bytes than asked near the end of the input, hence the copy
    // goes by fill.size().
    std::uint64_t bytes = SafeArrayGetElemsize(array);
    for (UINT d = 0; d < dims; ++d) bytes *= bounds[d].cElements;
    const std::vector<BYTE> fill = in.ConsumeBytes<BYTE>(static_cast<std::size_t>(bytes));
    if (!fill.empty()) std::memcpy(array->pvData, fill.data(), fill.size());
  }
  return array;
}

// What references point at; destroyed after the call.
struct Holders {
  // Each value has its own heap block because a VARIANT keeps its raw address, which must stay
  // valid when a later push_back moves the vector's contents.
  std::vector<std::unique_ptr<Variant>> variants;
  std::vector<std::unique_ptr<double>> reals;
  std::vector<std::unique_ptr<LONG>> longs;
  std::vector<std::unique_ptr<BSTR>> texts;
  std::vector<std::unique_ptr<SAFEARRAY*>> arrays;

  // VariantClear does not free what a VT_BYREF argument points at, so texts and arrays are freed
  // here. The pointers are read again at this moment, so a value the call put in their place is
  // the one freed.
  ~Holders() {
    for (auto& t : texts) SysFreeString(*t);
    for (auto& a : arrays) SafeArrayDestroy(*a);
  }
};

// Fills v from one byte modulo 24 and whatever that kind reads next: 0x2F (47) gives 23, the
// default case. Once the input is used up the byte is 0 and v stays VT_EMPTY. The old content of v
// is not released.
void MakeVariant(Input& in, VARIANT& v, Holders& holders, int depth) {
  VariantInit(&v);
  switch (const std::uint8_t kind = in.ConsumeIntegral<std::uint8_t>(); kind % 24) {
    case 0: break;
    case 1: v.vt = VT_NULL; break;
    case 2: v.vt = VT_I1; v.cVal = static_cast<CHAR>(in.ConsumeIntegral<std::uint8_t>()); break;
    case 3: v.vt = VT_UI1; v.bVal = in.ConsumeIntegral<std::uint8_t>(); break;
    case 4: v.vt = VT_I2; v.iVal = in.ConsumeIntegral<SHORT>(); break;
    case 5: v.vt = VT_UI2; v.uiVal = in.ConsumeIntegral<USHORT>(); break;
    case 6: v.vt = VT_I4; v.lVal = in.ConsumeIntegral<LONG>(); break;
    case 7: v.vt = VT_UI4; v.ulVal = in.ConsumeIntegral<ULONG>(); break;
    case 8: v.vt = VT_I8; v.llVal = in.ConsumeIntegral<LONGLONG>(); break;
    case 9: v.vt = VT_UI8; v.ullVal = in.ConsumeIntegral<ULONGLONG>(); break;
    case 10: v.vt = VT_R4; v.fltVal = Real32(in); break;
    case 11: v.vt = VT_R8; v.dblVal = Real(in); break;
    case 12: v.vt = VT_CY; v.cyVal.int64 = in.ConsumeIntegral<LONGLONG>(); break;
    case 13: v.vt = VT_DATE; v.date = Real(in); break;
    // Takes any 16-bit value, not just VARIANT_TRUE and VARIANT_FALSE.
    case 14: v.vt = VT_BOOL; v.boolVal = static_cast<VARIANT_BOOL>(in.ConsumeIntegral<SHORT>()); break;
    case 15: v.vt = VT_ERROR; v.scode = in.ConsumeIntegral<LONG>(); break;
    case 16: {  // text of up to 15 characters
      std::u16string text(in.ConsumeIntegral<std::uint8_t>() % 16, u'\0');
      for (char16_t& c : text) c = in.ConsumeIntegral<std::uint8_t>();
      v.vt = VT_BSTR;
      v.bstrVal = SysAllocString(text);
      break;
    }
    case 17: v.vt = in.ConsumeIntegral<std::uint8_t>() % 2 ? VT_UNKNOWN : VT_DISPATCH; break;  // null references
    case 18: {
      SAFEARRAY* array = MakeArray(in, in.ConsumeIntegral<std::uint8_t>());
      // A refused or failed array leaves the argument VT_EMPTY.
      if (array == nullptr) break;
      VARTYPE type = VT_EMPTY;
      SafeArrayGetVartype(array, &type);
      v.vt = VT_ARRAY | type;
      // The argument now owns the array, and VariantClear in InvokeOnce destroys it; the case
      // below leaves that to Holders.
      v.parray = array;
      break;
    }
    case 19: {
      holders.arrays.push_back(std::make_unique<SAFEARRAY*>(MakeArray(in, in.ConsumeIntegral<std::uint8_t>())));
      VARTYPE type = VT_UI1;
      // Without an array the argument is still a reference, typed VT_UI1, to a null array pointer.
      if (*holders.arrays.back() != nullptr) SafeArrayGetVartype(*holders.arrays.back(), &type);
      v.vt = VT_BYREF | VT_ARRAY | type;
      v.pparray = holders.arrays.back().get();
      break;
    }
    case 20:
      holders.reals.push_back(std::make_unique<double>(Real(in)));
      v.vt = VT_BYREF | VT_R8;
      v.pdblVal = holders.reals.back().get();
      break;
    case 21:
      holders.longs.push_back(std::make_unique<LONG>(in.ConsumeIntegral<LONG>()));
      v.vt = VT_BYREF | VT_I4;
      v.plVal = holders.longs.back().get();
      break;
    case 22:
      holders.texts.push_back(std::make_unique<BSTR>(SysAllocString(u"1.5")));
      v.vt = VT_BYREF | VT_BSTR;
      v.pbstrVal = holders.texts.back().get();
      break;
    default: {  // a reference to another variant, or a null one
      v.vt = VT_BYREF | VT_VARIANT;
      // Depths 0 to 2 may make a further variant and depth 3 may not, so one argument adds at most
      // three to the holders.
      if (depth > 2 || kind >= 0x80) break;
      holders.variants.push_back(std::make_unique<Variant>());
      MakeVariant(in, *holders.variants.back(), holders, depth + 1);
      v.pvarVal = holders.variants.back().get();
      break;
    }
  }
}

void InvokeOnce(CLucern2& control, Input& in) {
  const std::uint8_t pick = in.ConsumeIntegral<std::uint8_t>();
  const DISPID dispId =
      pick < 0xF0 ? kDispIds[pick % std::size(kDispIds)] : in.ConsumeIntegral<DISPID>();
  // Five bits: the method, get, put and putref flags in any mix, and one bit above them.
  const WORD flags = in.ConsumeIntegral<std::uint8_t>() & 0x1F;
  // One byte sets the whole shape of the call. 0x52 (82) gives 82 % 9 = 1 argument, 5 % 3 = 2
  // named ones and, through bit 0x40, a null argument array despite the count of 1. Bit 0x80
  // passes no DISPPARAMS at all.
  const std::uint8_t layout = in.ConsumeIntegral<std::uint8_t>();
  Holders holders;
  VARIANT args[8];
  const UINT count = layout % 9;
  for (UINT k = 0; k < count; ++k) MakeVariant(in, args[k], holders, 0);
  DISPID named[2] = {DISPID_PROPERTYPUT, in.ConsumeIntegral<std::uint8_t>() % 2 ? DISPID_PROPERTYPUT : 7};
  DISPPARAMS params{(layout & 0x40) ? nullptr : args, named, count, UINT((layout >> 4) % 3)};
  Variant result;
  UINT argError = 0;
  control.Invoke(dispId, IID_NULL, LOCALE_USER_DEFAULT, flags, (layout & 0x80) ? nullptr : &params,
                 &result, nullptr, &argError);
  // Runs over every argument made, also when the call was given a null array or no parameters. It
  // comes before holders goes out of scope, so the targets of references still exist.
  for (UINT k = 0; k < count; ++k) VariantClear(&args[k]);
}

void Render(CLucern2& control, Input& in) {
  // The remainder plus one keeps both sides within 1 to 48, so the buffer is never empty.
  const int width = 1 + in.ConsumeIntegral<std::uint8_t>() % 48, height = 1 + in.ConsumeIntegral<std::uint8_t>() % 48;
  const int bytesPerPixel = in.ConsumeIntegral<std::uint8_t>() % 2 ? 4 : 3;
  std::vector<BYTE> buffer(static_cast<std::size_t>(RenderStride(width, bytesPerPixel) * height));
  control.RenderView(width, height, bytesPerPixel, buffer.data());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InitVclTesting();
  ComPtr<CLucern2> control;
  CLucern2::Create(control);
  // ConsumeIntegral takes from the end of the data and ConsumeBytes from its front, so the first
  // step is chosen by the input's last byte. This matters when a seed is written by hand.
  Input in(data, size);
  // All steps work on one control, so a picture, mask or property set in one step is in force for
  // the next. A step begun with the input nearly spent still completes, reading zeros.
  for (int step = 0; step < 32 && in.remaining_bytes() > 0; ++step) {
    switch (in.ConsumeIntegral<std::uint8_t>() % 5) {
      case 0:
      case 1:
        InvokeOnce(*control, in);
        break;
      case 2: {
        SAFEARRAY* picture = MakeArray(in, in.ConsumeIntegral<std::uint8_t>());
        control->SetImage(&picture);
        // The array is still owned here after the call, which gets just the address of the
        // pointer; it may be null when MakeArray gave none.
        SafeArrayDestroy(picture);
        break;
      }
      case 3: {
        // A mask of the picture's own size, or of any shape.
        const LucernImage& image = control->Image();
        SAFEARRAY* mask = nullptr;
        // Both sides must be positive before they become unsigned bounds, and the product is
        // formed in 64 bits so that it cannot wrap below the limit. Otherwise the mask takes any
        // shape.
        if (in.ConsumeIntegral<std::uint8_t>() % 2 && image.width > 0 && image.height > 0 &&
            std::uint64_t(image.width) * image.height <= kMaxArrayBytes) {
          const SAFEARRAYBOUND bounds[3] = {{1, 0}, {ULONG(image.width), 0}, {ULONG(image.height), 0}};
          mask = SafeArrayCreate(VT_UI1, 3, bounds);
          auto* bytes = static_cast<BYTE*>(mask->pvData);
          // One byte for each pixel, 0 or 1: a 3 × 2 picture reads six. Past the end of the input
          // the rest become 0.
          for (LONG i = 0; i < image.width * image.height; ++i) bytes[i] = in.ConsumeIntegral<std::uint8_t>() & 1;
        } else {
          mask = MakeArray(in, in.ConsumeIntegral<std::uint8_t>());
        }
        control->SetMask(&mask);
        SafeArrayDestroy(mask);
        break;
      }
      default:
        Render(*control, in);
        break;
    }
  }
  // Draws the state left by the last step. With no input left it is a 1 × 1 view at 3 bytes per
  // pixel.
  Render(*control, in);
  return 0;
}
