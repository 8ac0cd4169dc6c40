#pragma once
// Image lists: equal-sized images, each with a monochrome mask, shown also as one image bitmap
// (four to a row) with its mask; drawn normal, transparent, selected or disabled; change links
// tell their owners when the list changes.

#include <memory>
#include <vector>

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/rtl/Component.h"

struct ImageListData;
using HIMAGELIST = ImageListData*;

class TCustomImageList;

class TChangeLink : public TObject {
 public:
  TChangeLink() = default;
  ~TChangeLink() override;
  TCustomImageList* Sender() const { return FSender; }
  void SetSender(TCustomImageList* Value) { FSender = Value; }
  virtual void Change();
  TNotifyEvent OnChange;

 private:
  TCustomImageList* FSender = nullptr;
};

enum TDrawingStyle { dsFocus, dsSelected, dsNormal, dsTransparent };
enum TImageType { itImage, itMask };

constexpr UINT ILC_MASK = 0x0001, ILC_COLOR = 0x0000, ILC_COLOR24 = 0x0018, ILC_COLOR32 = 0x0020;
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_GetImageCount(HIMAGELIST list);
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);

class TCustomImageList : public TComponent {
 public:
  explicit TCustomImageList(TComponent* AOwner);
  TCustomImageList(int AWidth, int AHeight);
  ~TCustomImageList() override;
  void Assign(TPersistent* Source) override;

  int Count() const;
  int Width() const;
  int Height() const;
  void SetWidth(int Value);
  void SetHeight(int Value);
  void SetSize(int AWidth, int AHeight);
  bool Masked() const { return FMasked; }
  void SetMasked(bool Value) { FMasked = Value; }
  TColor BkColor() const { return FBkColor; }
  void SetBkColor(TColor Value);
  TColor BlendColor() const { return FBlendColor; }
  void SetBlendColor(TColor Value) { FBlendColor = Value; }
  TDrawingStyle DrawingStyle() const { return FDrawingStyle; }
  void SetDrawingStyle(TDrawingStyle Value);
  TImageType ImageType() const { return FImageType; }
  void SetImageType(TImageType Value) { FImageType = Value; }
  bool ShareImages() const { return FShareImages; }
  void SetShareImages(bool Value) { FShareImages = Value; }

  HIMAGELIST Handle() const { return FData; }
  // Uses another list's images (ShareImages keeps them alive after this list; the list's own
  // images go).
  void SetHandle(HIMAGELIST Value);
  bool HandleAllocated() const { return FData != nullptr; }
  // The one bitmap holding all images, and its mask.
  HBITMAP GetImageBitmap() const;
  HBITMAP GetMaskBitmap() const;

  // Adds an image (and its mask, white where transparent); wider images add several. Returns
  // the index of the first, or -1.
  int Add(TBitmap* Image, TBitmap* Mask);
  int AddMasked(TBitmap* Image, TColor MaskColor);
  int AddIcon(TIcon* Image);
  // Adds a copy of Value's image Index (and its mask); returns the new index, or -1.
  virtual int AddImage(TCustomImageList* Value, int Index);
  // Adds the images at Index (0 to Count), moving the later ones up.
  void Insert(int Index, TBitmap* Image, TBitmap* Mask);
  void Replace(int Index, TBitmap* Image, TBitmap* Mask);
  virtual void Delete(int Index);
  virtual void Clear();
  virtual void Move(int CurIndex, int NewIndex);
  bool GetBitmap(int Index, TBitmap* Image);

  void Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled = true);
  void Draw(TCanvas* Canvas, int X, int Y, int Index, TDrawingStyle ADrawingStyle,
            TImageType AImageType, bool Enabled = true);

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  void RegisterChanges(TChangeLink* Value);
  void UnRegisterChanges(TChangeLink* Value);
  TNotifyEvent OnChange;

 protected:
  virtual void Change();

 private:
  void Release();
  HIMAGELIST FData = nullptr;
  // FData was made by this list (not handed over by SetHandle): it goes with the list whatever
  // ShareImages says.
  bool FOwnData = false;
  bool FMasked = true;
  TColor FBkColor = clNone;
  TColor FBlendColor = clNone;
  TDrawingStyle FDrawingStyle = dsNormal;
  TImageType FImageType = itImage;
  bool FShareImages = false;
  int FUpdateCount = 0;
  bool FChanged = false;
  std::vector<TChangeLink*> FClients;
};

class TImageList : public TCustomImageList {
 public:
  using TCustomImageList::TCustomImageList;
};
