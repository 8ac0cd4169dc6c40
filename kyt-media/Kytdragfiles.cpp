#include "kyt-media/Kytdragfiles.h"

#include "platform/vcl/DropFiles.h"
#include "platform/vcl/MessageHooks.h"

TKytDragFiles::TKytDragFiles(TComponent* AOwner) : TComponent(AOwner) {}

// A target that outlives the component must not call into it any more.
TKytDragFiles::~TKytDragFiles() { Detach(); }

void TKytDragFiles::Detach() {
  if (FDragDropComponent == nullptr) return;
  if (FDragDropComponent->HandleAllocated()) DragAcceptFiles(FDragDropComponent->Handle(), FALSE);
  RemoveMessageHook(FDragDropComponent, FHookId);
  FDragDropComponent->RemoveFreeNotification(this);
  FDragDropComponent = nullptr;
  FHookId = 0;
}

void TKytDragFiles::SetDADComponent(TWinControl* Value) {
  if (Value == FDragDropComponent) return;
  Detach();
  FDragDropComponent = Value;
  if (Value == nullptr) return;
  Value->FreeNotification(this);
  DragAcceptFiles(Value->Handle(), TRUE);
  // A removable hook rather than a swapped WindowProc, so several components on one control
  // can be freed in any order.
  FHookId = AddMessageHook(Value, [this](TMessage& Message) { return DADControlProc(Message); });
}

bool TKytDragFiles::DADControlProc(TMessage& Message) {
  if (Message.Msg == WM_CREATE) {
    // A window made anew keeps taking files; the message goes on to the control.
    if (FDragDropComponent->HandleAllocated()) DragAcceptFiles(FDragDropComponent->Handle(), TRUE);
    return false;
  }
  if (Message.Msg != WM_DROPFILES) return false;
  auto hDrop = reinterpret_cast<HDROP>(Message.WParam);
  TStringList files;
  const UINT count = DragQueryFileW(hDrop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    const UINT length = DragQueryFileW(hDrop, i, nullptr, 0);
    String name(length + 1, u'\0');
    name.resize(DragQueryFileW(hDrop, i, name.data(), length + 1));
    files.Add(name);
  }
  DragFinish(hDrop);
  if (OnDragFinish) OnDragFinish(this, &files);
  Message.Result = 0;
  return true;
}

void TKytDragFiles::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // The target's window and hooks go with it: only forget it.
  if (Operation == opRemove && AComponent == FDragDropComponent) {
    FDragDropComponent = nullptr;
    FHookId = 0;
  }
}
