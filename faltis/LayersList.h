#pragma once
// A view of a cover design: a z-ordered stack of layers over a canvas of the view's size, with a
// current layer, an iteration cursor and the product mask. The canvas is composed again only
// when something changed; any resolution can be rendered for print and export. Indexes count
// from the bottom layer, 0.

#include "faltis/LayersLayer.h"
#include "platform/com/SafeArray.h"
#include "platform/msxml/MsXml.h"

class TLayersMask;

namespace Layers {

// Dots per inch of the canvas pixels; printing sets another around the mask only.
extern int DesignResolution;

}  // namespace Layers

class TLayerList {
 public:
  // Raises Exception("Out of memory") when the canvas cannot be made.
  TLayerList(int Width, int Height);
  TLayerList(const TLayerList&) = delete;
  TLayerList& operator=(const TLayerList&) = delete;
  // Frees the canvas, releases the mask and lets go of every layer.
  ~TLayerList();

  // A new canvas of the size; raises Exception("Out of memory") and keeps the old one when it
  // cannot be made.
  void SetSize(int Width, int Height);
  int GetWidth() const { return FWidth; }
  int GetHeight() const { return FHeight; }
  SAFEARRAY* GetCanvas() const { return FCanvas; }
  int GetCount() const { return FChain.Count; }
  bool IsEmpty() const { return FChain.Count == 0; }
  TLayersMask* GetMask() const { return FMask; }

  // On top, with a reference of the list, and current; false for a layer in a list already.
  bool Add(TLayer* Layer);
  // False for none or a layer of another list. A current layer hands that on to the one below,
  // else to the one above; the list's reference is released.
  bool Remove(TLayer* Layer);
  void Clear();
  // The layer at From goes to To and becomes current; true also when both are equal.
  bool Move(int From, int To);
  TLayer* GetByIndex(int Index) const;
  int IndexOf(const TLayer* Layer) const;
  TLayer* GetCurrent() const { return FCurrent; }
  int GetCurrentIndex() const { return IndexOf(FCurrent); }
  bool SelectByIndex(int Index);
  void ClearCurrent() { FCurrent = nullptr; }
  // The index of the topmost enabled layer whose content holds the point, which becomes current;
  // -1 keeps the current layer.
  int HitTest(double X, double Y);

  // The cursor, independent of the current layer.
  TLayer* First();
  TLayer* Next();
  TLayer* Prev();
  bool SetIterator(TLayer* Layer);

  // Base followed by the smallest number from 0 that no layer has as its name.
  String MakeUniqueName(const String& Base) const;

  void LayerChanged(TLayer* Layer);
  void Invalidate() { FValid = false; }
  // Takes a reference on a new mask (the old one is released); the canvas is not recomposed.
  void SetMask(TLayersMask* Mask);
  void SetMaskEnabled(bool Enabled);
  bool IsValid() const { return FValid; }

  // Brings the canvas up to date: opaque white, the layers, the mask when enabled.
  void Render();
  // A new array (the caller's) with the layers drawn at Dpi over transparent white, without the
  // mask; none when it cannot be made. Nothing of the list changes.
  SAFEARRAY* RenderAtDpi(unsigned Dpi);
  // Draws First up to Last, both included, into Target.
  void DrawRange(TLayer* First, TLayer* Last, SAFEARRAY* Target);

  String SaveToXML() const;
  void AppendXML(String& Xml) const;
  // About as many characters as AppendXML writes.
  std::size_t XMLLengthHint() const;
  // All or nothing: false leaves the former layers, their order and count.
  bool LoadFromXML(IXMLDOMNode* Element);

 private:
  struct TChain {
    TLayer* Bottom = nullptr;
    TLayer* Top = nullptr;
    int Count = 0;
  };
  // Unlinks every layer of the chain as Remove does and releases it.
  static void ReleaseChain(TChain Chain);
  void LinkAbove(TLayer* Layer, TLayer* Below);
  void LinkBelow(TLayer* Layer, TLayer* Above);
  void Unlink(TLayer* Layer);
  // The fault number, or -1 when every child was read.
  int ReadLayers(IXMLDOMNode* Element);

  SAFEARRAY* FCanvas = nullptr;
  TChain FChain;
  TLayer* FCurrent = nullptr;
  TLayer* FCursor = nullptr;
  TLayersMask* FMask = nullptr;
  int FWidth, FHeight;
  bool FMaskEnabled = false;
  bool FValid = false;
};
