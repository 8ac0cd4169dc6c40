#pragma once
// An image list of PNG pictures that keep their alpha: the skinned controls draw them blended;
// the list's own masked copy (alpha below 128 transparent) serves every other caller.

#include <vector>

#include "platform/vcl/ImgList.h"

class TspPNGImageList : public TCustomImageList {
 public:
  explicit TspPNGImageList(TComponent* AOwner);
  ~TspPNGImageList() override;

  // A PNG file's bytes, scaled to the list's size when it differs; -1 when not a PNG.
  int AddPng(const std::vector<std::uint8_t>& Bytes);
  int AddPngFile(const String& FileName);
  // Drawn over the canvas with the picture's alpha; disabled pictures at a third of it.
  void DrawAlpha(TCanvas* Canvas, int X, int Y, int Index, bool Enabled = true);

  // The alpha pictures go along: copied from another PNG list, moved and deleted with their
  // images.
  int AddImage(TCustomImageList* Value, int Index) override;
  void Delete(int Index) override;
  void Clear() override;
  void Move(int CurIndex, int NewIndex) override;

 private:
  std::vector<TBitmap*> FPictures;  // premultiplied, by index; null for images added otherwise
};
