#include "kyt-media/SpKytDragFiles.h"

#include "platform/vcl/DropFiles.h"

TspKytDragFiles::TspKytDragFiles(TComponent* AOwner) : TKytDragFiles(AOwner) {
  // Looked up at run time: a system without the filter simply admits nothing.
  FUser32 = LoadLibraryW(u"USER32.dll");
  if (FUser32 != nullptr)
    FChangeWindowMessageFilter = reinterpret_cast<TChangeWindowMessageFilter>(
        GetProcAddress(FUser32, "ChangeWindowMessageFilter"));
  if (FChangeWindowMessageFilter != nullptr) FChangeWindowMessageFilter(WM_DROPFILES, MSGFLT_ADD);
}

TspKytDragFiles::~TspKytDragFiles() {
  if (FChangeWindowMessageFilter != nullptr)
    FChangeWindowMessageFilter(WM_DROPFILES, MSGFLT_REMOVE);
  if (FUser32 != nullptr) FreeLibrary(FUser32);
}
