#pragma once
// Enumerations of the skinning pack's Kyt controls.

enum TspKytPositionImage { sppiLeft, sppiRight, sppiTop, sppiBottom };
enum TspKytBorderStyle { spbsRect3D, spbsFlatRect, spbsFlatRoundRect };
enum TspKytBlsSliderStyle { spblsGradient, spblsThumbs };
