/*
 * Copies the frame style, gradient and table colours of a dialog's looks to a file viewer through
 * its setters; the values are those at the call, so later changes to the looks need another call.
 */
#include "kyt/dialogs/KytDialogViewer.h"

void ApplyViewerLooks(const TKytDialogLooks& Looks, TKytFileViewer* Viewer) {
  Viewer->SetBorderStyle(Looks.BorderStyle());
  Viewer->SetGradient(Looks.Gradient());
  Viewer->SetColorBorder(Looks.ColorBorder());
  Viewer->SetColorBorderAct(Looks.ColorBorderAct());
  Viewer->SetColorWindow(Looks.ColorWindow());
  Viewer->SetColorWindowAct(Looks.ColorWindowAct());
  Viewer->SetColorFace(Looks.ColorFace());
  Viewer->SetColorFaceEnd(Looks.ColorFaceEnd());
  Viewer->SetColorFaceAct(Looks.ColorFaceAct());
  Viewer->SetColorFaceActEnd(Looks.ColorFaceActEnd());
  Viewer->SetColorFaceDown(Looks.ColorFaceDown());
  Viewer->SetColorFaceDownEnd(Looks.ColorFaceDownEnd());
}
