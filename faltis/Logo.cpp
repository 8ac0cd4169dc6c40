/*
 * Shows a borderless 473 by 208 splash whose image comes from a bitmap, not from painting. The
 * constructor loads the picture and prints the caption into FLogoBitmap once; ShowSplash centres
 * the window, makes it layered and calls SetAlpha, which hands the finished bitmap to the system.
 */
#include "faltis/Logo.h"

#include "kyt/Kytmaskedimage.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Gdi.h"
#include "platform/vcl/LayeredWindows.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/vcl/rtl/Colors.h"
#include "platform/win/WindowHandles.h"
#include "platform/win/WinUser.h"

TfrmLogo::TfrmLogo(TComponent* AOwner) : TForm(AOwner) {
  SetName(u"frmLogo");
  SetCaption(u"Logo");
  SetBorderStyle(bsNone);
  SetClientWidth(473);
  SetClientHeight(208);
  ImgLogo = new TKytMaskedImage(this);
  ImgLogo->SetName(u"ImgLogo");
  ImgLogo->SetParent(this);
  ImgLogo->SetBounds(0, 0, 473, 208);
  // Stays hidden: the control just loads the picture that is copied into FLogoBitmap.
  ImgLogo->SetVisible(false);
  if (const String picture = ResourceFile(u"FALTIS_LOGO", u"png"); !picture.empty())
    ImgLogo->Picture()->LoadFromFile(picture);
  Loaded();
  FLogoBitmap = new TBitmap;
  if (ImgLogo->Picture()->Graphic()) FLogoBitmap->Assign(ImgLogo->Picture()->Graphic());
  else FLogoBitmap->SetSize(473, 208);  // a broken install still starts
  TCanvas* canvas = FLogoBitmap->Canvas();
  canvas->Font()->SetName(u"Arial");
  canvas->Font()->SetStyle({TFontStyle::fsBold});
  canvas->Font()->SetHeight(14);
  canvas->Font()->SetColor(clWhite);
  SetBkMode(canvas->Handle(), TRANSPARENT);
  canvas->TextOut(106, 122, u"COVERS AND LABELS FOR YOUR DISCS");
}

TfrmLogo::~TfrmLogo() { delete FLogoBitmap; }

void TfrmLogo::ShowSplash() {
  SetLeft(GetSystemMetrics(SM_CXSCREEN) / 2 - Width() / 2);
  SetTop(GetSystemMetrics(SM_CYSCREEN) / 2 - Height() / 2);
  // The style must be set before SetAlpha runs, as UpdateLayeredWindow fails on a window without
  // it.
  SetWindowLongPtrW(Handle(), GWL_EXSTYLE, GetWindowLongPtrW(Handle(), GWL_EXSTYLE) | WS_EX_LAYERED);
  ShowWindow(Handle(), SW_SHOW);
  SetAlpha(255);
}

void TfrmLogo::SetAlpha(BYTE Alpha) {
  SIZE size{Width(), Height()};
  POINT from{0, 0};
  // The last 0 leaves per-pixel alpha out, so Alpha alone sets the opacity.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, Alpha, 0};
  UpdateLayeredWindow(Handle(), nullptr, nullptr, &size, FLogoBitmap->Canvas()->Handle(), &from, 0, &blend, ULW_ALPHA);
}
