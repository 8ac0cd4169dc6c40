#pragma once
// The size rule of the skinned bars (slider and track bar).

class TControl;
class TKytSkinElement;

// A skinned bar is at least as long as its two end pictures (0 and 2) along its orientation.
void FitEndPictures(TControl* Control, TKytSkinElement* Element, bool Vertical);
