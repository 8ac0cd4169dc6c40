#pragma once
// A button made of pictures only: each state (normal, hot, pressed, disabled) shows the image at
// ImageIndex of its own image list. With mask lists the pictures are composed over the parent's
// background, and the window can take the picture's shape. Optionally a two-state button.

#include <memory>

#include "platform/vcl/Controls.h"
#include "platform/vcl/ImgList.h"

class TKytImageButtonB : public TCustomControl {
 public:
  explicit TKytImageButtonB(TComponent* AOwner);
  ~TKytImageButtonB() override;

  TImageList* ImageList() const { return FImageList; }
  void SetImageList(TImageList* Value);
  TImageList* HotImageList() const { return FHotImageList; }
  void SetHotImageList(TImageList* Value);
  TImageList* DownImageList() const { return FDownImageList; }
  void SetDownImageList(TImageList* Value);
  TImageList* DisableImageList() const { return FDisableImageList; }
  void SetDisableImageList(TImageList* Value);
  TImageList* ImageListMask() const { return FImageListMask; }
  void SetImageListMask(TImageList* Value);
  TImageList* HotImageListMask() const { return FHotImageListMask; }
  void SetHotImageListMask(TImageList* Value);
  TImageList* DownImageListMask() const { return FDownImageListMask; }
  void SetDownImageListMask(TImageList* Value);
  TImageList* DisableImageListMask() const { return FDisableImageListMask; }
  void SetDisableImageListMask(TImageList* Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  TColor TransparentColor() const { return FTransparentColor; }
  void SetTransparentColor(TColor Value);
  // Down exists while Checks is on.
  bool GetDown() const { return FChecks && FDown; }
  bool Down() const { return GetDown(); }
  void SetDown(bool Value);
  bool Checks() const { return FChecks; }
  void SetChecks(bool Value);
  bool MakeRegion() const { return FMakeRegion; }
  void SetMakeRegion(bool Value);
  void SetEnabled(bool Value) override;

  bool Hot() const { return FHot; }
  bool Pressed() const { return FPressed; }
  // Present exactly while ImageListMask is set.
  TBitmap* BackPicture() const { return FBackPicture.get(); }

 protected:
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  void Store(TImageList*& Field, TImageList* Value);
  void PaintNow();
  void SizeChanged();
  void ReSize();
  void GetBackPicture();
  void GeneratePicture();
  void GenerateActPicture();
  void GenerateDownPicture();
  void GenerateDisPicture();
  void GenerateAllPictures();
  void GenerateRegion();
  // Images composed over the back picture, or null without the lists or the back picture.
  std::unique_ptr<TBitmap> Compose(TImageList* Images, TImageList* Masks, bool Grey) const;

  TImageList* FImageList = nullptr;
  TImageList* FHotImageList = nullptr;
  TImageList* FDownImageList = nullptr;
  TImageList* FDisableImageList = nullptr;
  TImageList* FImageListMask = nullptr;
  TImageList* FHotImageListMask = nullptr;
  TImageList* FDownImageListMask = nullptr;
  TImageList* FDisableImageListMask = nullptr;
  int FImageIndex = -1;
  TColor FTransparentColor = clBtnFace;
  bool FDown = false;
  bool FChecks = false;
  bool FMakeRegion = false;
  bool FHot = false;
  bool FPressed = false;
  std::unique_ptr<TBitmap> FBackPicture;
  std::unique_ptr<TBitmap> FNormalPicture, FHotPicture, FDownPicture, FDisabledPicture;
};
