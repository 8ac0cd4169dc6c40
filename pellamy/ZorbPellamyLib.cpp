/*
 * Describes the IPellamy interface, its event interface and the type library that holds both, and
 * supplies the code that turns an Invoke call into a typed call on the object. Members 1 to 6
 * carry their own binding lambdas, while the builder binds 7 to 15 from method pointers. Each
 * lambda loads its slots, stops if that fails, calls the target and then finishes its out slots
 * with the call's result. The descriptions are made on first use and kept as statics, so the
 * library description can hold pointers to them.
 */
#include "pellamy/ZorbPellamyLib.h"

#include <cstdint>

#include "platform/com/DispatchBinding.h"

namespace {

using zorb::com_detail::InSlot;
using zorb::com_detail::OutSlot;

// A pointer or handle as it crosses Invoke.
using PointerValue = ULONGLONG;

// The value passes through uintptr_t because an integer converts cleanly to a pointer only at
// pointer width, while the transported value has 64 bits on every platform.
void* AsPointer(PointerValue value) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(value)); }
PointerValue FromPointer(const void* pointer) { return reinterpret_cast<std::uintptr_t>(pointer); }

// Loads the argument slots in parameter order; the first that fails names its argument.
template <typename... Slots>
HRESULT LoadArguments(CallContext& call, Slots&... slots) {
  // `hr` and `index` are shared by the successive calls of the lambda. After the first failure the
  // remaining slots are skipped, so a caller must not use any slot unless the result is a success.
  HRESULT hr = S_OK;
  UINT index = 0;
  auto load = [&](auto& slot) {
    if (FAILED(hr)) return;
    hr = slot.Load(call, index, call.member->params[index]);
    // DISPPARAMS holds its arguments last to first, so the position is turned round: of 3
    // arguments, parameter 0 is reported as 2. A parameter beyond the passed arguments, such as an
    // omitted return value, has no position to report.
    if (FAILED(hr) && call.argError != nullptr && index < call.params->cArgs)
      *call.argError = call.params->cArgs - 1 - index;
    ++index;
  };
  (load(slots), ...);
  // The comma fold above runs from left to right, so the slots must be listed in the order of the
  // member's parameters; a swapped pair would be loaded against each other's description.
  return hr;
}

// Takes the out slots only, after the target has returned, and gives each the HRESULT of the call
// so that it can tell success from failure.
template <typename... Slots>
void FinishArguments(CallContext& call, HRESULT hr, Slots&... slots) {
  (slots.Finish(call, hr), ...);
}

// The cast from void* adjusts nothing, so `object` must have been stored as an IPellamy pointer,
// not as a pointer to the implementing class or another of its bases.
IPellamy* Target(void* object) { return static_cast<IPellamy*>(object); }

// The type is given without VT_BYREF here and in the two helpers below, which add that flag
// themselves because their arguments are written through a pointer.
ParamDescription In(const char16_t* name, VARTYPE type) { return {name, type, PARAMFLAG_FIN}; }
ParamDescription Out(const char16_t* name, VARTYPE type) {
  return {name, static_cast<VARTYPE>(VT_BYREF | type), PARAMFLAG_FOUT};
}
// PARAMFLAG_FRETVAL marks the argument that automation clients see as the result of the call. It
// stays an ordinary trailing argument of the C++ method.
ParamDescription Retval(const char16_t* name, VARTYPE type) {
  return {name, static_cast<VARTYPE>(VT_BYREF | type), PARAMFLAG_FOUT | PARAMFLAG_FRETVAL};
}

// The six members whose arguments hold pointers or handles, described and bound by hand.
std::vector<MemberDescription> FileMembers() {
  // The parameter list, the slot types and the order in LoadArguments describe the same signature
  // three times in each entry below, so a change to one must be made in all three.
  std::vector<MemberDescription> members;
  members.push_back(
      {1, u"CreateFile", MemberKind::Method,
       {In(u"lpFileName", VT_BSTR), In(u"dwDesiredAccess", VT_UI4), In(u"dwShareMode", VT_UI4),
        In(u"lpSecurityAttributes", VT_UI8), In(u"dwCreationDisposition", VT_UI4),
        In(u"dwFlagsAndAttributes", VT_UI4), In(u"hTemplateFile", VT_UI8), Retval(u"hFile", VT_UI8)},
       VT_UI8,
       [](void* object, CallContext& call) {
         // One slot for each of the eight parameters, the returned handle included. They live
         // until the lambda returns, so what Pass yields stays usable throughout the call.
         InSlot<BSTR> name;
         InSlot<ULONG> access, share, disposition, flags;
         InSlot<PointerValue> security, templateFile;
         OutSlot<PointerValue> file;
         HRESULT hr = LoadArguments(call, name, access, share, security, disposition, flags,
                                    templateFile, file);
         if (FAILED(hr)) return hr;
         // The method writes a HANDLE but the slot holds an integer, so the handle goes through a
         // local. It starts as null, which gives the caller 0 when the method sets nothing.
         HANDLE handle = nullptr;
         hr = Target(object)->CreateFile(name.Pass(), access.Pass(), share.Pass(),
                                         AsPointer(security.Pass()), disposition.Pass(),
                                         flags.Pass(), AsPointer(templateFile.Pass()), &handle);
         *file.Pass() = FromPointer(handle);
         // Must follow the store into the slot, or the slot would be finished without the handle.
         FinishArguments(call, hr, file);
         return hr;
       }});
  members.push_back(
      {2, u"ReadFile", MemberKind::Method,
       {In(u"hFile", VT_UI8), In(u"lpBuffer", VT_UI8), In(u"nNumberOfBytesToRead", VT_UI4),
        Out(u"lpNumberOfBytesRead", VT_UI4), In(u"lpOverlapped", VT_UI8), Retval(u"result", VT_BOOL)},
       VT_BOOL,
       [](void* object, CallContext& call) {
         // The buffer arrives as a bare address in a 64-bit integer. It means something only in
         // the process that owns the memory, and `count` is the only statement of its size.
         InSlot<PointerValue> file, buffer, overlapped;
         InSlot<ULONG> count;
         OutSlot<ULONG> read;
         OutSlot<VARIANT_BOOL> result;
         HRESULT hr = LoadArguments(call, file, buffer, count, read, overlapped, result);
         if (FAILED(hr)) return hr;
         hr = Target(object)->ReadFile(AsPointer(file.Pass()), AsPointer(buffer.Pass()), count.Pass(),
                                       read.Pass(), AsPointer(overlapped.Pass()), result.Pass());
         // S_FALSE does not count as a failure for FAILED, so a method's partial or negative
         // answer reaches Finish and the caller unchanged.
         FinishArguments(call, hr, read, result);
         return hr;
       }});
  members.push_back(
      {3, u"SetFilePointer", MemberKind::Method,
       {In(u"hFile", VT_UI8), In(u"lDistanceToMove", VT_I4), Out(u"lpDistanceToMoveHigh", VT_I4),
        In(u"dwMoveMethod", VT_UI4), Retval(u"dwResult", VT_UI4)},
       VT_UI4,
       [](void* object, CallContext& call) {
         // In and out slots are mixed here because `high` stands between two inputs in the
         // parameter list, and loading goes by position.
         InSlot<PointerValue> file;
         InSlot<LONG> distance;
         OutSlot<LONG> high;
         InSlot<ULONG> method;
         OutSlot<ULONG> result;
         HRESULT hr = LoadArguments(call, file, distance, high, method, result);
         if (FAILED(hr)) return hr;
         hr = Target(object)->SetFilePointer(AsPointer(file.Pass()), distance.Pass(), high.Pass(),
                                             method.Pass(), result.Pass());
         FinishArguments(call, hr, high, result);
         return hr;
       }});
  members.push_back({4, u"CloseHandle", MemberKind::Method,
                     {In(u"hObject", VT_UI8), Retval(u"result", VT_BOOL)},
                     VT_BOOL,
                     [](void* object, CallContext& call) {
                       // A handle is an integer like any other here; no reference is counted and
                       // nothing is released by the binding itself.
                       InSlot<PointerValue> handle;
                       OutSlot<VARIANT_BOOL> result;
                       HRESULT hr = LoadArguments(call, handle, result);
                       if (FAILED(hr)) return hr;
                       hr = Target(object)->CloseHandle(AsPointer(handle.Pass()), result.Pass());
                       FinishArguments(call, hr, result);
                       return hr;
                     }});
  members.push_back(
      {5, u"GetFileSize", MemberKind::Method,
       {In(u"hFile", VT_UI8), Out(u"lpFileSizeHigh", VT_UI4), Out(u"lFileSize", VT_UI4)},
       VT_EMPTY,
       [](void* object, CallContext& call) {
         // Neither size half is marked as the return value, which is why the member's return type
         // is VT_EMPTY and both halves come back through arguments.
         InSlot<PointerValue> file;
         OutSlot<ULONG> high, low;
         HRESULT hr = LoadArguments(call, file, high, low);
         if (FAILED(hr)) return hr;
         hr = Target(object)->GetFileSize(AsPointer(file.Pass()), high.Pass(), low.Pass());
         FinishArguments(call, hr, high, low);
         return hr;
       }});
  members.push_back(
      {6, u"GetSessionCount", MemberKind::Method,
       {In(u"hFile", VT_UI8), Out(u"lSessionCount", VT_I4), Out(u"dwArrDistToSession", VT_UI8),
        Retval(u"result", VT_BOOL)},
       VT_BOOL,
       [](void* object, CallContext& call) {
         InSlot<PointerValue> file;
         OutSlot<LONG> count;
         OutSlot<PointerValue> table;
         OutSlot<VARIANT_BOOL> result;
         HRESULT hr = LoadArguments(call, file, count, table, result);
         if (FAILED(hr)) return hr;
         // The method hands back a pointer to its table, and only that address is passed on, as an
         // integer; the entries are not copied. A table that is not set reaches the caller as 0.
         DWORD* distances = nullptr;
         hr = Target(object)->GetSessionCount(AsPointer(file.Pass()), count.Pass(), &distances,
                                              result.Pass());
         *table.Pass() = FromPointer(distances);
         FinishArguments(call, hr, count, table, result);
         return hr;
       }});
  return members;
}

}  // namespace

const InterfaceDescription& IPellamy::Description() {
  // Initialised once, on the first call, even when several threads arrive together. Its address
  // stays valid until the program ends, as the type library needs.
  static const InterfaceDescription description = [] {
    InterfaceDescription built =
        InterfaceBuilder<IPellamy>(IPellamy::Iid, u"IPellamy")
            .Help(u"IPellamy Interface")
            .Method(7, u"IsEncrypted", &IPellamy::IsEncrypted, {u"value"})
            .Method(8, u"SetPassword", &IPellamy::SetPassword, {u"pwd", u"result"})
            .Method(9, u"IsDamagedImage", &IPellamy::IsDamagedImage, {u"value"})
            .Property(10, u"sessionCount", &IPellamy::get_sessionCount, {u"count"})
            .Property(11, u"imageType", &IPellamy::get_imageType, {u"type"})
            .Property(12, u"lastError", &IPellamy::get_lastError, {u"pVal"})
            .PutOnly(13, u"logFileName", &IPellamy::put_logFileName, {u"newVal"})
            .Method(14, u"SetAdditionalParam", &IPellamy::SetAdditionalParam,
                    {u"ParamName", u"ParamValue"}, Retval::None)
            .Method(15, u"GetAdditionalParam", &IPellamy::GetAdditionalParam,
                    {u"ParamName", u"ParamValue"})
            .Build();
    // Puts the handwritten members in front of the built ones, so the list runs by id from 1 to
    // 15. The elements are moved out of the old list before it is replaced.
    std::vector<MemberDescription> members = FileMembers();
    for (MemberDescription& member : built.members) members.push_back(std::move(member));
    built.members = std::move(members);
    return built;
  }();
  return description;
}

const InterfaceDescription& IPellamyEventsDescription() {
  // The event interface has an identity but no members. It is a dispinterface, so events would be
  // reached through IDispatch::Invoke rather than a vtable.
  static const InterfaceDescription description =
      InterfaceBuilder<IDispatch>(DIID__IPellamyEvents, u"_IPellamyEvents",
                                  InterfaceKind::Dispinterface)
          .Help(u"_IPellamyEvents Interface")
          .Build();
  return description;
}

const TypeLibraryDescription& ZorbPellamyLib() {
  // Each of the two interfaces is the default in its own direction: IPellamy for calls into the
  // object, the events, marked as a source, for calls it makes to its clients.
  static const CoclassDescription pellamy{
      CLSID_Pellamy,
      u"Pellamy",
      u"Pellamy Class",
      {{&IPellamy::Description(), IMPLTYPEFLAG_FDEFAULT},
       {&IPellamyEventsDescription(), IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}}};
  // Stores the address of `pellamy`, so that object must be static as well and is declared first.
  // Both interfaces are listed again here because the library keeps its own list beside the
  // coclass's.
  static const TypeLibraryDescription library{LIBID_ZorbPellamyLib,
                                              u"ZorbPellamyLib",
                                              u"ZorbPellamy 1.0 Type Library",
                                              1,
                                              0,
                                              0x409,
                                              {&IPellamy::Description(), &IPellamyEventsDescription()},
                                              {&pellamy}};
  return library;
}
