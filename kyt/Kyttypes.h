#pragma once
// Enumerations the Kyt controls share.

enum TKytBorderStyle { sRect3D, sFlatRect, sFlatRoundRect };
enum TKytPositionCaption { pLeft, pRight, pCenter };
// Where the image stands beside the caption (the check box and radio button: where the caption
// stands beside the indicator; the scale: the edge its ticks stand on, top or else bottom).
// Fixed to int: a position read from outside may be none of the four, and is then ignored.
enum TKytPositionImage : int { sLeft, sRight, sTop, sBottom };
// The slider's and the track bar's.
enum TKytSliderStyle { bsFlatRect, bsFlatRoundRect, bsRect3DLowered, bsRect3DRaised };
enum TKytOrientation { Horizontal, Vertical };
// How the list view and the tree view sort their items.
enum TKytSortType { sNone, sText, sData, sBoth };
