/*
 * Draws a room with its loudspeakers and a movable listener, and turns the listener's place into
 * two percentages. Setters store a value, drop what it spoils and rebuild in stages: cached image
 * and mask pixels, a composite for each speaker, the room bitmap, then the listener blended over a
 * copy of the room beneath it. Paint only lays the finished pictures over the border colour.
 * GenerateSpeakersPictures must have made FRoom before GeneratePicture can copy from it. FListener
 * and FSpeakerPos are in room coordinates, so painting adds the border width and the mouse
 * handlers subtract it.
 */
#include "kyt-media/Zorbcalibrate.h"

#include <algorithm>
#include <cmath>

#include "kyt/Kytdrawing.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/Gdi.h"

namespace {

// The channel mask of each speaker configuration.
constexpr DWORD kConfigurationMasks[17] = {0x0,   0x1,   0x3,   0x103, 0x107, 0x33,  0x37,  0x137, 0x637,
                                           0x9,   0xB,   0x10B, 0x10F, 0x3B,  0x3F,  0x13F, 0x63F};
// The channel-mask bit each speaker position shows.
constexpr DWORD kPositionBits[TZorbCalibrate::kSpeakers] = {0x1, 0x4, 0x8, 0x2, 0x400, 0x20, 0x100, 0x10, 0x200};

// Pixels as bottom-up 32-bit rows written into Bitmap.
void SetBitmapBits32(TBitmap* Bitmap, const BYTE* Bits) {
  // A positive biHeight makes the first row of Bits the bottom one. Rows of 32-bit pixels need no
  // padding, so Bits must hold Width * Height * 4 bytes for the bitmap's present size.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = Bitmap->Width();
  info.bmiHeader.biHeight = Bitmap->Height();
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBits(Bitmap->Canvas()->Handle(), Bitmap->Handle(), 0, static_cast<UINT>(Bitmap->Height()), Bits, &info,
            DIB_RGB_COLORS);
}

std::unique_ptr<TBitmap> NewBitmap(int Width, int Height) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(Width, Height);
  return bitmap;
}

// Image Index of List drawn at (0, 0) into Scratch, and Scratch's pixels.
std::unique_ptr<BYTE[]> ImagePixels(TImageList* List, int Index, TBitmap* Scratch) {
  List->Draw(Scratch->Canvas(), 0, 0, Index, true);
  return std::unique_ptr<BYTE[]>(GetBitmapBits32(Scratch));
}

}  // namespace

TZorbCalibrate::TZorbCalibrate(TComponent* AOwner) : TCustomControl(AOwner) {
  SetControlStyle({csCaptureMouse, TControlStyleFlag::csDesignInteractive, csDoubleClicks});
  SetBounds(Left(), Top(), 200, 256);
  // With the starting border of 2, a control of 200 by 256 leaves a room of 196 by 252.
  FRoomWidth = Width() - 2 * FBorderWidth;
  FRoomHeight = Height() - 2 * FBorderWidth;
}

TZorbCalibrate::~TZorbCalibrate() = default;

// Blends three colour bytes and truncates each. With mask 128, image 200 and background 100, a is
// about 0.502 and the result 150.196 is stored as 150. The fourth byte is always written as 0.
void TZorbCalibrate::CreateMaskedBitmap(const BYTE* Image, const BYTE* Mask, const BYTE* Background, BYTE* Out,
                                        size_t Length) {
  for (size_t i = 0; i + 3 < Length; i += 4) {
    const double a = Mask[i] / 255.0;
    for (size_t c = 0; c < 3; ++c)
      Out[i + c] = static_cast<BYTE>(std::trunc(Background[i + c] * (1 - a) + Image[i + c] * a));
    Out[i + 3] = 0;
  }
}

// Must run after the slot has its new value: Old is compared with all four slots, and a list that
// still fills another one keeps its notification.
void TZorbCalibrate::Watch(TImageList* Old, TImageList* Value) {
  if (Old != nullptr && Old != FImageList && Old != FImageListMask && Old != FImageListSpeakers &&
      Old != FImageListSpeakersMask)
    Old->RemoveFreeNotification(this);
  if (Value != nullptr) Value->FreeNotification(this);
}

// The tests are separate because one list may fill several slots. Going through the setters also
// rebuilds the pictures, so no slot is left pointing at the freed list.
void TZorbCalibrate::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FImageList) SetImageList(nullptr);
  if (AComponent == FImageListMask) SetImageListMask(nullptr);
  if (AComponent == FImageListSpeakers) SetImageListSpeakers(nullptr);
  if (AComponent == FImageListSpeakersMask) SetImageListSpeakersMask(nullptr);
}

void TZorbCalibrate::SetImageList(TImageList* Value) { SetListenerList(FImageList, Value, true); }

void TZorbCalibrate::SetImageListMask(TImageList* Value) { SetListenerList(FImageListMask, Value, false); }

// Shared by the image and mask setters. Only the image list recentres the listener; the mask list
// keeps Left and Top and renews the size. A null Value leaves the cached pixels alone, and
// GeneratePicture then drops the listener's pictures.
void TZorbCalibrate::SetListenerList(TImageList*& List, TImageList* Value, bool Centre) {
  TImageList* old = List;
  List = Value;
  Watch(old, Value);
  if (Value != nullptr) {
    // The cached pixels and both bitmaps have the size of the former list, so they go before
    // anything is blended at the new size.
    FListenerImage.reset();
    FListenerMask.reset();
    FListenerWidth = Value->Width();
    FListenerHeight = Value->Height();
    // Centred on the whole control, not on the room.
    if (Centre) FListener.Left = (Width() - FListenerWidth) / 2;
    if (Centre) FListener.Top = (Height() - FListenerHeight) / 2;
    FListener.Right = FListener.Left + FListenerWidth;
    FListener.Bottom = FListener.Top + FListenerHeight;
    FListenerBack.reset();
    FListenerPicture.reset();
  }
  GeneratePicture();
  Invalidate();
}

// A negative or unchanged index is not stored, but the pictures are still rebuilt.
void TZorbCalibrate::SetImageIndex(int Value) {
  if (Value != FImageIndex && Value >= 0) {
    FImageIndex = Value;
    FListenerImage.reset();
    FListenerMask.reset();
  }
  GenerateAllPictures();
  Invalidate();
}

void TZorbCalibrate::SetImageListSpeakers(TImageList* Value) { SetSpeakerList(FImageListSpeakers, Value); }

void TZorbCalibrate::SetImageListSpeakersMask(TImageList* Value) { SetSpeakerList(FImageListSpeakersMask, Value); }

void TZorbCalibrate::SetSpeakerList(TImageList*& List, TImageList* Value) {
  TImageList* old = List;
  List = Value;
  Watch(old, Value);
  if (Value != nullptr) {
    // SetBitmapBits32 reads a composite at the present speaker size, so composites of another size
    // cannot be kept.
    if (Value->Width() != FSpeakerWidth || Value->Height() != FSpeakerHeight)
      for (Pixels& composite : FSpeakerComposite) composite.reset();
    FSpeakerWidth = Value->Width();
    FSpeakerHeight = Value->Height();
    for (int i = 0; i < kSpeakers; ++i) {
      FSpeakerImage[i].reset();
      FSpeakerMask[i].reset();
    }
    FillSpeakersPosition();
    // Stays set until GenerateSpeakersPictures finds two lists of equal size, so setting the first
    // list alone loses nothing.
    FRegenerate = true;
  }
  GenerateAllPictures();
  Invalidate();
}

// Changes only which speakers are drawn. The composites stay valid because they are made for
// hidden speakers too.
void TZorbCalibrate::SetSpeakersConfiguration(int Value) {
  FSpeakersConfiguration = std::clamp(Value, 0, 16);
  SetVisibleSpeakers();
  GenerateAllPictures();
  Invalidate();
}

void TZorbCalibrate::SetBackgroundColor(TColor Value) {
  FBackgroundColor = Value;
  // The composites have the old colour blended into them, so they must be made again.
  FRegenerate = true;
  GenerateAllPictures();
  Repaint();
}

void TZorbCalibrate::SetBorderColor(TColor Value) {
  FBorderColor = Value;
  Repaint();
}

// Refuses a border that leaves the room no larger than a speaker picture. With a width of 200 and
// speakers 32 wide, 83 leaves 34 and passes that test, while 84 leaves 32 and is refused.
void TZorbCalibrate::SetBorderWidth(int Value) {
  if (Value < 0 || Value == FBorderWidth || FSpeakerWidth >= Width() - 2 * Value ||
      FSpeakerHeight >= Height() - 2 * Value)
    return;
  FBorderWidth = Value;
  ReSize();
  Repaint();
}

// A speaker shows when its bit is in the configuration's mask. Configuration 5 has 0x33, that is
// 0x1, 0x2, 0x10 and 0x20, which shows positions 0, 3, 7 and 5.
void TZorbCalibrate::SetVisibleSpeakers() {
  const DWORD mask = kConfigurationMasks[FSpeakersConfiguration];
  for (int i = 0; i < kSpeakers; ++i) FVisible[i] = (mask & kPositionBits[i]) != 0;
}

// Positions run clockwise from the top left corner and are the top left points of the pictures. In
// a room of 196 by 252 with speakers of 32 by 32, position 2 is at (121, 5), since 137.2 - 16 is
// truncated, and position 4 at (164, 110).
void TZorbCalibrate::FillSpeakersPosition() {
  const int W = FRoomWidth, H = FRoomHeight, w = FSpeakerWidth, h = FSpeakerHeight;
  const auto at = [](double x) { return static_cast<int>(std::trunc(x)); };
  FSpeakerPos = {TPoint(0, 0),
                 TPoint((W - w) / 2, 0),
                 TPoint(at(0.7 * W - w / 2), 5),
                 TPoint(W - w, 0),
                 TPoint(W - w, (H - h) / 2),
                 TPoint(at(0.75 * W - w / 2), H - h),
                 TPoint((W - w) / 2, H - h),
                 TPoint(at(0.25 * W - w / 2), H - h),
                 TPoint(0, (H - h) / 2)};
}

void TZorbCalibrate::GenerateAllPictures() {
  GenerateSpeakersPictures();
  GeneratePicture();
}

void TZorbCalibrate::GenerateSpeakersPictures() {
  // FSpeakerWidth and FSpeakerHeight come from the list set last, so equal sizes here make them
  // hold for both lists.
  if (FImageListSpeakers == nullptr || FImageListSpeakersMask == nullptr ||
      FImageListSpeakers->Width() != FImageListSpeakersMask->Width() ||
      FImageListSpeakers->Height() != FImageListSpeakersMask->Height())
    return;
  const int w = FSpeakerWidth, h = FSpeakerHeight;
  const size_t length = static_cast<size_t>(w) * h * 4;
  // One scratch picture for every image of the pass, never cleared between them.
  std::unique_ptr<TBitmap> scratch = NewBitmap(w, h);
  for (int i = 0; i < kSpeakers; ++i) {
    // Image and mask are filled together, so testing the image is enough.
    if (FSpeakerImage[i]) continue;
    FSpeakerImage[i] = ImagePixels(FImageListSpeakers, i, scratch.get());
    FSpeakerMask[i] = ImagePixels(FImageListSpeakersMask, i, scratch.get());
  }
  if (!FRoom) FRoom = NewBitmap(FRoomWidth, FRoomHeight);
  FRoom->Canvas()->Brush()->SetColor(FBackgroundColor);
  FRoom->Canvas()->FillRect(TRect(0, 0, FRoomWidth + 1, FRoomHeight + 1));
  for (int i = 0; i < kSpeakers; ++i) {
    const TRect place(FSpeakerPos[i].X, FSpeakerPos[i].Y, FSpeakerPos[i].X + w, FSpeakerPos[i].Y + h);
    if (FRegenerate) {
      // The background is read from the room as drawn so far. Where places overlap, a visible
      // speaker with a lower index becomes part of the background of a later one, so the order of
      // this loop matters.
      scratch->Canvas()->CopyRect(TRect(0, 0, w, h), FRoom->Canvas(), place);
      const Pixels background(GetBitmapBits32(scratch.get()));
      FSpeakerComposite[i].reset(new BYTE[std::max<size_t>(length, 1)]());
      CreateMaskedBitmap(FSpeakerImage[i].get(), FSpeakerMask[i].get(), background.get(), FSpeakerComposite[i].get(),
                         length);
    }
    if (FVisible[i] && FSpeakerComposite[i]) {
      SetBitmapBits32(scratch.get(), FSpeakerComposite[i].get());
      FRoom->Canvas()->Draw(place.Left, place.Top, scratch.get());
    }
  }
  FRegenerate = false;
}

// The listener appears only once the room exists and both its lists agree in size. Copying the
// room beneath FListener anew each time keeps the picture right after a move or a change of
// speakers.
void TZorbCalibrate::GeneratePicture() {
  if (FImageList == nullptr || FImageListMask == nullptr || !FRoom ||
      FImageList->Width() != FImageListMask->Width() || FImageList->Height() != FImageListMask->Height()) {
    FListenerBack.reset();
    FListenerPicture.reset();
    return;
  }
  if (!FListenerBack) FListenerBack = NewBitmap(FListenerWidth, FListenerHeight);
  if (!FListenerPicture) FListenerPicture = NewBitmap(FListenerWidth, FListenerHeight);
  FListenerBack->Canvas()->CopyRect(TRect(0, 0, FListenerWidth, FListenerHeight), FRoom->Canvas(), FListener);
  MkMaskedBmp();
}

void TZorbCalibrate::MkMaskedBmp() {
  // The pixels are read from the lists once and kept until a list or the index changes, so a drag
  // only repeats the blend.
  if (!FListenerImage) {
    std::unique_ptr<TBitmap> image = NewBitmap(FListenerWidth, FListenerHeight);
    FListenerImage = ImagePixels(FImageList, FImageIndex, image.get());
    std::unique_ptr<TBitmap> mask = NewBitmap(FListenerWidth, FListenerHeight);
    FListenerMask = ImagePixels(FImageListMask, FImageIndex, mask.get());
  }
  const size_t length = static_cast<size_t>(FListenerWidth) * FListenerHeight * 4;
  const Pixels background(GetBitmapBits32(FListenerBack.get()));
  const Pixels composite(new BYTE[std::max<size_t>(length, 1)]());
  CreateMaskedBitmap(FListenerImage.get(), FListenerMask.get(), background.get(), composite.get(), length);
  SetBitmapBits32(FListenerPicture.get(), composite.get());
}

// Everything is put together in a buffer and copied to the screen in one step, which avoids
// flicker. The fill shows as the border around the room, or over the whole control while there is
// no room.
void TZorbCalibrate::Paint() {
  if (Parent() == nullptr) return;
  std::unique_ptr<TBitmap> buffer = NewBitmap(Width(), Height());
  buffer->Canvas()->Brush()->SetColor(FBorderColor);
  buffer->Canvas()->FillRect(TRect(0, 0, Width() + 1, Height() + 1));
  if (FRoom) buffer->Canvas()->Draw(FBorderWidth, FBorderWidth, FRoom.get());
  if (FListenerPicture)
    buffer->Canvas()->Draw(FBorderWidth + FListener.Left, FBorderWidth + FListener.Top, FListenerPicture.get());
  Canvas()->Draw(0, 0, buffer.get());
}

// A room no wider (or taller) than the listener leaves no way to move: that axis stays at 0.
int TZorbCalibrate::GetPositionX() const {
  // The largest Left a move may reach, as left + width must stay below the room width. In a room
  // of 196 with a listener of 32 the range is 163: Left 0 reads -100, 163 reads 100 and 82 reads
  // 0.
  const int range = FRoomWidth - FListenerWidth - 1;
  if (range <= 0) return 0;
  return std::clamp(static_cast<int>(std::trunc((FListener.Left * 2.0 / range - 1) * 100)), -100, 100);
}

// The sign is turned because Top grows downwards while the position grows upwards.
int TZorbCalibrate::GetPositionY() const {
  const int range = FRoomHeight - FListenerHeight - 1;
  if (range <= 0) return 0;
  return -std::clamp(static_cast<int>(std::trunc((FListener.Top * 2.0 / range - 1) * 100)), -100, 100);
}

// The inverse of GetPositionX, also truncated. With a range of 163, position 50 gives Left 122,
// which reads back as 49, so callers should not expect the exact value they set.
void TZorbCalibrate::PlaceX(int Value) {
  const int range = FRoomWidth - FListenerWidth - 1;
  const int v = std::clamp(Value, -100, 100);
  FListener.Left = range <= 0 ? 0 : static_cast<int>(std::trunc((v * 0.01 + 1) * 0.5 * range));
  FListener.Right = FListener.Left + FListenerWidth;
}

// Value is negated before scaling, so 100 gives u = -100 and Top 0.
void TZorbCalibrate::PlaceY(int Value) {
  const int range = FRoomHeight - FListenerHeight - 1;
  const int u = std::clamp(-Value, -100, 100);
  FListener.Top = range <= 0 ? 0 : static_cast<int>(std::trunc((u * 0.01 + 1) * 0.5 * range));
  FListener.Bottom = FListener.Top + FListenerHeight;
}

// OnChange runs inside the call, even when the position was set to its present value. A handler
// that sets a position therefore enters itself again.
void TZorbCalibrate::Moved() {
  GeneratePicture();
  Invalidate();
  if (OnChange) OnChange(this);
}

void TZorbCalibrate::SetPositionX(int Value) {
  PlaceX(Value);
  Moved();
}

void TZorbCalibrate::SetPositionY(int Value) {
  PlaceY(Value);
  Moved();
}

// A step that would leave the room is refused whole, not shortened. With a room of 196, a listener
// of 32 and Left 160, a step of 5 gives 197 and nothing moves or is reported.
void TZorbCalibrate::ShiftListener(int Dx, int Dy) {
  const int left = FListener.Left + Dx, top = FListener.Top + Dy;
  if (left < 0 || left + FListenerWidth >= FRoomWidth || top < 0 || top + FListenerHeight >= FRoomHeight) return;
  FListener = TRect(left, top, left + FListenerWidth, top + FListenerHeight);
  Moved();
}

// Ignored during a drag, so code and mouse do not move the listener at once. A negative step goes
// the other way.
void TZorbCalibrate::MoveLeft(int Step) {
  if (Step != 0 && !FDragging) ShiftListener(-Step, 0);
}

void TZorbCalibrate::MoveRight(int Step) {
  if (Step != 0 && !FDragging) ShiftListener(Step, 0);
}

void TZorbCalibrate::MoveUp(int Step) {
  if (Step != 0 && !FDragging) ShiftListener(0, -Step);
}

void TZorbCalibrate::MoveDown(int Step) {
  if (Step != 0 && !FDragging) ShiftListener(0, Step);
}

void TZorbCalibrate::ReSize() {
  FRoom.reset();
  FRegenerate = true;
  // Read before the room size changes, so the listener keeps its relative place. With a listener
  // of 32, Left 163 in a room of 196 reads 100 and becomes 263 in a room of 296. OnChange is not
  // raised.
  const int x = GetPositionX(), y = GetPositionY();
  FRoomWidth = Width() - 2 * FBorderWidth;
  FRoomHeight = Height() - 2 * FBorderWidth;
  FillSpeakersPosition();
  PlaceX(x);
  PlaceY(y);
  GenerateAllPictures();
}

void TZorbCalibrate::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      // Paint covers the whole control, so erasing first would only flicker.
      Message.Result = 1;
      return;
    case WM_SIZE:
      // A control too small for a speaker picture keeps its former room until it grows again.
      if (Width() - 2 * FBorderWidth > FSpeakerWidth && Height() - 2 * FBorderWidth > FSpeakerHeight) {
        ReSize();
        Repaint();
      }
      return;
    default:
      TCustomControl::Dispatch(Message);
  }
}

// Takes room coordinates. The right and bottom edges count as hits, one pixel more than the
// picture covers.
bool TZorbCalibrate::OnListener(int X, int Y) const {
  return X >= FListener.Left && X <= FListener.Right && Y >= FListener.Top && Y <= FListener.Bottom;
}

void TZorbCalibrate::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const int x = X - FBorderWidth, y = Y - FBorderWidth;
  if (Button == mbLeft && OnListener(x, y)) {
    FDragging = true;
    Screen->SetCursor(crHandPoint);
    FLast = TPoint(x, y);
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TZorbCalibrate::MouseMove(TShiftState Shift, int X, int Y) {
  const int x = X - FBorderWidth, y = Y - FBorderWidth;
  if (!FDragging) {
    Screen->SetCursor(OnListener(x, y) ? crHandPoint : crDefault);
    TCustomControl::MouseMove(Shift, X, Y);
    return;
  }
  if (x == FLast.X && y == FLast.Y) return;
  // Each axis is tested by itself, so the listener can slide along a wall. With Left 150, a
  // listener of 32 and a room of 196, a move of 20 gives 202 and Left stays at 150.
  const int top = FListener.Top + (y - FLast.Y), left = FListener.Left + (x - FLast.X);
  if (top >= 0 && top + FListenerHeight < FRoomHeight) {
    FListener.Top = top;
    FListener.Bottom = top + FListenerHeight;
  }
  if (left >= 0 && left + FListenerWidth < FRoomWidth) {
    FListener.Left = left;
    FListener.Right = left + FListenerWidth;
  }
  // The reference point follows the pointer only inside the room, so movement outside it is not
  // added up.
  if (y >= 0 && y < FRoomHeight) FLast.Y = y;
  if (x >= 0 && x < FRoomWidth) FLast.X = x;
  GeneratePicture();
  Invalidate();
  TCustomControl::MouseMove(Shift, X, Y);
}

void TZorbCalibrate::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    // A drag reports once, at its end, and not from MouseMove. FDragging is still set here, so a
    // handler's MoveLeft and its siblings do nothing.
    if (FDragging && OnChange) OnChange(this);
    FDragging = false;
    Screen->SetCursor(crDefault);
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
}
