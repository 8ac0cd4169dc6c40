// The rows of the layers panel, drawn by the window: a header-coloured check column with its box
// and tick, and the layer name beside it.

#include "faltis/Mainform.h"
#include "kyt/Kytdrawing.h"
#include "kyt/Kytlistview.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ImgList.h"

// Paints one row of the layers list completely: background, bottom line, check column, box, tick
// and name. State comes from the row item and colours from the list, so nothing here changes a
// layer. The tick is combined with the header colour once and kept for later rows until that
// colour changes.
void TMainFrm::LayersViewCustomDrawItem(TObject*, long Index, TRect& Rect, TCanvas* Canvas, bool& DefaultDraw) {
  constexpr int c = 22;  // the check column
  // Centres the 16 pixel box: in a row 28 high it starts 14 - 8 = 6 pixels below the top and ends
  // at 22.
  const int b = Rect.Top + (Rect.Height() / 2 - 8);
  Rect.Right = LayersView->Width();
  TKytListItem* row = LayersView->Items()->GetItem(int(Index));
  Canvas->Brush()->SetColor(row->Selected() ? LayersView->ColorHeaderActive() : LayersView->ColorBack());
  TPen* pen = Canvas->Pen();
  pen->SetWidth(1);
  pen->SetMode(pmCopy);
  pen->SetColor(LayersView->ColorBorder());
  // With a clear pen the rectangle fills the background without drawing an outline.
  pen->SetStyle(psClear);
  Canvas->Rectangle(Rect);
  pen->SetStyle(psSolid);
  Canvas->MoveTo(Rect.Left, Rect.Bottom - 1);
  Canvas->LineTo(Rect.Right - 1, Rect.Bottom - 1);
  Canvas->Brush()->SetColor(LayersView->ColorHeader());
  Canvas->Rectangle(Rect.Left, Rect.Top, Rect.Left + c, Rect.Bottom);
  Canvas->Rectangle(Rect.Left + 3, b, Rect.Left + 19, b + 16);
  pen->SetColor(clWhite);
  Canvas->MoveTo(Rect.Left, Rect.Bottom - 1);
  Canvas->LineTo(Rect.Left, Rect.Top);
  Canvas->LineTo(Rect.Left + c, Rect.Top);
  Canvas->MoveTo(Rect.Left + 3, b + 15);
  Canvas->LineTo(Rect.Left + 18, b + 15);
  Canvas->LineTo(Rect.Left + 18, b);
  // The key of the kept picture is the colour it was made for, so a skin change rebuilds it at the
  // next drawn row.
  if (!CheckMarkPicture || CheckMarkColor != LayersView->ColorHeader()) {
    TBitmap picture, mask;
    LVChecks->GetBitmap(0, &picture);
    LVChecks->GetBitmap(1, &mask);
    CheckMarkPicture.reset(MaskPictureOverColor(&picture, &mask, LayersView->ColorHeader()));
    CheckMarkColor = LayersView->ColorHeader();
  }
  // The 14 pixel tick is set in by one pixel, leaving the box outline visible around it.
  if (row->Checked() && CheckMarkPicture) Canvas->Draw(Rect.Left + 4, b + 1, CheckMarkPicture.get());
  // The brush still has the header colour; opaque text would paint that colour behind the name.
  const int mode = SetBkMode(Canvas->Handle(), TRANSPARENT);
  Canvas->TextOut(c + 2, Rect.Top + Rect.Height() / 2 - Canvas->TextHeight(row->Caption()) / 2, row->Caption());
  SetBkMode(Canvas->Handle(), mode);
  DefaultDraw = false;
}
