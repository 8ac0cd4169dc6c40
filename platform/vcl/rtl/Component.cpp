/*
 * Keeps the tree of owned components and the two-way free-notification links between components.
 * InsertComponent and RemoveComponent report through the virtual Notification, which drops the
 * link to a leaving component and passes the news down to the owned ones. Destruction marks the
 * component, tells the linked ones, frees the owned ones from last to first, and leaves the owner
 * at the end. Object properties are getter and setter pairs found by name.
 */
#include "platform/vcl/rtl/Component.h"

#include <algorithm>

#include "platform/win/WinCase.h"

namespace {

// Component and property names compare without case.
bool SameName(const String& a, const String& b) { return EqualsNoCase(a, b); }

void Erase(std::vector<TComponent*>& list, TComponent* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

TComponent::TComponent(TComponent* AOwner) {
  // The owner's Notification runs while just the TComponent part of the new object exists, so a
  // handler must not use it as its derived class yet.
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  // Derived parts are already gone here, so virtual calls on this object reach TComponent's own
  // versions, and receivers should do little more than compare the pointer.
  Destroying();
  // Everyone holding a reference to this component hears about its end and drops it.
  while (!FFreeNotifies.empty()) {
    TComponent* other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    // Both ends of the link go before the call, so the list has already shrunk when the other
    // component's code runs.
    Erase(other->FFreeNotifies, this);
    other->Notification(this, opRemove);
  }
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::Destroying() { FComponentState |= csDestroying; }

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* last = FComponents.back();
    // Detaching first leaves FOwner null, so the child's destructor skips RemoveComponent. The
    // list is read afresh on each pass because a child may free its siblings.
    Remove(last);
    delete last;
  }
}

int TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  auto& siblings = FOwner->FComponents;
  auto it = std::find(siblings.begin(), siblings.end(), this);
  return it == siblings.end() ? -1 : static_cast<int>(it - siblings.begin());
}

TComponent* TComponent::FindComponent(const String& AName) const {
  // Unnamed components hold an empty name, so an empty search would otherwise find the first of
  // them.
  if (AName.empty()) return nullptr;
  for (TComponent* component : FComponents) {
    if (SameName(component->FName, AName)) return component;
  }
  return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent) {
  // A component has at most one owner; the old one hears opRemove before the new one hears
  // opInsert.
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  Insert(AComponent);
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  // Told before the removal, so handlers still see the component in the list with this as its
  // owner, and the component itself is told too.
  Notification(AComponent, opRemove);
  Remove(AComponent);
}

void TComponent::Insert(TComponent* AComponent) {
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent) {
  Erase(FComponents, AComponent);
  AComponent->FOwner = nullptr;
}

void TComponent::SetName(const String& NewName) { FName = NewName; }

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  // Kept in both directions, so that whichever goes first tells the other.
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
    // The entry must be stored before the mutual call. A stores B and calls B, B stores A and
    // calls A, and A then finds B and stops; otherwise the two would call each other without end.
    FFreeNotifies.push_back(AComponent);
    AComponent->FreeNotification(this);
  }
  FComponentState |= csFreeNotification;
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  Erase(FFreeNotifies, AComponent);
  if (AComponent) Erase(AComponent->FFreeNotifies, this);
}

void TComponent::Loaded() { FComponentState &= ~csLoading; }

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  // An override must call this version, or the link stays and owned components are not told.
  if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
  NotifyAll(AComponent, Operation);
}

void TComponent::NotifyAll(TComponent* AComponent, TOperation Operation) {
  // Owned components may leave the list while they are told, so walk it by index from the end.
  for (int i = ComponentCount() - 1; i >= 0; --i) {
    // If five components are owned and telling the last removes three, i steps to 3 while two
    // remain, so it drops to 1. An emptied list gives -1 and ends the loop.
    if (i >= ComponentCount()) i = ComponentCount() - 1;
    if (i < 0) break;
    FComponents[i]->Notification(AComponent, Operation);
  }
}

void TComponent::SetComponentState(TComponentState flags, bool on) {
  FComponentState = on ? (FComponentState | flags) : (FComponentState & ~flags);
}

void TComponent::PublishObjectProperty(const String& PropName, std::function<TObject*()> get,
                                       std::function<void(TObject*)> set) {
  // Without a setter the property is read-only: HasObjectProp finds it, but SetObjectProp returns
  // false.
  FObjectProperties.emplace_back(PropName, ObjectProperty{std::move(get), std::move(set)});
}

TObject* TComponent::GetObjectProp(const String& PropName) const {
  for (auto& [name, property] : FObjectProperties) {
    if (SameName(name, PropName)) return property.get();
  }
  // An unknown name and a property that holds null look alike here; HasObjectProp tells them
  // apart.
  return nullptr;
}

bool TComponent::SetObjectProp(const String& PropName, TObject* Value) {
  for (auto& [name, property] : FObjectProperties) {
    if (SameName(name, PropName) && property.set) {
      property.set(Value);
      return true;
    }
  }
  return false;
}

bool TComponent::HasObjectProp(const String& PropName) const {
  return std::any_of(FObjectProperties.begin(), FObjectProperties.end(),
                     [&](auto& entry) { return SameName(entry.first, PropName); });
}

TObject* GetObjectProp(TObject* Instance, const String& PropName) {
  // The cast gives null for a null Instance as well as for an object that is not a component.
  auto* component = dynamic_cast<TComponent*>(Instance);
  return component ? component->GetObjectProp(PropName) : nullptr;
}

bool SetObjectProp(TObject* Instance, const String& PropName, TObject* Value) {
  auto* component = dynamic_cast<TComponent*>(Instance);
  return component && component->SetObjectProp(PropName, Value);
}

bool IsPublishedProp(TObject* Instance, const String& PropName) {
  auto* component = dynamic_cast<TComponent*>(Instance);
  return component && component->HasObjectProp(PropName);
}
