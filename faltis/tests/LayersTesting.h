#pragma once
// A fixture for the layer tests: the recording painters in place of the real ones, created as
// start-up creates the painters, and the drawing state put back afterwards.

#include <gtest/gtest.h>

#include <memory>

#include "faltis/Layers.h"
#include "faltis/tests/RecordingPainter.h"
#include "platform/com/Com.h"

namespace faltistest {

struct ArrayDeleter {
  void operator()(SAFEARRAY* array) const { SafeArrayDestroy(array); }
};
using Array = std::unique_ptr<SAFEARRAY, ArrayDeleter>;

class LayersTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    RegisterRecordingPainter();
    RegisterRecordingTextPainter();
    Layers::CreatePainters();
    ClearPainterLog();
  }
  void TearDown() override {
    Layers::DestroyPainters();
    Layers::DrawingPass = false;
    Layers::DrawTarget = nullptr;
    Layers::ScaledDrawing = false;
    Layers::DrawScale = 1;
    CoUninitialize();
  }
};

// Counts the change notifications of a content.
template <typename Content>
class Counting : public Content {
 public:
  int changes = 0;
  void Changed() override {
    ++changes;
    Content::Changed();
  }
};

// The document element of Text, parsed into Document; none when the text does not parse.
inline ComPtr<IXMLDOMElement> ParseDocument(const String& text, ComPtr<IXMLDOMDocument>& document) {
  EXPECT_TRUE(SUCCEEDED(CreateDomDocument(document.ReleaseAndGetAddressOf())));
  VARIANT_BOOL loaded = VARIANT_FALSE;
  document->loadXML(Bstr(text).Get(), &loaded);
  ComPtr<IXMLDOMElement> element;
  if (loaded == VARIANT_TRUE) document->get_documentElement(element.GetAddressOf());
  return element;
}

// A rectangle that counts the living ones: it dies with its layer, so the count follows layers.
class TrackedRect : public TRectContent {
 public:
  static int& Living() {
    static int living = 0;
    return living;
  }
  TrackedRect() { ++Living(); }
  ~TrackedRect() override { --Living(); }
};

// A new layer (the caller's reference) named Name, holding a tracked rectangle at the edges.
inline TLayer* NewRectLayer(const String& name, double left = 0, double top = 0, double right = 10,
                            double bottom = 10) {
  TLayer* layer = new TLayer;
  layer->SetName(name);
  auto rect = std::make_unique<TrackedRect>();
  rect->Left = left;
  rect->Top = top;
  rect->Right = right;
  rect->Bottom = bottom;
  layer->SetContent(std::move(rect));
  return layer;
}

// Adds a new layer to the list and drops the creator's reference, as the tools do.
inline TLayer* AddRectLayer(TLayerList& list, const String& name, double left = 0, double top = 0,
                            double right = 10, double bottom = 10) {
  TLayer* layer = NewRectLayer(name, left, top, right, bottom);
  list.Add(layer);
  layer->Release();
  return layer;
}

// The layer names from the bottom up, joined by ",".
inline String LayerNames(const TLayerList& list) {
  String names;
  for (int i = 0; i < list.GetCount(); ++i) names += (i ? u"," : u"") + list.GetByIndex(i)->GetName();
  return names;
}

}  // namespace faltistest
