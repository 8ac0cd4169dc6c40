/*
 * Shows a colour as a box inside a projected RGB cube and lets the user pull the box to another
 * colour. A press goes through WhatOctand to one of six handle flags; MoveCube then turns the
 * pointer's offset from the black corner into components and writes only FTarget. The timer
 * handler steps FColor towards FTarget and refreshes FRed, FGreen and FBlue, the values painting
 * reads. Drawing is composed in FBuffer and copied to the control in one go.
 */
#include "kyt/Kytcolormodel.h"

#include <cmath>

namespace {

// The picture's size and the black corner's place in it.
constexpr int kPictureWidth = 230, kPictureHeight = 245;
constexpr int kCX = 116, kCY = 109;

// The projection's factors.
constexpr long double kBlueX = 1.0L / 2.6L * (1.0L / 0.975L);
constexpr long double kBlueY = 1.0L / 2.67L * 0.625L;
constexpr long double kGreenY = 0.4L * (1.0L / 1.689L);
constexpr long double kRedY = 1.0L / 2.67L;

// The masks keep each part in its own byte, red lowest.
TColor FromParts(int Red, int Green, int Blue) {
  return static_cast<TColor>((Red & 0xFF) | (Green & 0xFF) << 8 | (Blue & 0xFF) << 16);
}

}  // namespace

TKytColorModel::TKytColorModel(TComponent* AOwner) : TCustomControl(AOwner) {
  try {
    FPicture.LoadFromResourceName(0, u"RGB");
  } catch (const Exception&) {
    // Without the picture the cube is drawn on its silver background alone.
    FPicture.SetSize(kPictureWidth, kPictureHeight);
    FPicture.Canvas()->Brush()->SetColor(clSilver);
    FPicture.Canvas()->FillRect(Rect(0, 0, kPictureWidth, kPictureHeight));
  }
  // Silver pixels of the picture let the control's own colour, filled in by DrawControl, show
  // through.
  FPicture.SetTransparentColor(clSilver);
  FPicture.SetTransparent(true);
  // Sized from the picture, so it has to follow the loading or its fallback.
  FBuffer.SetSize(FPicture.Width(), FPicture.Height());
  FTimer = new TTimer(this);
  FTimer->SetInterval(20);
  FTimer->SetEnabled(false);
  FTimer->OnTimer = [this](TObject* Sender) { updTimerTimer(Sender); };
  SetBounds(Left(), Top(), FPicture.Width(), FPicture.Height());
  SetParentColor(true);
}

TKytColorModel::~TKytColorModel() = default;

// 0x9663C7 splits into red 199, green 99 and blue 150, the field defaults. Blue is everything
// above the low 16 bits, so the value must be a plain colour with a zero high byte.
void TKytColorModel::LongToRGB(TColor Color, int& Red, int& Green, int& Blue) {
  const long long c = static_cast<long long>(Color);
  Red = static_cast<int>(c % 256);
  Green = static_cast<int>(c / 256 % 256);
  Blue = static_cast<int>(c / 65536);
}

// Applying it twice gives the colour back (199 to 56 to 199), which is why Convert can serve both
// the getters and the setters.
TColor TKytColorModel::RGBToCMY(TColor Color) {
  int r, g, b;
  LongToRGB(Color, r, g, b);
  return FromParts(255 - r, 255 - g, 255 - b);
}

int TKytColorModel::StdArg(int Value) { return Value >= 256 ? 255 : Value < 0 ? 0 : Value; }

// X is green and runs down to the left, Y is blue and runs down to the right, Z is red and goes
// straight up, hence the minus as screen rows grow downwards. Green 99, blue 150, red 199 lands at
// about (135.6, 93.0). MoveCube holds the approximate inverse, so the factors there and here must
// change together.
void TKytColorModel::Project(int X, int Y, int Z, long double& PX, long double& PY) {
  PX = kCX + Y * kBlueX - 0.4L * X;
  PY = kCY + Y * kBlueY + X * kGreenY - Z * kRedY;
}

TColor TKytColorModel::GetMyColor2() const { return Convert(FTarget); }

TColor TKytColorModel::GetMyColor() const { return Convert(FColor); }

void TKytColorModel::SetMyColor(TColor Value) {
  FTarget = Convert(Value);
  FTimer->SetEnabled(true);
}

void TKytColorModel::SetMyColor2(TColor Value) {
  // A zero step makes the handler take the target over at once and leave by its equal branch,
  // which repaints without OnChange. The normal step is restored afterwards.
  FStep = 0;
  FTarget = FColor = Convert(Value);
  updTimerTimer(FTimer);
  FStep = 10.0;
}

void TKytColorModel::SetpMoveOption(MoveOption Value) {
  FMoveOption = Value;
  Invalidate();
}

int TKytColorModel::WhatOctand(int X, int Y, int CX, int CY) const {
  // dy is turned to grow upwards. Lines of slope ±0.57 through the centre divide the cube: regions
  // 1 to 3 are the right, left and lower faces, 4 to 6 the areas around the red, green and blue
  // axes. In surface mode (166, 89) gives dx 50, dy 20, which lies above -28.5 and below 66.5, so
  // region 1. All tests are strict, so the centre itself gives 0.
  const double dx = X - CX, dy = CY - Y;
  if (FMoveOption == moSurface) {
    if (dy > -0.57 * dx && dx > 0 && dx < 103 && dy < -0.57 * dx + 95) return 1;
    if (dy > 0.57 * dx && dx > -103 && dx < 0 && dy < 0.57 * dx + 95) return 2;
    if (dy < -0.57 * dx && dy < 0.57 * dx && dy > 0.57 * (dx - 103) - 60 && dy > -0.57 * (dx + 103) - 60) return 3;
    return 0;
  }
  if (dy < 0.57 * dx && dx > 0 && dx < 103 && dy > -0.57 * (dx + 103) - 60) return 6;
  if (dy < -0.57 * dx && dx > -103 && dx < 0 && dy > 0.57 * (dx - 103) - 60) return 5;
  if (dy > -0.57 * dx && dy > 0.57 * dx && dy < -0.57 * dx + 95 && dy < 0.57 * dx + 95) return 4;
  return 0;
}

void TKytColorModel::MoveCube(int X, int Y, int CX, int CY) {
  if (!FDragging) return;
  int r, g, b;
  // Components the handle does not control keep their shown values.
  LongToRGB(FColor, r, g, b);
  const double dx = X - CX, dy = CY - Y;
  auto part = [](double Value) { return StdArg(static_cast<int>(std::trunc(Value))); };
  if (FHandles[0]) {
    // Moving right along blue also moves down, so 0.57 * dx is added back before reading red. With
    // dx 50 and dy 20, red is 129 and blue 125; StdArg limits results beyond the cube to 0 and
    // 255.
    r = part(dx * 0.57 * 2.67 + dy * 2.67);
    b = part(dx * 2.5);
  } else if (FHandles[1]) {
    r = part(dy * 2.67 - dx * 0.57 * 2.67);
    g = part(-(dx * 2.5));
  } else if (FHandles[2]) {
    g = part(-(dx * 0.57 * 2.15 + dy * 2.15));
    b = part(-(dy * 2.15 - dx * 0.57 * 2.15));
  } else if (FHandles[3]) {
    r = part(dx * 0.57 * 2.67 + dy * 2.67);
  } else if (FHandles[4]) {
    g = part(-(dx * 2.5));
  } else if (FHandles[5]) {
    b = part(-(dy * 2.15 - dx * 0.57 * 2.15));
  }
  FTarget = FromParts(r, g, b);
  FTimer->SetEnabled(true);
}

void TKytColorModel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button != mbLeft) return;
  FDragging = true;
  const int region = WhatOctand(X, Y, kCX, kCY);
  // A press outside the cube must not start a drag, or later moves would restart the timer.
  if (region == 0)
    FDragging = false;
  else
    FHandles[region - 1] = true;
  // Acts on the press itself, so the colour heads for that point before the mouse moves.
  MouseMove(Shift, X, Y);
}

void TKytColorModel::MouseMove(TShiftState, int X, int Y) { MoveCube(X, Y, kCX, kCY); }

void TKytColorModel::MouseUp(TMouseButton Button, TShiftState, int, int) {
  if (Button != mbLeft) return;
  FDragging = false;
  for (bool& handle : FHandles) handle = false;
  // A glide still under way ends here, at the colour shown at that moment.
  FTimer->SetEnabled(false);
}

void TKytColorModel::updTimerTimer(TObject*) {
  if (FStep == 0) FColor = FTarget;
  int target[3], shown[3];  // blue, green, red
  LongToRGB(FTarget, target[2], target[1], target[0]);
  LongToRGB(FColor, FRed, FGreen, FBlue);
  shown[0] = FBlue, shown[1] = FGreen, shown[2] = FRed;
  if (shown[0] == target[0] && shown[1] == target[1] && shown[2] == target[2]) {
    Invalidate();
    // During a drag the timer keeps running, ready for the next target.
    if (!FDragging) FTimer->SetEnabled(false);
    return;
  }
  for (int i = 0; i < 3; ++i) {
    int& c = shown[i];
    // Snaps when less than a step remains; otherwise the value would swing around the target. From
    // 199 to 223 it goes 209, 219, 223.
    if (std::abs(target[i] - c) < FStep) c = target[i];
    if (c < target[i])
      c = static_cast<int>(c + FStep);
    else if (c > target[i])
      c = static_cast<int>(c - FStep);
  }
  FBlue = shown[0], FGreen = shown[1], FRed = shown[2];
  FColor = FromParts(FRed, FGreen, FBlue);
  Invalidate();
  if (OnChange) OnChange(this);
}

void TKytColorModel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE:
      TCustomControl::Dispatch(Message);
      // SetBounds brings another WM_SIZE; the comparison ends that loop once the size matches the
      // picture.
      if (Width() != FPicture.Width() || Height() != FPicture.Height())
        SetBounds(Left(), Top(), FPicture.Width(), FPicture.Height());
      return;
    case WM_ERASEBKGND:
      Message.Result = 1;
      return;
    default:
      TCustomControl::Dispatch(Message);
  }
}

void TKytColorModel::Paint() { DrawControl(); }

void TKytColorModel::DrawControl() {
  TCanvas* canvas = FBuffer.Canvas();
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(Rect(0, 0, FBuffer.Width(), FBuffer.Height()));
  canvas->Draw(0, 0, &FPicture);
  CubeMy(FGreen, FBlue, FRed, kCX, kCY);
  Canvas()->Draw(0, 0, &FBuffer);
}

void TKytColorModel::CubeMy(int G, int B, int R, int, int) {
  TCanvas* canvas = FBuffer.Canvas();
  canvas->Pen()->SetColor(FLineColor);
  canvas->Brush()->SetColor(FHandleColor);
  // Nine of the box's twelve edges are drawn. The three left out meet at black and lie on the
  // cube's axes.
  LineMy3D(0, 0, R, 0, B, R);
  LineMy3D(0, 0, R, G, 0, R);
  LineMy3D(G, 0, R, G, 0, 0);
  LineMy3D(G, 0, R, G, B, R);
  LineMy3D(0, B, R, G, B, R);
  LineMy3D(0, B, R, 0, B, 0);
  LineMy3D(G, 0, 0, G, B, 0);
  LineMy3D(0, B, 0, G, B, 0);
  LineMy3D(G, B, 0, G, B, R);
  // Handles sit where the drag acts: on the face corners with one component zero, or on the axis
  // ends with two.
  if (FMoveOption == moSurface) {
    CircleMy3D(0, B, R);
    CircleMy3D(G, 0, R);
    CircleMy3D(G, B, 0);
  } else {
    CircleMy3D(0, 0, R);
    CircleMy3D(G, 0, 0);
    CircleMy3D(0, B, 0);
  }
}

void TKytColorModel::LineMy3D(int X1, int Y1, int Z1, int X2, int Y2, int Z2) {
  long double x1, y1, x2, y2;
  Project(X1, Y1, Z1, x1, y1);
  Project(X2, Y2, Z2, x2, y2);
  TCanvas* canvas = FBuffer.Canvas();
  canvas->MoveTo(static_cast<int>(x1), static_cast<int>(y1));
  canvas->LineTo(static_cast<int>(x2), static_cast<int>(y2));
}

void TKytColorModel::CircleMy3D(int X, int Y, int Z) {
  long double cx, cy;
  Project(X, Y, Z, cx, cy);
  FBuffer.Canvas()->Ellipse(static_cast<int>(cx - 3), static_cast<int>(cy - 3), static_cast<int>(cx + 3),
                            static_cast<int>(cy + 3));
}
