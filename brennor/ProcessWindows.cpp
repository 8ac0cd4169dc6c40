/*
 * Defines a global form pointer, initially null, and a constructor that names its form.
 */
#include "brennor/ProcessWindows.h"

#include "brennor/Common.h"
#include "brennor/Placing.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinButtons.h"

TfrmSource* frmSource = nullptr;

TfrmSource::TfrmSource(TComponent* AOwner) : TForm(AOwner) {
  SetName(u"frmSource");
  Loaded();
}
