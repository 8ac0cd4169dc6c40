#pragma once
// Enumerations the Kyt controls share.

enum TKytBorderStyle { sRect3D, sFlatRect, sFlatRoundRect };
enum TKytPositionCaption { pLeft, pRight, pCenter };
