/*
 * Turns pointers to member functions into table entries that can be called with a DISPPARAMS
 * array. InterfaceBuilder reads each signature, records the parameters in an InterfaceDescription
 * and stores a closure over the member pointer. When the closure runs, CallThroughSlots makes one
 * slot for each parameter: Load takes the argument from the CallContext, Pass gives it to the
 * member, and Finish hands out or frees what came back. An [in] slot borrows the caller's value or
 * keeps a converted one; an [out] slot owns what the member returns unless the member wrote
 * straight into the caller's storage.
 */
#pragma once
// Binds the members of a C++ interface to DISPIDs, so that one generic IDispatch serves them:
//
//   const InterfaceDescription& ICantel3::Description() {
//     static const InterfaceDescription d =
//         InterfaceBuilder<ICantel3>(ICantel3::Iid, u"ICantel3")
//             .Method(1, u"DetectDrives", &ICantel3::DetectDrives)
//             .Method(40, u"ItemAdd", &ICantel3::ItemAdd, {u"PathHDD"})
//             .Property(80, u"operation", &ICantel3::get_operation)
//             .Property(82, u"operationTimeout", &ICantel3::get_operationTimeout,
//                       &ICantel3::put_operationTimeout)
//             .Build();
//     return d;
//   }
//
// Parameter types come from the signature: values are [in]; a pointer to a value is [out], and a
// method's last one is its [out, retval] unless the method is added with Retval::None.

#include <initializer_list>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/com/ComPtr.h"
#include "platform/com/SafeArray.h"
#include "platform/com/TypeDescription.h"

// What one Invoke call passes down to the slots. params must not be null, since each argument
// lookup reads its count; result and argError may be null and are tested before use.
struct CallContext {
  DISPPARAMS* params;
  VARIANT* result;
  LCID locale;
  const MemberDescription* member;
  UINT* argError;

  // The argument of parameter `index` (the first parameter is the array's last element), or
  // null when the caller left it out.
  VARIANTARG* Argument(UINT index) const {
    // With two arguments, parameter 0 is rgvarg[1] and parameter 1 is rgvarg[0]. A property put
    // has a single argument, so its value is found at rgvarg[0] although it is passed as a named
    // one.
    return index < params->cArgs ? &params->rgvarg[params->cArgs - 1 - index] : nullptr;
  }
};

// Last makes a trailing out pointer the call's result, so the caller passes no argument for it;
// None leaves it an ordinary [out] parameter that takes an argument.
enum class Retval { Last, None };

namespace zorb::com_detail {

// T's interface must be completely defined where this is used, because is_base_of has to see its
// bases. An IUnknown** gives false, as removing one pointer leaves a pointer and not a class.
template <typename T>
constexpr bool kIsInterfacePointer =
    std::is_pointer_v<T> && std::is_base_of_v<IUnknown, std::remove_pointer_t<T>>;

// The VARIANT type that holds a C++ value type; VT_EMPTY for types no VARIANT holds.
template <typename T>
constexpr VARTYPE VarTypeOf() {
  // The match is on the exact type. A bare VT_ARRAY stands for an array of any element type:
  // TypeMatches accepts it that way, and StoreValue adds the real element type.
  if constexpr (std::is_same_v<T, LONG>) return VT_I4;
  else if constexpr (std::is_same_v<T, ULONG>) return VT_UI4;
  else if constexpr (std::is_same_v<T, SHORT>) return VT_I2;
  else if constexpr (std::is_same_v<T, USHORT>) return VT_UI2;
  else if constexpr (std::is_same_v<T, BYTE>) return VT_UI1;
  else if constexpr (std::is_same_v<T, CHAR>) return VT_I1;
  else if constexpr (std::is_same_v<T, LONGLONG>) return VT_I8;
  else if constexpr (std::is_same_v<T, ULONGLONG>) return VT_UI8;
  else if constexpr (std::is_same_v<T, FLOAT>) return VT_R4;
  else if constexpr (std::is_same_v<T, DOUBLE>) return VT_R8;
  else if constexpr (std::is_same_v<T, VARIANT_BOOL>) return VT_BOOL;
  else if constexpr (std::is_same_v<T, CY>) return VT_CY;
  else if constexpr (std::is_same_v<T, BSTR>) return VT_BSTR;
  else if constexpr (std::is_same_v<T, VARIANT>) return VT_VARIANT;
  else if constexpr (std::is_same_v<T, SAFEARRAY*>) return VT_ARRAY;
  else if constexpr (kIsInterfacePointer<T>)
    return std::is_base_of_v<IDispatch, std::remove_pointer_t<T>> ? VT_DISPATCH : VT_UNKNOWN;
  else return VT_EMPTY;
}

// This, and not is_pointer, separates values from out pointers: BSTR, SAFEARRAY* and interface
// pointers are pointers too, yet count as values, while LONG* does not.
template <typename T>
constexpr bool kIsValue = VarTypeOf<T>() != VT_EMPTY;

// Reads and writes the union member of a VARIANT that holds a T.
template <typename T>
T ReadField(const VARIANT& v) {
  // Nothing is converted or checked here: the caller makes sure first that vt fits T. The result
  // is a plain copy of the field, with no reference added and no string duplicated.
  if constexpr (std::is_same_v<T, LONG>) return v.lVal;
  else if constexpr (std::is_same_v<T, ULONG>) return v.ulVal;
  else if constexpr (std::is_same_v<T, SHORT>) return v.iVal;
  else if constexpr (std::is_same_v<T, USHORT>) return v.uiVal;
  else if constexpr (std::is_same_v<T, BYTE>) return v.bVal;
  else if constexpr (std::is_same_v<T, CHAR>) return v.cVal;
  else if constexpr (std::is_same_v<T, LONGLONG>) return v.llVal;
  else if constexpr (std::is_same_v<T, ULONGLONG>) return v.ullVal;
  else if constexpr (std::is_same_v<T, FLOAT>) return v.fltVal;
  else if constexpr (std::is_same_v<T, DOUBLE>) return v.dblVal;
  else if constexpr (std::is_same_v<T, VARIANT_BOOL>) return v.boolVal;
  else if constexpr (std::is_same_v<T, CY>) return v.cyVal;
  else if constexpr (std::is_same_v<T, BSTR>) return v.bstrVal;
  else if constexpr (std::is_same_v<T, SAFEARRAY*>) return v.parray;
  else return static_cast<T>(v.punkVal);
}

template <typename T>
void WriteField(VARIANT& v, T value) {
  // Sets the field alone and leaves vt to the caller.
  if constexpr (std::is_same_v<T, LONG>) v.lVal = value;
  else if constexpr (std::is_same_v<T, ULONG>) v.ulVal = value;
  else if constexpr (std::is_same_v<T, SHORT>) v.iVal = value;
  else if constexpr (std::is_same_v<T, USHORT>) v.uiVal = value;
  else if constexpr (std::is_same_v<T, BYTE>) v.bVal = value;
  else if constexpr (std::is_same_v<T, CHAR>) v.cVal = value;
  else if constexpr (std::is_same_v<T, LONGLONG>) v.llVal = value;
  else if constexpr (std::is_same_v<T, ULONGLONG>) v.ullVal = value;
  else if constexpr (std::is_same_v<T, FLOAT>) v.fltVal = value;
  else if constexpr (std::is_same_v<T, DOUBLE>) v.dblVal = value;
  else if constexpr (std::is_same_v<T, VARIANT_BOOL>) v.boolVal = value;
  else if constexpr (std::is_same_v<T, CY>) v.cyVal = value;
  else if constexpr (std::is_same_v<T, BSTR>) v.bstrVal = value;
  else if constexpr (std::is_same_v<T, SAFEARRAY*>) v.parray = value;
  else v.punkVal = value;
}

// Frees what a value of T owns.
template <typename T>
void FreeValue(T& value) {
  if constexpr (std::is_same_v<T, BSTR>) SysFreeString(value);
  else if constexpr (std::is_same_v<T, SAFEARRAY*>) SafeArrayDestroy(value);
  else if constexpr (std::is_same_v<T, VARIANT>) VariantClear(&value);
  else if constexpr (kIsInterfacePointer<T>) {
    // An interface pointer may be null here when the member failed or returned no object.
    if (value != nullptr) value->Release();
  }
  // Clearing the value means that a second call finds nothing left to free.
  value = T{};
}

// Moves `value` into `target`, which is empty.
template <typename T>
void StoreValue(T& value, VARIANT& target) {
  if constexpr (std::is_same_v<T, VARIANT>) {
    // A VARIANT brings its own vt, so it is copied whole instead of being wrapped in another one.
    target = value;
  } else {
    VARTYPE type = VarTypeOf<T>();
    if constexpr (std::is_same_v<T, SAFEARRAY*>) {
      // A null array has no element type to ask for, so it is labelled as an array of VARIANTs. An
      // array of strings gets VT_ARRAY | VT_BSTR.
      VARTYPE element = VT_VARIANT;
      if (value != nullptr) SafeArrayGetVartype(value, &element);
      type = VT_ARRAY | element;
    }
    target.vt = type;
    WriteField<T>(target, value);
  }
  // Ownership has passed to target; leaving the pointer here as well would let both sides free it.
  value = T{};
}

// Whether the VARIANT type `actual` is the declared `wanted` (any array for an array).
inline bool TypeMatches(VARTYPE actual, VARTYPE wanted) {
  // For VT_ARRAY, an actual VT_ARRAY | VT_BSTR matches, but not with VT_BYREF added: the pointer
  // is then one level deeper. OutSlot strips that bit before it asks.
  return wanted == VT_ARRAY ? (actual & (VT_ARRAY | VT_BYREF)) == VT_ARRAY : actual == wanted;
}

// Scripting callers often pass a variable as a reference to a VARIANT; this goes one level down to
// the value itself.
inline const VARIANT* FollowVariantReference(const VARIANT* argument) {
  return argument->vt == (VT_BYREF | VT_VARIANT) ? argument->pvarVal : argument;
}

// An [in] value parameter.
template <typename T>
struct InSlot {
  // Keeps the result of a conversion as long as the slot, so that a string read from it stays
  // valid during the member's call.
  Variant converted;
  // Borrowed from the caller's argument, from converted or from held. The slot never frees it, and
  // a member that wants to keep it must copy it or add a reference.
  T value{};
  // The reference gained by QueryInterface, given back when the slot is destroyed after the call.
  ComPtr<IUnknown> held;

  HRESULT Load(CallContext& call, UINT index, const ParamDescription& param) {
    const VARIANTARG* argument = call.Argument(index);
    if (argument == nullptr) {
      if (!(param.flags & PARAMFLAG_FOPT)) return DISP_E_PARAMNOTOPTIONAL;
      if constexpr (std::is_same_v<T, VARIANT>) {
        // Automation's mark for an omitted argument. Other types have no such mark, so the member
        // sees T{}, such as 0 or null.
        value.vt = VT_ERROR;
        value.scode = DISP_E_PARAMNOTFOUND;
      }
      return S_OK;
    }
    const VARIANT* source = FollowVariantReference(argument);
    if constexpr (std::is_same_v<T, VARIANT>) {
      value = *source;
      return S_OK;
    } else if constexpr (std::is_same_v<T, SAFEARRAY*>) {
      // The element type is not compared with anything here, so the member has to check it.
      if ((source->vt & (VT_ARRAY | VT_BYREF)) == (VT_ARRAY | VT_BYREF))
        value = *source->pparray;
      else if (source->vt & VT_ARRAY)
        value = source->parray;
      else
        return DISP_E_TYPEMISMATCH;
      return S_OK;
    } else {
      constexpr VARTYPE type = VarTypeOf<T>();
      if (source->vt != type) {
        // Only a differing type is converted: a VT_I2 holding 5 becomes a VT_I4 holding 5 for a
        // LONG, while a VT_I4 is read in place. The locale decides how text is read as a number or
        // date.
        const HRESULT hr = VariantChangeTypeEx(&converted, source, call.locale, 0, type);
        // Here E_NOINTERFACE means that the argument holds no suitable object, which a caller of
        // Invoke expects to see as a type mismatch.
        if (FAILED(hr)) return hr == E_NOINTERFACE ? DISP_E_TYPEMISMATCH : hr;
        source = &converted;
      }
      if constexpr (kIsInterfacePointer<T>) {
        using Interface = std::remove_pointer_t<T>;
        IUnknown* object = source->punkVal;
        // A null object is a legal argument and reaches the member as null.
        if (object == nullptr) return S_OK;
        // The VARIANT promises no more than IUnknown or IDispatch, so the object is asked for the
        // exact interface before the pointer is used as one.
        if (FAILED(object->QueryInterface(UuidOf<Interface>(),
                                          reinterpret_cast<void**>(held.ReleaseAndGetAddressOf()))))
          return DISP_E_TYPEMISMATCH;
        // held is typed as IUnknown but contains the very pointer that QueryInterface returned for
        // Interface, so going through void* restores its type without adjusting the address.
        value = static_cast<T>(static_cast<void*>(held.Get()));
      } else {
        value = ReadField<T>(*source);
      }
      return S_OK;
    }
  }
  T Pass() { return value; }
  // An [in] value has nothing to hand back; the members' destructors do the cleaning up.
  void Finish(CallContext&, HRESULT) {}
};

// An [out] or [in, out] pointer parameter, or the [out, retval].
template <typename T>
struct OutSlot {
  // Owned by the slot until Finish stores or frees it.
  T local{};
  // Points at local or at the caller's own storage, and is never left at null by default, so a
  // member can write through it even when an optional argument was omitted.
  T* target = &local;
  VARIANT* writeBack = nullptr;  // a by-reference VARIANT that receives the value afterwards
  bool retval = false;

  HRESULT Load(CallContext& call, UINT index, const ParamDescription& param) {
    retval = (param.flags & PARAMFLAG_FRETVAL) != 0;
    // The result has no entry in the argument array; Finish delivers it through call.result.
    if (retval) return S_OK;
    VARIANTARG* argument = call.Argument(index);
    if (argument == nullptr)
      return (param.flags & PARAMFLAG_FOPT) ? S_OK : DISP_E_PARAMNOTOPTIONAL;
    constexpr VARTYPE type = VarTypeOf<T>();
    if constexpr (std::is_same_v<T, VARIANT>) {
      if (!(argument->vt & VT_BYREF) || argument->vt != (VT_BYREF | VT_VARIANT))
        return DISP_E_TYPEMISMATCH;
      target = argument->pvarVal;
      return S_OK;
    } else {
      // An exact reference, such as VT_BYREF | VT_I4 for a LONG*, lets the member write straight
      // into the caller's variable, with no copy back.
      if ((argument->vt & VT_BYREF) && TypeMatches(argument->vt & ~VT_BYREF, type)) {
        target = static_cast<T*>(argument->byref);
        return S_OK;
      }
      if (argument->vt != (VT_BYREF | VT_VARIANT)) return DISP_E_TYPEMISMATCH;
      VARIANT* inner = argument->pvarVal;
      if (TypeMatches(inner->vt, type))
        local = ReadField<T>(*inner);  // [in, out]: the member may free and replace it
      else if (inner->vt != VT_EMPTY)
        return DISP_E_TYPEMISMATCH;
      // Remembered only once the type has been accepted. An empty VARIANT is accepted too, as a
      // plain [out] whose type is set when the value is stored.
      writeBack = inner;
      return S_OK;
    }
  }
  T* Pass() { return target; }
  void Finish(CallContext& call, HRESULT hr) {
    // The member wrote into the caller's storage, so the value is already delivered and belongs to
    // the caller.
    if (target != &local) return;
    if (writeBack != nullptr) {
      // A VARIANT that held a value gets local back even after a failure, because the member may
      // have freed the old value and the VARIANT would still point to it. One that was empty stays
      // empty on failure, and local is freed.
      if (SUCCEEDED(hr) || writeBack->vt != VT_EMPTY)
        StoreValue(local, *writeBack);
      else
        FreeValue(local);
      return;
    }
    // The value is freed if the call failed, if the caller wanted no result, or if this was an
    // omitted optional [out] argument.
    if (SUCCEEDED(hr) && retval && call.result != nullptr)
      StoreValue(local, *call.result);
    else
      FreeValue(local);
  }
};

// Chooses the slot from the parameter type: LONG and IUnknown* get an InSlot, LONG* and IUnknown**
// an OutSlot.
template <typename A>
struct SlotFor {
  using type = InSlot<A>;
};
template <typename T>
  requires(kIsValue<T>)
struct SlotFor<T*> {
  using type = OutSlot<T>;
};
// A BSTR is itself a pointer to characters; naming it here keeps it an [in] value whatever its
// character type is.
template <>
struct SlotFor<BSTR> {
  using type = InSlot<BSTR>;
};

template <typename A>
ParamDescription DescribeParam(bool isRetval) {
  // A LONG* becomes VT_BYREF | VT_I4 with the out flag, a LONG becomes VT_I4 with the in flag. The
  // name stays empty until Add fills it in.
  if constexpr (std::is_pointer_v<A> && !kIsValue<A>) {
    using T = std::remove_pointer_t<A>;
    static_assert(kIsValue<T>, "a parameter type that no VARIANT holds");
    return {u"", static_cast<VARTYPE>(VT_BYREF | VarTypeOf<T>()),
            static_cast<USHORT>(isRetval ? PARAMFLAG_FOUT | PARAMFLAG_FRETVAL : PARAMFLAG_FOUT)};
  } else {
    static_assert(kIsValue<A>, "a parameter type that no VARIANT holds");
    return {u"", VarTypeOf<A>(), PARAMFLAG_FIN};
  }
}

template <typename A>
constexpr bool kIsOutPointer = std::is_pointer_v<A> && !kIsValue<A>;

// Loads the slots, calls the member if all of them loaded, then finishes those that did. The slots
// live until the return, so converted values and held references outlast the member's call.
template <typename I, typename... A, std::size_t... K>
HRESULT CallThroughSlots(I* object, HRESULT (I::*method)(A...), CallContext& call,
                         UINT* argError, std::index_sequence<K...>) {
  std::tuple<typename SlotFor<A>::type...> slots;
  HRESULT hr = S_OK;
  std::size_t loaded = 0;
  [[maybe_unused]] auto load = [&](auto& slot, std::size_t k) {
    if (FAILED(hr)) return;
    hr = slot.Load(call, static_cast<UINT>(k), call.member->params[k]);
    if (FAILED(hr)) {
      // The index is the one in rgvarg: with three arguments, a bad first parameter reports 3 - 1
      // - 0 = 2. For a missing argument there is no such index, and argError is left alone.
      if (argError != nullptr && k < call.params->cArgs)
        *argError = static_cast<UINT>(call.params->cArgs - 1 - k);
      return;
    }
    ++loaded;
  };
  (load(std::get<K>(slots), K), ...);
  // The comma folds run left to right, so by now hr holds the first load failure, if there was
  // one, and the member is skipped.
  if (SUCCEEDED(hr)) hr = (object->*method)(std::get<K>(slots).Pass()...);
  const HRESULT result = hr;
  [[maybe_unused]] auto finish = [&](auto& slot, std::size_t k) {
    // Slots load in order, so loaded is also the index of the first one that failed; that slot and
    // those behind it took nothing over. Earlier ones are finished with the failure code and put
    // back or free what they hold.
    if (k < loaded) slot.Finish(call, result);
  };
  (finish(std::get<K>(slots), K), ...);
  return result;
}

}  // namespace zorb::com_detail

// Collects one interface's members through chained calls that return the builder itself, ending
// with Build.
template <typename I>
class InterfaceBuilder {
 public:
  InterfaceBuilder(const IID& iid, std::u16string name, InterfaceKind kind = InterfaceKind::Dual) {
    description_.iid = iid;
    description_.name = std::move(name);
    description_.kind = kind;
  }

  InterfaceBuilder& Help(std::u16string text) {
    description_.helpString = std::move(text);
    return *this;
  }

  template <typename... A>
  InterfaceBuilder& Method(DISPID dispId, std::u16string name, HRESULT (I::*method)(A...),
                           std::initializer_list<Param> params = {}, Retval retval = Retval::Last) {
    Add(MemberKind::Method, dispId, std::move(name), method, params, retval);
    return *this;
  }

  // The getter takes a single out pointer, which becomes the property's result.
  template <typename T>
  InterfaceBuilder& Property(DISPID dispId, std::u16string name, HRESULT (I::*get)(T*),
                             std::initializer_list<Param> params = {}) {
    Add(MemberKind::PropertyGet, dispId, std::move(name), get, params, Retval::Last);
    return *this;
  }

  template <typename T, typename U>
  InterfaceBuilder& Property(DISPID dispId, std::u16string name, HRESULT (I::*get)(T*),
                             HRESULT (I::*put)(U), std::initializer_list<Param> params = {}) {
    // The name is copied for the getter and moved for the setter, so this order matters. Both
    // entries share the DISPID and differ in kind, and params applies to each: its first entry
    // describes the getter's result and the setter's value.
    Add(MemberKind::PropertyGet, dispId, name, get, params, Retval::Last);
    Add(MemberKind::PropertyPut, dispId, std::move(name), put, params, Retval::None);
    return *this;
  }

  template <typename U>
  InterfaceBuilder& PutOnly(DISPID dispId, std::u16string name, HRESULT (I::*put)(U),
                            std::initializer_list<Param> params = {}) {
    Add(MemberKind::PropertyPut, dispId, std::move(name), put, params, Retval::None);
    return *this;
  }

  // A member of a dispinterface (an event): described, not called.
  InterfaceBuilder& Event(DISPID dispId, std::u16string name,
                          std::initializer_list<Param> params = {}) {
    // With no C++ signature to read, the parameter types are taken as given, and invoke is not
    // set.
    MemberDescription member{dispId, std::move(name), MemberKind::Method, {}, VT_EMPTY, {}};
    for (const Param& p : params)
      member.params.push_back({p.name, p.type, static_cast<USHORT>(p.flags | PARAMFLAG_FIN)});
    description_.members.push_back(std::move(member));
    return *this;
  }

  // Moves the description out, so a builder is good for one Build.
  InterfaceDescription Build() { return std::move(description_); }

 private:
  template <typename... A>
  void Add(MemberKind kind, DISPID dispId, std::u16string name, HRESULT (I::*method)(A...),
           std::initializer_list<Param> params, Retval retval) {
    using namespace zorb::com_detail;
    MemberDescription member{dispId, std::move(name), kind, {}, VT_EMPTY, {}};
    constexpr std::size_t count = sizeof...(A);
    const bool lastIsRetval = [&] {
      // The empty list needs its own branch: count - 1 would wrap around and tuple_element would
      // not compile.
      if constexpr (count == 0) {
        return false;
      } else {
        using Last = std::tuple_element_t<count - 1, std::tuple<A...>>;
        // For (BSTR, LONG*) the LONG* is the result. A trailing IUnknown* is an input value, so
        // such a method has none.
        return retval == Retval::Last && kIsOutPointer<Last>;
      }
    }();
    std::size_t k = 0;
    ((member.params.push_back(DescribeParam<A>(lastIsRetval && k == count - 1)), ++k), ...);
    auto given = params.begin();
    // Entries pair up with parameters by position. The list may be shorter than the signature, and
    // the rest then keep an empty name and their derived type.
    for (std::size_t i = 0; i < member.params.size() && given != params.end(); ++i, ++given) {
      ParamDescription& p = member.params[i];
      p.name = given->name;
      // Replaces the base type and keeps the reference bit. This changes only the description: the
      // slots still convert by the C++ type.
      if (given->type != VT_EMPTY) p.type = static_cast<VARTYPE>((p.type & VT_BYREF) | given->type);
      // Flags are added to the derived ones, and the slots do read them: PARAMFLAG_FOPT lets an
      // argument be left out.
      p.flags |= given->flags;
    }
    // Taken after the overrides so that a given type shows here too: VT_BYREF | VT_I4 yields
    // VT_I4.
    if (lastIsRetval) member.resultType = member.params.back().type & ~VT_BYREF;
    // object must be an I* passed as void*; a pointer to the implementing class could have another
    // address. The closure copies the member pointer and so does not depend on the builder.
    member.invoke = [method](void* object, CallContext& call) -> HRESULT {
      return CallThroughSlots(static_cast<I*>(object), method, call, call.argError,
                              std::index_sequence_for<A...>{});
    };
    description_.members.push_back(std::move(member));
  }

  InterfaceDescription description_;
};
