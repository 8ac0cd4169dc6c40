#pragma once
// The file drop target of the skinned forms: TKytDragFiles that also admits WM_DROPFILES through
// the process's message filter for as long as it exists.

#include "kyt-media/Kytdragfiles.h"
#include "platform/win/Modules.h"

class TspKytDragFiles : public TKytDragFiles {
 public:
  explicit TspKytDragFiles(TComponent* AOwner);
  ~TspKytDragFiles() override;

 private:
  using TChangeWindowMessageFilter = BOOL (*)(UINT message, DWORD flag);
  HMODULE FUser32 = nullptr;
  TChangeWindowMessageFilter FChangeWindowMessageFilter = nullptr;
};
