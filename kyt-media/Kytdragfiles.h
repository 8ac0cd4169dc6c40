#pragma once
// Lets a windowed control take files dropped from the desktop: the paths of one drop reach
// OnDragFinish as a string list, in the order the desktop gave them.

#include <functional>

#include "platform/vcl/Controls.h"
#include "platform/vcl/rtl/Component.h"
#include "platform/vcl/rtl/StringList.h"

class TKytDragFiles : public TComponent {
 public:
  explicit TKytDragFiles(TComponent* AOwner);
  ~TKytDragFiles() override;

  TWinControl* DragDropComponent() const { return FDragDropComponent; }
  void SetDADComponent(TWinControl* Value);

  // The list lives only while the handler runs; a handler that keeps the names copies them.
  std::function<void(TObject* Sender, TStrings* str)> OnDragFinish;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Sees every message of the target before its own window procedure; true when handled.
  bool DADControlProc(TMessage& Message);

 private:
  void Detach();
  TWinControl* FDragDropComponent = nullptr;
  int FHookId = 0;
};
