/*
 * Counts the references to shared pictures: the last Release deletes the storage, whose destructor
 * destroys the picture and leaves the server's list.
 */
#include "faltis/LayersStorage.h"

#include <algorithm>

int TSafeStorage::AddRef() { return ++FRefCount; }

int TSafeStorage::Release() {
  if (--FRefCount > 0) return FRefCount;
  delete this;
  return 0;
}

TSafeStorage::~TSafeStorage() {
  if (FData != nullptr) SafeArrayDestroy(FData);
  if (FServer != nullptr) FServer->Remove(this);
}

TSafeStorage* TDataStorageServer::NewStorage(SAFEARRAY* Data) {
  auto* storage = new TSafeStorage(Data, this);
  FList.push_back(storage);
  return storage;
}

void TDataStorageServer::Remove(TSafeStorage* Storage) {
  const auto found = std::find(FList.begin(), FList.end(), Storage);
  // The server's destructor loop depends on this erase, since it releases the front entry until
  // the list is empty.
  if (found != FList.end()) FList.erase(found);
}

TDataStorageServer::~TDataStorageServer() {
  // A storage still held several times stays first until its last reference is gone.
  while (!FList.empty()) FList.front()->Release();
}
