#pragma once
// TZorbCalibrate: a room seen from above, with up to nine loudspeakers around its edge chosen by
// a speaker configuration, and a listener the user drags or code moves. The listener's place
// reads as PositionX (-100 left to 100 right) and PositionY (-100 bottom to 100 top). Every
// picture comes from the owner's image lists, blended over the room through grey masks.

#include <array>
#include <memory>

#include "platform/vcl/Controls.h"
#include "platform/vcl/ImgList.h"

class TZorbCalibrate : public TCustomControl {
 public:
  explicit TZorbCalibrate(TComponent* AOwner);
  ~TZorbCalibrate() override;

  static constexpr int kSpeakers = 9;

  TImageList* ImageList() const { return FImageList; }
  void SetImageList(TImageList* Value);
  TImageList* ImageListMask() const { return FImageListMask; }
  void SetImageListMask(TImageList* Value);
  TImageList* ImageListSpeakers() const { return FImageListSpeakers; }
  void SetImageListSpeakers(TImageList* Value);
  TImageList* ImageListSpeakersMask() const { return FImageListSpeakersMask; }
  void SetImageListSpeakersMask(TImageList* Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  TColor BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TColor Value);
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value);
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int Value);
  int PositionX() const { return GetPositionX(); }
  void SetPositionX(int Value);
  int PositionY() const { return GetPositionY(); }
  void SetPositionY(int Value);
  int SpeakersConfiguration() const { return FSpeakersConfiguration; }
  void SetSpeakersConfiguration(int Value);
  TNotifyEvent OnChange;

  void MoveLeft(int Step);
  void MoveRight(int Step);
  void MoveUp(int Step);
  void MoveDown(int Step);

  // Where speaker I's picture stands in the room, and whether it is shown.
  TPoint SpeakerPosition(int I) const { return FSpeakerPos[I]; }
  bool SpeakerVisible(int I) const { return FVisible[I]; }
  // The listener's rectangle in the room.
  TRect ListenerRect() const { return FListener; }

  // Out = Image over Background through Mask (its blue byte, 255 the image, 0 the background),
  // pixel by pixel; Length in bytes.
  static void CreateMaskedBitmap(const BYTE* Image, const BYTE* Mask, const BYTE* Background, BYTE* Out,
                                 size_t Length);

 protected:
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Dispatch(TMessage& Message) override;

 private:
  using Pixels = std::unique_ptr<BYTE[]>;

  void GenerateAllPictures();
  void GenerateSpeakersPictures();
  void GeneratePicture();
  void MkMaskedBmp();
  void FillSpeakersPosition();
  void SetVisibleSpeakers();
  void ReSize();
  int GetPositionX() const;
  int GetPositionY() const;
  void PlaceX(int Value);
  void PlaceY(int Value);
  // The listener moved: its picture again, then OnChange.
  void Moved();
  void ShiftListener(int Dx, int Dy);
  bool OnListener(int X, int Y) const;
  // Old no longer heard of when no list slot holds it; Value heard of when it is freed.
  void Watch(TImageList* Old, TImageList* Value);
  void SetListenerList(TImageList*& List, TImageList* Value, bool Centre);
  void SetSpeakerList(TImageList*& List, TImageList* Value);

  TImageList* FImageList = nullptr;
  TImageList* FImageListMask = nullptr;
  TImageList* FImageListSpeakers = nullptr;
  TImageList* FImageListSpeakersMask = nullptr;
  int FImageIndex = -1;
  TColor FBackgroundColor = clBtnFace;
  TColor FBorderColor = cl3DDkShadow;
  int FBorderWidth = 2;
  int FSpeakersConfiguration = 0;

  int FRoomWidth = 0, FRoomHeight = 0;
  TRect FListener;
  int FListenerWidth = 0, FListenerHeight = 0;
  int FSpeakerWidth = 0, FSpeakerHeight = 0;
  std::array<TPoint, kSpeakers> FSpeakerPos{};
  std::array<bool, kSpeakers> FVisible{};
  std::unique_ptr<TBitmap> FRoom, FListenerBack, FListenerPicture;
  Pixels FListenerImage, FListenerMask;
  std::array<Pixels, kSpeakers> FSpeakerImage, FSpeakerMask, FSpeakerComposite;
  bool FRegenerate = true;
  bool FDragging = false;
  TPoint FLast;
};
