/*
 * Builds a borderless, screen-centred window of 500 by 250 filled by one picture; when
 * ResourceFile gives no path, the picture is left empty and the window still opens.
 */
#include "brennor/Run.h"

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ExtCtrls.h"

TfrmRun* frmRun = nullptr;

TfrmRun::TfrmRun(TComponent* AOwner) : TForm(AOwner) {
  SetName(u"frmRun");
  SetBorderStyle(bsNone);
  SetPosition(poScreenCenter);
  SetClientWidth(500);
  SetClientHeight(250);
  Image1 = new TImage(this);
  Image1->SetName(u"Image1");
  Image1->SetParent(this);
  Image1->SetBounds(0, 0, 500, 250);
  if (const String picture = ResourceFile(u"brennor/splash", u"png"); !picture.empty())
    Image1->Picture()->LoadFromFile(picture);
  Loaded();
}
