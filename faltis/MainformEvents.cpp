// The running window: keys and the wheel on the canvas, settings changes, exceptions that reach
// the application, and the save question when the window closes.

#include "faltis/General.h"
#include "faltis/Layers.h"
#include "faltis/Mainform.h"
#include "faltis/Undoredo.h"
#include "faltis/Zorbmessagedlg.h"
#include "interfaces/ZorbLucern3.h"
#include "platform/vcl/WindowFunctions.h"

void TMainFrm::ApplicationEventsMessage(MSG& Msg, bool& Handled) {
  if (!View->HandleAllocated() || Msg.hwnd != View->Handle()) return;
  if (Msg.message == WM_KEYUP) {
    if (Nudging && Msg.wParam == NudgeKey) {
      EndUndoStep();
      Nudging = false;
      Handled = true;
      RefreshCanvas();
    }
  } else if (Msg.message == WM_KEYDOWN) {
    const WPARAM key = Msg.wParam;
    if (key >= VK_LEFT && key <= VK_DOWN) {
      if (!CurrentLayer || CurrentLayer->IsEmpty()) return;
      if (!Nudging)
        BeginUndoStep(TUndoRedoList::ContentChanged, CurrentLayer,
                      GenUndoActionMoveLayer + u" (" + CurrentLayer->GetName() + u")");
      const double step = GetKeyState(VK_SHIFT) < 0 ? 5 : 1;
      const double dx = key == VK_LEFT ? -step : key == VK_RIGHT ? step : 0;
      const double dy = key == VK_UP ? -step : key == VK_DOWN ? step : 0;
      CurrentLayer->GetContent()->Offset(dx, dy);
      Updating = true;
      View->MoveTrack(dx, dy);
      Updating = false;
      Nudging = true;
      NudgeKey = WORD(key);
      Handled = true;
    } else if (key == VK_DELETE) {
      DeleteCurrentLayer();
      Handled = true;
    }
  } else if (Msg.message == WM_MOUSEWHEEL) {
    if (std::int32_t(Msg.wParam) > 0) ZoomInBtnClick(nullptr);
    else ZoomOutBtnClick(nullptr);
    Handled = true;
  }
}

// Reals are written with a comma whatever the system's number format: nothing to restore.
void TMainFrm::ApplicationEventsSettingChange(TObject*, int, const String&, LRESULT& Result) { Result = 1; }

void TMainFrm::ApplicationEventsException(TObject*, const std::exception& E) {
  ReportFatalError(Utf8ToString(E.what()));
}

void TMainFrm::FormClose(TObject*, TCloseAction& Action) {
  Action = caFree;
  if (Unchanged) return;
  const int answer = ShowMessageDlg(GenMsgSaveProjectQuest, mtConfirmation, {mbYes, mbNo, mbCancel}, MainContainer);
  // A save that did not happen keeps the window and the project.
  if (answer == mrCancel || (answer == mrYes && !SaveCurrentProject())) Action = caNone;
}
