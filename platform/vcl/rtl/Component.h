#pragma once
// Components: named objects owned by another component, which frees them with itself.

#include <functional>
#include <vector>

#include "platform/vcl/rtl/Persistent.h"

enum TOperation { opInsert, opRemove };

enum TComponentStateFlag : unsigned {
  csLoading = 1 << 0,
  csReading = 1 << 1,
  csWriting = 1 << 2,
  csDestroying = 1 << 3,
  csDesigning = 1 << 4,
  csAncestor = 1 << 5,
  csUpdating = 1 << 6,
  csFixups = 1 << 7,
  csFreeNotification = 1 << 8,
  csInline = 1 << 9,
};
using TComponentState = unsigned;

class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;

  TComponent* Owner() const { return FOwner; }
  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent* Components(int Index) const { return FComponents.at(Index); }
  int ComponentIndex() const;
  TComponent* FindComponent(const String& AName) const;
  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  void DestroyComponents();

  const String& Name() const { return FName; }
  virtual void SetName(const String& NewName);
  LONG_PTR Tag() const { return FTag; }
  void SetTag(LONG_PTR Value) { FTag = Value; }
  TComponentState ComponentState() const { return FComponentState; }

  // AComponent tells this component when it is freed (opRemove through Notification).
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  // Called once a component built in code has all its properties, as after reading a form.
  virtual void Loaded();

  // Published object properties, reachable by name (GetObjectProp / SetObjectProp).
  TObject* GetObjectProp(const String& PropName) const;
  bool SetObjectProp(const String& PropName, TObject* Value);
  bool HasObjectProp(const String& PropName) const;

 protected:
  virtual void Notification(TComponent* AComponent, TOperation Operation);
  void SetComponentState(TComponentState flags, bool on);
  // Marks the component as being destroyed; derived destructors may call it early.
  void Destroying();
  void PublishObjectProperty(const String& PropName, std::function<TObject*()> get,
                             std::function<void(TObject*)> set = {});

 private:
  struct ObjectProperty {
    std::function<TObject*()> get;
    std::function<void(TObject*)> set;
  };
  void Insert(TComponent* AComponent);
  void Remove(TComponent* AComponent);
  void NotifyAll(TComponent* AComponent, TOperation Operation);

  TComponent* FOwner = nullptr;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
  String FName;
  LONG_PTR FTag = 0;
  TComponentState FComponentState = 0;
  std::vector<std::pair<String, ObjectProperty>> FObjectProperties;
};

// The published-property interface for object-valued properties ("Font", "SkinData"...).
TObject* GetObjectProp(TObject* Instance, const String& PropName);
bool SetObjectProp(TObject* Instance, const String& PropName, TObject* Value);
bool IsPublishedProp(TObject* Instance, const String& PropName);
