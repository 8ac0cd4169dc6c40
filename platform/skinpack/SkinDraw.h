#pragma once
// Drawing from skin pictures. A nine-slice: the rectangle of the picture is cut by its four
// corner points (relative to the rectangle's top-left) into corners, edges and a middle; corners
// are drawn as they are, each edge stretched or tiled along the destination, the middle stretched
// (spstStretch) or tiled (spstTile). Pictures hold premultiplied alpha, which is kept; a mask
// picture gives the alpha instead (its blue byte) when there is one.

#include "platform/skinpack/Skindata.h"

class TBitmap;
class TCanvas;

struct TspNineSlice {
  TRect Rect;  // in the picture
  TPoint LTPoint, RTPoint, LBPoint, RBPoint;
  bool LeftStretch = true, TopStretch = true, RightStretch = true, BottomStretch = true;
  int StretchType = spstStretch;
};

// The slice of Data's points and flags over Rect (its skinrect or a state's rectangle).
TspNineSlice NineSliceOf(const TspDataSkinCustomControl* Data, const TRect& Rect);
// A rectangle drawn whole, stretched to Dest.
TspNineSlice WholeSlice(const TRect& Rect);

void DrawNineSlice(TCanvas* Canvas, const TRect& Dest, TBitmap* Picture, const TspNineSlice& Slice,
                   TBitmap* Mask = nullptr);
// Draws Source of Picture unstretched with its top-left at (X, Y).
void DrawPicturePart(TCanvas* Canvas, int X, int Y, TBitmap* Picture, const TRect& Source);

// Text in the canvas's font and colour, without a background (DrawTextW's formats: captions show
// "&" as an underlined key and "&&" as "&"; data text passes DT_NOPREFIX).
void DrawSkinText(TCanvas* Canvas, const String& Text, const TRect& Rect, UINT Format);

// The rectangle of Dest that Data's "clientrect" marks: its distances from skinrect's edges kept.
TRect SkinClientRect(const TspDataSkinCustomControl* Data, const TRect& Dest);
