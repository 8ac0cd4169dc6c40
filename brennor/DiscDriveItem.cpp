/*
 * Builds one drive entry's text and paints it on the combo box's canvas; the disc part comes from
 * frmMainB, not from the item.
 */
#include "brennor/DiscDriveItem.h"

#include "brennor/Main.h"
#include "platform/vcl/Canvas.h"

void DrawDiscDriveItem(TCanvas* Canvas, const TRect& Rect, const String& Item, const String& Gap) {
  const TfrmMainB& main = *frmMainB;
  String text = Item;
  // A state without a type adds nothing.
  if (!main.discTypeText.empty() && !main.discStateText.empty())
    text += Gap + u"[" + main.discTypeText + u" : " + main.discStateText + u"]";
  else if (!main.discTypeText.empty())
    text += Gap + u"[" + main.discTypeText + u"]";
  // The canvas gets its earlier background mode back after the text.
  const int oldMode = SetBkMode(Canvas->Handle(), TRANSPARENT);
  Canvas->TextRect(Rect, Rect.Left + 4, Rect.Top + (Rect.Height() - Canvas->TextHeight(text)) / 2,
                   text);
  SetBkMode(Canvas->Handle(), oldMode);
}
