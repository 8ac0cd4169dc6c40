/*
 * Declares the COM contracts by which an object is saved and restored: into one flat byte stream,
 * or into a storage that holds several named streams. Both persistence interfaces extend the one
 * that reports a class ID, so a container can write that ID beside the data and later create the
 * right class before loading it. The two factory functions return memory-backed versions of the
 * stream and the storage, handed out through interface pointers.
 */
#pragma once
// Persistence of objects into streams and storages (IPersist, IPersistStreamInit,
// IPersistStorage), a storage of named streams (IStorage, the members a control's persistence
// uses), and both in memory.

#include "platform/com/Marshal.h"

// Reading is the value 0, so it cannot be tested as a flag: the access mode is the value of the
// low two bits, which the sharing and creation bits are added to.
constexpr DWORD STGM_READ = 0x0;
constexpr DWORD STGM_WRITE = 0x1;
constexpr DWORD STGM_READWRITE = 0x2;
constexpr DWORD STGM_SHARE_EXCLUSIVE = 0x10;
constexpr DWORD STGM_CREATE = 0x1000;

constexpr HRESULT STG_E_FILENOTFOUND = static_cast<HRESULT>(0x80030002u);
constexpr HRESULT STG_E_INVALIDPOINTER = static_cast<HRESULT>(0x80030009u);
constexpr HRESULT STG_E_INVALIDFUNCTION = static_cast<HRESULT>(0x80030001u);
constexpr HRESULT STG_E_FILEALREADYEXISTS = static_cast<HRESULT>(0x80030050u);
constexpr HRESULT STG_E_READFAULT = static_cast<HRESULT>(0x8003001Eu);

struct IStorage : IUnknown {
  static constexpr IID Iid = MakeGuid("{0000000B-0000-0000-C000-000000000046}");
  // With STGM_CREATE an existing stream of that name is replaced.
  virtual HRESULT CreateStream(const OLECHAR* name, DWORD mode, DWORD reserved1, DWORD reserved2,
                               IStream** stream) = 0;
  virtual HRESULT OpenStream(const OLECHAR* name, void* reserved1, DWORD mode, DWORD reserved2,
                             IStream** stream) = 0;

 protected:
  // A protected destructor keeps callers from deleting through an interface pointer; an object's
  // life ends through Release.
  ~IStorage() = default;
};

struct IPersist : IUnknown {
  static constexpr IID Iid = MakeGuid("{0000010C-0000-0000-C000-000000000046}");
  virtual HRESULT GetClassID(CLSID* clsid) = 0;

 protected:
  ~IPersist() = default;
};

struct IPersistStreamInit : IPersist {
  static constexpr IID Iid = MakeGuid("{7FD52380-4E07-101B-AE2D-08002B2EC713}");
  using BaseInterface = IPersist;
  // By COM convention S_OK means changed and S_FALSE unchanged; both pass SUCCEEDED, so compare
  // with S_OK.
  virtual HRESULT IsDirty() = 0;
  virtual HRESULT Load(IStream* stream) = 0;
  virtual HRESULT Save(IStream* stream, BOOL clearDirty) = 0;
  virtual HRESULT GetSizeMax(ULARGE_INTEGER* size) = 0;
  virtual HRESULT InitNew() = 0;

 protected:
  ~IPersistStreamInit() = default;
};

struct IPersistStorage : IPersist {
  static constexpr IID Iid = MakeGuid("{0000010A-0000-0000-C000-000000000046}");
  using BaseInterface = IPersist;
  virtual HRESULT IsDirty() = 0;
  virtual HRESULT InitNew(IStorage* storage) = 0;
  virtual HRESULT Load(IStorage* storage) = 0;
  virtual HRESULT Save(IStorage* storage, BOOL sameAsLoad) = 0;
  // Ends the period after Save in which the object must not write to its storage; a non-null
  // storage replaces the one it held.
  virtual HRESULT SaveCompleted(IStorage* storage) = 0;
  virtual HRESULT HandsOffStorage() = 0;

 protected:
  ~IPersistStorage() = default;
};

inline constexpr IID IID_IStream = IStream::Iid;
inline constexpr IID IID_IStorage = IStorage::Iid;
inline constexpr IID IID_IPersist = IPersist::Iid;
inline constexpr IID IID_IPersistStreamInit = IPersistStreamInit::Iid;
inline constexpr IID IID_IPersistStorage = IPersistStorage::Iid;

// A growable stream in memory, at position 0.
HRESULT CreateMemoryStream(IStream** stream);
// A storage in memory, holding named memory streams.
HRESULT CreateMemoryStorage(IStorage** storage);
