#pragma once
// Handing an interface pointer to another thread. The receiving thread gets the object itself
// when it is in the object's apartment, and otherwise a proxy that answers IUnknown and
// IDispatch and runs every call on the object's thread (RPC_E_DISCONNECTED once that apartment
// has ended). A proxy's last release frees the object on its own thread.
//
// Objects marshalled from the multithreaded apartment are handed over directly: they serve
// every thread themselves. Pointers passed without marshalling stay direct calls.

#include "platform/com/Unknown.h"

struct ISequentialStream : IUnknown {
  static constexpr IID Iid = MakeGuid("{0C733A30-2A1C-11CE-ADE5-00AA0044773D}");
  virtual HRESULT Read(void* buffer, ULONG size, ULONG* read) = 0;
  virtual HRESULT Write(const void* buffer, ULONG size, ULONG* written) = 0;

 protected:
  ~ISequentialStream() = default;
};

constexpr DWORD STREAM_SEEK_SET = 0;
constexpr DWORD STREAM_SEEK_CUR = 1;
constexpr DWORD STREAM_SEEK_END = 2;

struct IStream : ISequentialStream {
  static constexpr IID Iid = MakeGuid("{0000000C-0000-0000-C000-000000000046}");
  using BaseInterface = ISequentialStream;
  // Moves to `move` bytes from the start, the current position or the end (STREAM_SEEK_*).
  virtual HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) = 0;

 protected:
  ~IStream() = default;
};
using LPSTREAM = IStream*;

// CO_E_NOTINITIALIZED outside an apartment; E_NOINTERFACE when the object lacks `riid`.
HRESULT CoMarshalInterThreadInterfaceInStream(REFIID riid, IUnknown* object, LPSTREAM* stream);
// Unmarshals and releases the stream, whatever the result. In another single-threaded apartment
// only IUnknown and IDispatch can be asked for (E_NOINTERFACE otherwise).
HRESULT CoGetInterfaceAndReleaseStream(LPSTREAM stream, REFIID riid, void** object);
