/*
 * Keeps layers in a doubly linked chain from bottom to top and composes them into a canvas that is
 * reused until something clears FValid. Add, Remove, Move, Clear and loading edit the chain, hold
 * one list reference per linked layer and drop the iteration cursor. Render paints the canvas and
 * then hands it to the mask, while RenderAtDpi paints a separate picture at another scale. Both go
 * through DrawRange, which starts the shared image painter and publishes the target in the globals
 * that contents read while drawing.
 */
#include "faltis/LayersList.h"

#include <cmath>

#include "faltis/LayersContent.h"
#include "faltis/LayersDrawing.h"
#include "faltis/LayersMask.h"
#include "faltis/LayersXml.h"
#include "faltis/Myutils.h"
#include "platform/vcl/rtl/SysUtils.h"

namespace Layers {

int DesignResolution = 76;

}  // namespace Layers

using namespace Layers;

namespace {

// Puts the drawing state back on every way out of a pass.
class TDrawingStateGuard {
 public:
  // Copies the four globals when constructed, so a guard has to exist before a pass changes them.
  // Guards nest: the one in RenderAtDpi keeps the caller's scale, and the one in DrawRange then
  // saves and puts back the scaled state.
  TDrawingStateGuard()
      : FPass(DrawingPass), FTarget(DrawTarget), FScaled(ScaledDrawing), FScale(DrawScale) {}
  ~TDrawingStateGuard() {
    DrawingPass = FPass;
    DrawTarget = FTarget;
    ScaledDrawing = FScaled;
    DrawScale = FScale;
  }
  TDrawingStateGuard(const TDrawingStateGuard&) = delete;
  TDrawingStateGuard& operator=(const TDrawingStateGuard&) = delete;

 private:
  bool FPass;
  SAFEARRAY* FTarget;
  bool FScaled;
  float FScale;
};

}  // namespace

TLayerList::TLayerList(int Width, int Height) : FWidth(Width), FHeight(Height) {
  FCanvas = Myutils::CreateImageArray(Width, Height);
  if (FCanvas == nullptr) throw Exception(u"Out of memory");
}

TLayerList::~TLayerList() {
  SafeArrayDestroy(FCanvas);
  if (FMask != nullptr) FMask->Release();
  ReleaseChain(FChain);
}

void TLayerList::SetSize(int Width, int Height) {
  SAFEARRAY* canvas = Myutils::CreateImageArray(Width, Height);
  if (canvas == nullptr) throw Exception(u"Out of memory");
  SafeArrayDestroy(FCanvas);
  FCanvas = canvas;
  FWidth = Width;
  FHeight = Height;
  // The new canvas holds none of the layers yet, so the next Render has to compose. A pointer
  // taken earlier from GetCanvas is dead from here on.
  FValid = false;
}

void TLayerList::ReleaseChain(TChain Chain) {
  TLayer* layer = Chain.Bottom;
  while (layer != nullptr) {
    // Read first, because Release may delete the layer. The links and the flag are reset before
    // that for a layer somebody else still holds: Add refuses it as long as FInList is set.
    TLayer* next = layer->FNext;
    layer->FNext = layer->FPrev = nullptr;
    layer->FList = nullptr;
    layer->FInList = false;
    layer->Release();
    layer = next;
  }
}

// A null Below means the bottom place. With A below C, LinkAbove(B, A) gives B the neighbours A
// and C, then points both back at B. No reference is taken here; the callers settle the count.
void TLayerList::LinkAbove(TLayer* Layer, TLayer* Below) {
  Layer->FPrev = Below;
  Layer->FNext = Below != nullptr ? Below->FNext : FChain.Bottom;
  if (Layer->FNext != nullptr) Layer->FNext->FPrev = Layer;
  else FChain.Top = Layer;
  if (Below != nullptr) Below->FNext = Layer;
  else FChain.Bottom = Layer;
  Layer->FList = this;
  Layer->FInList = true;
  ++FChain.Count;
}

void TLayerList::LinkBelow(TLayer* Layer, TLayer* Above) { LinkAbove(Layer, Above->FPrev); }

// Neither releases the layer nor corrects FCurrent and FCursor, which is left to the caller. The
// layer's neighbours cannot be asked for afterwards.
void TLayerList::Unlink(TLayer* Layer) {
  if (Layer->FPrev != nullptr) Layer->FPrev->FNext = Layer->FNext;
  else FChain.Bottom = Layer->FNext;
  if (Layer->FNext != nullptr) Layer->FNext->FPrev = Layer->FPrev;
  else FChain.Top = Layer->FPrev;
  Layer->FNext = Layer->FPrev = nullptr;
  Layer->FList = nullptr;
  Layer->FInList = false;
  --FChain.Count;
}

bool TLayerList::Add(TLayer* Layer) {
  if (Layer == nullptr || Layer->FInList) return false;
  Layer->AddRef();
  LinkAbove(Layer, FChain.Top);
  FCurrent = Layer;
  FCursor = nullptr;
  FValid = false;
  return true;
}

bool TLayerList::Remove(TLayer* Layer) {
  if (Layer == nullptr || Layer->FList != this) return false;
  // Chosen while the links still exist. With A, B, C from the bottom, removing a current B selects
  // A and removing a current A selects B; the last layer leaves no current one.
  if (Layer == FCurrent) FCurrent = Layer->FPrev != nullptr ? Layer->FPrev : Layer->FNext;
  Unlink(Layer);
  FCursor = nullptr;
  FValid = false;
  // Comes last, since it may delete the layer.
  Layer->Release();
  return true;
}

void TLayerList::Clear() {
  // The chain is detached first, so the list is already empty while its layers are being released.
  const TChain chain = FChain;
  FChain = {};
  FCurrent = FCursor = nullptr;
  FValid = false;
  ReleaseChain(chain);
}

bool TLayerList::Move(int From, int To) {
  if (From == To) return true;
  // Both layers are looked up before Remove shifts the indexes. With A, B, C from the bottom,
  // Move(0, 2) links A above C and gives B, C, A, while Move(2, 0) links C below A and gives C, A,
  // B.
  TLayer* target = GetByIndex(To);
  TLayer* moved = GetByIndex(From);
  if (target == nullptr || moved == nullptr) return false;
  // Keeps the layer alive through the Release inside Remove.
  moved->AddRef();
  Remove(moved);
  // The reference taken above becomes the list's.
  if (To < From) LinkBelow(moved, target);
  else LinkAbove(moved, target);
  FCurrent = moved;
  FCursor = nullptr;
  FValid = false;
  return true;
}

TLayer* TLayerList::GetByIndex(int Index) const {
  if (Index < 0 || Index >= FChain.Count) return nullptr;
  TLayer* layer = FChain.Bottom;
  while (Index-- > 0) layer = layer->FNext;
  return layer;
}

int TLayerList::IndexOf(const TLayer* Layer) const {
  if (Layer == nullptr || Layer->FList != this) return -1;
  int index = 0;
  for (const TLayer* below = Layer->FPrev; below != nullptr; below = below->FPrev) ++index;
  return index;
}

bool TLayerList::SelectByIndex(int Index) {
  // An index out of range clears the current layer as well as returning false.
  FCurrent = GetByIndex(Index);
  return FCurrent != nullptr;
}

int TLayerList::HitTest(double X, double Y) {
  // Counts down along with the walk from the top, so the hit layer's index needs no second walk.
  // Selecting leaves FValid alone.
  int index = FChain.Count - 1;
  for (TLayer* layer = FChain.Top; layer != nullptr; layer = layer->FPrev, --index)
    if (layer->HitTest(X, Y)) {
      FCurrent = layer;
      return index;
    }
  return -1;
}

TLayer* TLayerList::First() { return FCursor = FChain.Bottom; }

TLayer* TLayerList::Next() {
  // A cursor that has run off an end stays null, so Prev cannot step back in; First or SetIterator
  // starts a new walk.
  if (FCursor != nullptr) FCursor = FCursor->FNext;
  return FCursor;
}

TLayer* TLayerList::Prev() {
  if (FCursor != nullptr) FCursor = FCursor->FPrev;
  return FCursor;
}

bool TLayerList::SetIterator(TLayer* Layer) {
  if (Layer == nullptr || Layer->FList != this) return false;
  FCursor = Layer;
  return true;
}

// With layers Photo0 and Photo2, the base Photo gives Photo1. The search ends because a finite
// list cannot take every number.
String TLayerList::MakeUniqueName(const String& Base) const {
  for (int n = 0;; ++n) {
    const String name = Base + IntToStr(n);
    bool taken = false;
    for (const TLayer* layer = FChain.Bottom; layer != nullptr && !taken; layer = layer->FNext)
      taken = layer->FName == name;
    if (!taken) return name;
  }
}

void TLayerList::LayerChanged(TLayer*) { FValid = false; }

void TLayerList::SetMask(TLayersMask* Mask) {
  if (Mask == nullptr || Mask == FMask) return;
  Mask->AddRef();
  if (FMask != nullptr) FMask->Release();
  FMask = Mask;
}

void TLayerList::SetMaskEnabled(bool Enabled) {
  FMaskEnabled = Enabled;
  FValid = false;
}

void TLayerList::DrawRange(TLayer* First, TLayer* Last, SAFEARRAY* Target) {
  if (First == nullptr || Last == nullptr) return;
  TDrawingStateGuard guard;
  IImagePaint3* painter = ImagePainter->DefaultInterface();
  DrawingPass = true;
  painter->Start(Target);
  DrawTarget = Target;
  // Goes upwards and stops after Last, or at the top of the chain when Last does not lie above
  // First.
  for (TLayer* layer = First; layer != nullptr; layer = layer->FNext) {
    layer->Draw();
    if (layer == Last) break;
  }
  painter->Stop();
}

void TLayerList::Render() {
  if (FValid) return;
  Myutils::FillImage(FCanvas, 0xFFFFFFFF);
  DrawRange(FChain.Bottom, FChain.Top, FCanvas);
  // A mask that could not be drawn leaves the composite to be made again.
  if (FMaskEnabled && FMask != nullptr && !FMask->Apply(FCanvas)) return;
  FValid = true;
}

SAFEARRAY* TLayerList::RenderAtDpi(unsigned Dpi) {
  // The resolution is the divisor below. At a resolution of 76, a Dpi of 152 gives the scale 2,
  // and a 500 x 300 view becomes a 1000 x 600 picture.
  if (DesignResolution <= 0) return nullptr;
  const float scale = float(Dpi) / float(DesignResolution);
  SAFEARRAY* target = Myutils::CreateUnclearedImageArray(TruncToInt(double(FWidth) * scale),
                                                         TruncToInt(double(FHeight) * scale));
  if (target == nullptr) return nullptr;
  // Has to come before the two assignments below, so that the screen's scale returns when the
  // picture is done. FValid is not involved, as the canvas is not touched.
  TDrawingStateGuard guard;
  DrawScale = scale;
  ScaledDrawing = true;
  Myutils::FillImage(target, 0x00FFFFFF);
  DrawRange(FChain.Bottom, FChain.Top, target);
  return target;
}

String TLayerList::SaveToXML() const {
  String xml;
  AppendXML(xml);
  return xml;
}

std::size_t TLayerList::XMLLengthHint() const {
  // An estimate for reserving memory, not a limit: two layers without content give 32 + 2 * 128 =
  // 288.
  std::size_t length = 32;
  for (const TLayer* layer = FChain.Bottom; layer != nullptr; layer = layer->FNext)
    length += 128 + (layer->GetContent() != nullptr ? layer->GetContent()->XMLLengthHint() : 0);
  return length;
}

void TLayerList::AppendXML(String& Xml) const {
  Xml += u"<layers>\n";
  for (const TLayer* layer = FChain.Bottom; layer != nullptr; layer = layer->FNext) layer->AppendXML(Xml);
  Xml += u"</layers>\n";
}

int TLayerList::ReadLayers(IXMLDOMNode* Element) {
  if (Element == nullptr || NodeName(Element) != u"layers") return 1;
  ComPtr<IXMLDOMNodeList> children;
  LONG count = 0;
  if (FAILED(Element->get_childNodes(children.GetAddressOf())) || FAILED(children->get_length(&count))) return 1;
  for (LONG i = 0; i < count; ++i) {
    ComPtr<IXMLDOMNode> child;
    if (FAILED(children->get_item(i, child.GetAddressOf())) || !child || NodeName(child.Get()) != u"layer")
      return 4;
    TLayer* layer = new TLayer;
    const bool read = layer->ReadXML(child.Get()) && Add(layer);
    layer->Release();  // the list holds the only reference, or the layer is gone
    if (!read) return 6;
  }
  return -1;
}

bool TLayerList::LoadFromXML(IXMLDOMNode* Element) {
  // The former layers are set aside while Add builds the new ones in an empty chain. A fault
  // releases the partial chain and puts the former one back.
  const TChain former = FChain;
  FChain = {};
  const bool read = ReadLayers(Element) < 0;
  if (read) {
    ReleaseChain(former);
  } else {
    ReleaseChain(FChain);
    FChain = former;
  }
  // Cleared on failure too, because Add has pointed FCurrent at a new layer that was released with
  // the partial chain.
  FCurrent = FCursor = nullptr;
  FValid = false;
  return read;
}
