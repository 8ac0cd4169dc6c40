#pragma once
// Shared picture storage: one reference-counted holder per picture, so that image contents,
// their clones and undo records share a picture instead of copying it. Counts are plain
// integers on the GUI thread; the count starts at 1 for the creator.

#include <vector>

#include "platform/com/SafeArray.h"

class TDataStorageServer;

class IBaseStorage {
 public:
  virtual int AddRef() = 0;
  virtual int Release() = 0;

 protected:
  virtual ~IBaseStorage() = default;
};

class ISafeStorage : public IBaseStorage {
 public:
  // The picture; the storage keeps it.
  virtual SAFEARRAY* GetData() = 0;
  virtual TDataStorageServer* GetServer() = 0;
};

class TSafeStorage final : public ISafeStorage {
 public:
  int AddRef() override;
  // At 0 the storage frees its picture, leaves its server's list and deletes itself.
  int Release() override;
  SAFEARRAY* GetData() override { return FData; }
  TDataStorageServer* GetServer() override { return FServer; }

 private:
  friend class TDataStorageServer;
  TSafeStorage(SAFEARRAY* Data, TDataStorageServer* Server) : FData(Data), FServer(Server) {}
  ~TSafeStorage() override;

  int FRefCount = 1;
  SAFEARRAY* FData;
  TDataStorageServer* FServer;
};

// Lists the living storages it made (without holding references) and frees what is left when it
// goes.
class TDataStorageServer {
 public:
  TDataStorageServer() = default;
  TDataStorageServer(const TDataStorageServer&) = delete;
  TDataStorageServer& operator=(const TDataStorageServer&) = delete;
  ~TDataStorageServer();

  // A storage that owns Data, with the caller's reference.
  TSafeStorage* NewStorage(SAFEARRAY* Data);
  const std::vector<TSafeStorage*>& Storages() const { return FList; }

 private:
  friend class TSafeStorage;
  void Remove(TSafeStorage* Storage);

  std::vector<TSafeStorage*> FList;
};
