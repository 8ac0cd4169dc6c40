#pragma once
// What the edit and the spin edits share: their skin element (an element whose link 0 is an edit
// frame of 16 pictures, 32 with masks), the two frame pictures built from that link over what
// lies behind the control, and the plain frame with its sunken edge.

#include <memory>

#include "kyt/Kytskinelement.h"
#include "kyt/Kyttypes.h"
#include "platform/vcl/Controls.h"

// An element counts when its link 0 holds the frame: 16 pictures, or 32 with its mask flag.
bool HasEditFrame(const TKytSkinElement& Element);
// A data word of the element; one it lacks counts 0.
int ElementData(TKytSkinElement* Element, int Index);

// The frame thickness link 0's pictures give: left and top from picture 0, right from picture 1,
// bottom from picture 2.
struct TKytFrameInsets {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};
TKytFrameInsets FrameInsets(TKytSkinElement* Element);

// Takes link 0's colours 0 and 1 as the face colours and the element's font 0 as Font, each
// only when the element has it.
void TakeSkinLook(TKytSkinElement* Element, TColor& FaceColor, TColor& ActiveFaceColor, TFont* Font);

// The normal and the active frame picture, side by side.
class TKytFramePictures {
 public:
  // Built from Element's link 0 over the parent's background under Control; with no element or
  // an empty control, none.
  void Generate(TControl* Control, TKytSkinElement* Element);
  void Clear() { FStrip.reset(); }
  bool Empty() const { return !FStrip; }
  // The active or normal picture at (0, 0).
  void Draw(TCanvas* Canvas, bool Active) const;

 private:
  std::unique_ptr<TBitmap> FStrip;
  int FWidth = 0, FHeight = 0;
};

// The plain frame over (0, 0, Width, Height): face and border colour of the state, a rounded or
// square outline, and for sRect3D a sunken edge whose inner dark line shows only while active.
void DrawPlainFrame(TCanvas* Canvas, int Width, int Height, TKytBorderStyle Style, bool Active, TColor Face,
                    TColor Border);
// sFlatRoundRect clips the window to its rounded rectangle; the other styles remove the region.
void ApplyFrameRegion(TWinControl* Control, TKytBorderStyle Style);
