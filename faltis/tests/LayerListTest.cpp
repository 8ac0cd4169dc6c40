// The layer list: its chain, current layer and cursor, hit tests, names, its element, the
// composite that is drawn again only after a change, and rendering at a resolution.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "BuildPaths.h"
#include "faltis/LayersXml.h"
#include "faltis/Myutils.h"
#include "faltis/tests/LayersTesting.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/WinStrings.h"

using namespace faltistest;

namespace {

using LayerList = LayersTest;

// How many drawing calls the painter saw since the log was cleared.
int Draws() {
  int draws = 0;
  // rfind with the start position 0 matches only at the beginning, so settings such as "penSize=1"
  // do not count. Each match adds 1.
  for (const std::string& call : PainterLog()) draws += call.rfind("Draw", 0) == 0;
  return draws;
}

// A mask whose outside is all that lies beyond the ellipse filling the canvas. It counts its
// living objects, so the tests can tell when the last reference has gone.
class DiscMask : public TLayersMask {
 public:
  static int& Living() {
    static int living = 0;
    return living;
  }
  DiscMask() { ++Living(); }

 protected:
  // The destructor is protected, so a mask cannot be deleted or put on the stack by a test;
  // Release is the way to end it.
  ~DiscMask() override { --Living(); }
  void DrawOutside(IImagePaint3* painter, int width, int height) override {
    painter->DrawInvEllipse(0, 0, width, height);
  }
};

// The document goes back through the parameter, so the caller holds it for as long as it works
// with the element.
ComPtr<IXMLDOMElement> Parse(const String& text, ComPtr<IXMLDOMDocument>& document) {
  ComPtr<IXMLDOMElement> element = ParseDocument(text, document);
  EXPECT_TRUE(element) << StringToUtf8(text);
  return element;
}

TEST_F(LayerList, MovingALayerMakesItCurrentAndResetsTheCursor) {
  struct Case {
    int from, to;
    bool result;
    const char16_t* names;
    int current;  // index of the current layer afterwards
  };
  // The target is the index the layer has after the move. Taking A out of A,B,C leaves B,C, and
  // putting it in at 2 gives B,C,A. A move to its own place succeeds without changing the current
  // layer, and 3, the count itself, is already outside.
  const Case cases[] = {
      {0, 2, true, u"B,C,A", 2}, {2, 0, true, u"C,A,B", 0}, {1, 2, true, u"A,C,B", 2},
      {1, 1, true, u"A,B,C", 0}, {0, 3, false, u"A,B,C", 0}, {-1, 1, false, u"A,B,C", 0},
  };
  for (const Case& c : cases) {
    TLayerList list(20, 20);
    for (const char16_t* name : {u"A", u"B", u"C"}) AddRectLayer(list, name);
    // Current layer and cursor both start at A, so that a move that resets the one or changes the
    // other can be told from one that leaves them alone.
    list.SelectByIndex(0);
    list.First();
    EXPECT_EQ(list.Move(c.from, c.to), c.result) << c.from << "->" << c.to;
    EXPECT_EQ(LayerNames(list), c.names) << c.from << "->" << c.to;
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetCurrentIndex(), c.current) << c.from << "->" << c.to;
    if (c.result && c.from != c.to) {
      // From A the cursor would have had a layer to go to in most of these orders, so null shows
      // that the move reset it.
      EXPECT_EQ(list.Next(), nullptr) << "the cursor is none";
    }
    // Looking up by index and looking up by layer must agree after the links have changed.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(list.IndexOf(list.GetByIndex(i)), i);
  }
  // Each list went out of scope at the end of its round and took its three layers with it.
  EXPECT_EQ(TrackedRect::Living(), 0);
}

// Layers added later lie on top. A hit also selects the layer it finds, whereas a miss returns -1
// and keeps the selection.
TEST_F(LayerList, HitTestingTakesTheTopmostEnabledLayer) {
  TLayerList list(100, 100);
  TLayer* lower = AddRectLayer(list, u"Lower", 0, 0, 50, 50);
  TLayer* upper = AddRectLayer(list, u"Upper", 20, 20, 70, 70);
  list.SelectByIndex(0);
  // The point lies in both rectangles, 0 to 50 and 20 to 70, so the order of the layers decides.
  EXPECT_EQ(list.HitTest(30, 30), 1);
  EXPECT_EQ(list.GetCurrent(), upper);
  upper->Disable();
  EXPECT_EQ(list.HitTest(30, 30), 0);
  EXPECT_EQ(list.GetCurrent(), lower);
  list.SelectByIndex(1);
  // The point is outside both rectangles. The upper layer was selected just before and stays
  // current, although it is disabled.
  EXPECT_EQ(list.HitTest(90, 90), -1);
  EXPECT_EQ(list.GetCurrent(), upper);
}

TEST_F(LayerList, RemovingTheCurrentLayerHandsThatOnBelowElseAbove) {
  TLayerList list(20, 20);
  TLayer* a = AddRectLayer(list, u"A");
  TLayer* b = AddRectLayer(list, u"B");
  TLayer* c = AddRectLayer(list, u"C");
  list.SelectByIndex(1);
  EXPECT_TRUE(list.Remove(b));
  // A lies below B and takes over. When A goes too, nothing is left below it, so the selection
  // passes up to C.
  EXPECT_EQ(list.GetCurrent(), a);
  EXPECT_EQ(TrackedRect::Living(), 2);
  EXPECT_TRUE(list.Remove(a));
  EXPECT_EQ(list.GetCurrent(), c);
  EXPECT_FALSE(list.Remove(nullptr));
  // A reference of the test's own keeps the layer alive after the list lets go of it, so that its
  // state can be looked at below.
  c->AddRef();
  EXPECT_TRUE(list.Remove(c));
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetCurrent(), nullptr);
  EXPECT_FALSE(c->InList());
  EXPECT_EQ(c->List(), nullptr);
  EXPECT_EQ(c->Next(), nullptr);
  EXPECT_EQ(c->Prev(), nullptr);
  // A layer that is in no list is refused, so removing it a second time does no harm.
  EXPECT_FALSE(list.Remove(c));
  c->Release();
  EXPECT_EQ(TrackedRect::Living(), 0);
}

// The links to the neighbours are reached through the layer itself, so it can be in one list at a
// time. Each call on the second list must refuse it without touching either chain.
TEST_F(LayerList, ALayerOfAnotherListIsRefused) {
  TLayerList first(20, 20), second(20, 20);
  TLayer* shared = AddRectLayer(first, u"A");
  AddRectLayer(second, u"B");
  EXPECT_FALSE(second.Add(shared));
  EXPECT_FALSE(second.Remove(shared));
  EXPECT_FALSE(second.SetIterator(shared));
  EXPECT_EQ(second.IndexOf(shared), -1);
  EXPECT_EQ(LayerNames(first), u"A");
  EXPECT_EQ(LayerNames(second), u"B");
  EXPECT_EQ(shared->List(), &first);
  // Adding a layer makes it current, and the refused Add did not change that.
  EXPECT_EQ(second.GetCurrent()->GetName(), u"B");
}

TEST_F(LayerList, TheCursorWalksIndependentlyOfTheCurrentLayer) {
  TLayerList list(20, 20);
  TLayer* a = AddRectLayer(list, u"A");
  TLayer* b = AddRectLayer(list, u"B");
  // Adding layers makes the last one current but sets no cursor. Walking has to begin with First
  // or SetIterator.
  EXPECT_EQ(list.Next(), nullptr);
  EXPECT_EQ(list.First(), a);
  EXPECT_EQ(list.Next(), b);
  EXPECT_EQ(list.Next(), nullptr);
  // Once past the end the cursor is none and stays so; it does not start again at the first layer.
  EXPECT_EQ(list.Next(), nullptr);
  EXPECT_TRUE(list.SetIterator(b));
  EXPECT_EQ(list.Prev(), a);
  EXPECT_EQ(list.Prev(), nullptr);
  EXPECT_EQ(list.GetCurrent(), b);
  // An index outside the list is not ignored: it clears the selection and returns false.
  EXPECT_FALSE(list.SelectByIndex(2));
  EXPECT_EQ(list.GetCurrent(), nullptr);
  EXPECT_EQ(list.GetCurrentIndex(), -1);
  EXPECT_EQ(list.GetByIndex(-1), nullptr);
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.First(), nullptr);
}

TEST_F(LayerList, UniqueNamesTakeTheSmallestFreeNumber) {
  TLayerList list(20, 20);
  EXPECT_EQ(list.MakeUniqueName(u"Text"), u"Text0");
  AddRectLayer(list, u"Text1");
  AddRectLayer(list, u"Text0");
  AddRectLayer(list, u"text2");
  // Text0 and Text1 are taken whatever their order in the list. "text2" differs in case and does
  // not block the number, so 2 is the smallest that is free.
  EXPECT_EQ(list.MakeUniqueName(u"Text"), u"Text2");
  // An empty base name leaves the number alone as the name.
  EXPECT_EQ(list.MakeUniqueName(u""), u"0");
}

TEST_F(LayerList, ClearingOrDestroyingTheListLetsGoOfItsLayers) {
  // The test keeps this reference next to the one the list takes, so the layer outlives both Clear
  // and the list.
  TLayer* kept = NewRectLayer(u"Kept");
  {
    TLayerList list(20, 20);
    list.Add(kept);
    AddRectLayer(list, u"B");
    list.Clear();
    EXPECT_FALSE(kept->InList());
    // B had only the list's reference and is gone; the kept layer is the one left.
    EXPECT_EQ(TrackedRect::Living(), 1);
    // Added again so that the destructor, too, has to let go of a layer that lives on.
    list.Add(kept);
    EXPECT_EQ(kept->List(), &list);
  }
  EXPECT_FALSE(kept->InList());
  // A pointer left over here would lead to a destroyed list.
  EXPECT_EQ(kept->List(), nullptr);
  EXPECT_EQ(kept->Next(), nullptr);
  kept->Release();
  EXPECT_EQ(TrackedRect::Living(), 0);
}

// The new layers are read completely before the old ones are given up. Each text therefore fails
// only after, or apart from, one layer that reads well.
TEST_F(LayerList, AFailedLoadKeepsTheFormerLayers) {
  TLayerList list(20, 20);
  TLayer* a = AddRectLayer(list, u"A");
  TLayer* b = AddRectLayer(list, u"B");
  TLayer* good = NewRectLayer(u"New");
  // The text is taken from a real layer, so the fault lies only in what is put around it. The
  // layer itself is released at once to keep the count of living ones at two.
  const String goodXml = good->SaveToXML();
  good->Release();
  // The faults are an empty layer, a comment among the layers, an unknown child and a wrong name
  // of the outer element.
  const String cases[] = {
      u"<layers>" + goodXml + u"<layer/></layers>",
      u"<layers>" + goodXml + u"<!----></layers>",
      u"<layers>" + goodXml + u"<layr/></layers>",
      u"<stack>" + goodXml + u"</stack>",
  };
  for (const String& xml : cases) {
    ComPtr<IXMLDOMDocument> document;
    EXPECT_FALSE(list.LoadFromXML(Parse(xml, document).Get())) << StringToUtf8(xml);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetByIndex(0), a);
    EXPECT_EQ(list.GetByIndex(1), b);
    EXPECT_EQ(a->List(), &list);
    // The layers survive a failed load but the selection does not: B was current after it had been
    // added.
    EXPECT_EQ(list.GetCurrent(), nullptr);
    EXPECT_EQ(TrackedRect::Living(), 2) << "the layer read first is gone";
  }
  // A null element is refused like a faulty one and leaves the layers in place.
  EXPECT_FALSE(list.LoadFromXML(nullptr));
  EXPECT_EQ(list.GetCount(), 2);
}

TEST_F(LayerList, ALoadReplacesEveryLayer) {
  TLayerList list(20, 20);
  AddRectLayer(list, u"A");
  ComPtr<IXMLDOMDocument> document;
  // An empty element is valid and means a list without layers, so A is released.
  EXPECT_TRUE(list.LoadFromXML(Parse(u"<layers/>", document).Get()));
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(TrackedRect::Living(), 0);
  // A line element without its children does not read.
  EXPECT_FALSE(list.LoadFromXML(
      Parse(u"<layers><layer><name>QQA=</name><enabled>0</enabled><content type=\"1\"/></layer></layers>", document)
          .Get()));
  EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(LayerList, EveryKindSavesAndLoadsToTheSameText) {
  TLayerList list(200, 100);
  int kind = 0;
  // These are ten kinds, and the count is checked again after loading; 8 is not among them.
  for (int code : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10}) {
    TLayer* layer = new TLayer;
    layer->SetName(list.MakeUniqueName(u"Kind"));
    std::unique_ptr<TLayerContent> content = NewLayerContent(code);
    // The half pixel shows whether fractions of a coordinate survive the text.
    content->Offset(3.5, 2);
    // The kinds that hold a picture get one of 3 x 2 pixels with a half-transparent colour, so
    // that pixels and their alpha go through the text as well.
    if (auto* image = dynamic_cast<TRasterLayerContent*>(content.get())) {
      Array picture(Myutils::CreateImageArray(3, 2));
      Myutils::FillImage(picture.get(), 0x80123456);
      image->SetBitmap(picture.get());
    }
    // The content moves into the layer here, so everything that needs the local pointer has to
    // come before this line.
    layer->SetContent(std::move(content));
    // Switches off the third, sixth and ninth layer, so both states are written.
    if (++kind % 3 == 0) layer->Disable();
    list.Add(layer);
    // The list has taken a reference of its own, so the one from the creation is given back.
    layer->Release();
  }
  // A new brush's empty texture reads as "notexture": the text is fixed from the first load on.
  const String first = list.SaveToXML();
  EXPECT_EQ(first.substr(0, 9), u"<layers>\n");
  TLayerList loaded(200, 100), again(200, 100);
  ComPtr<IXMLDOMDocument> document;
  ASSERT_TRUE(loaded.LoadFromXML(Parse(first, document).Get()));
  const String saved = loaded.SaveToXML();
  ASSERT_TRUE(again.LoadFromXML(Parse(saved, document).Get()));
  EXPECT_EQ(again.GetCount(), 10);
  EXPECT_EQ(again.GetCurrent(), nullptr);
  // Compares the second text with the third, not with the first, which may still differ in the
  // texture.
  EXPECT_EQ(again.SaveToXML(), saved);
}

TEST_F(LayerList, TextOfAnEarlierVersionWritesBackUnchanged) {
  // Every kind of content, a picture among them, as an earlier version wrote the list.
  std::ifstream file(ZORB_SOURCE_DIR "/fuzz/seeds/faltis_layers_xml/every-kind", std::ios::binary);
  // The extra parentheses around the first iterator are needed: without them the line would
  // declare a function instead of a string.
  const std::string old((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // A file that cannot be opened gives an empty text, which has to stop the test here with a clear
  // cause.
  ASSERT_FALSE(old.empty());
  TLayerList list(200, 100);
  ComPtr<IXMLDOMDocument> document;
  ASSERT_TRUE(list.LoadFromXML(Parse(Utf8ToString(old), document).Get()));
  EXPECT_EQ(StringToUtf8(list.SaveToXML()), old);
  String appended = u"<view>";
  // The list is written behind the text that is already there, with nothing in between.
  list.AppendXML(appended);
  EXPECT_EQ(StringToUtf8(appended), "<view>" + old);
}

TEST_F(LayerList, AnUnchangedListIsNotDrawnAgain) {
  struct Case {
    const char* what;
    // Each change receives the list, the content of its lower layer and a spare mask, and uses
    // what it needs.
    std::function<void(TLayerList&, TRectContent&, TLayersMask&)> change;
    bool recomposes;
  };
  // Selecting and hit testing change no pixel. A new mask or mask colour does not count either
  // while the mask is switched off, but switching it on does.
  const Case cases[] = {
      {"nothing", [](TLayerList&, TRectContent&, TLayersMask&) {}, false},
      {"selecting a layer", [](TLayerList& l, TRectContent&, TLayersMask&) { l.SelectByIndex(0); }, false},
      {"hit testing", [](TLayerList& l, TRectContent&, TLayersMask&) { l.HitTest(5, 5); }, false},
      {"a new mask", [](TLayerList& l, TRectContent&, TLayersMask& m) { l.SetMask(&m); }, false},
      {"the mask's colour", [](TLayerList& l, TRectContent&, TLayersMask&) { l.GetMask()->SetColor(0xFF); }, false},
      {"a pen colour", [](TLayerList&, TRectContent& r, TLayersMask&) { r.SetPenColor(0xFF); }, true},
      {"a brush style", [](TLayerList&, TRectContent& r, TLayersMask&) { r.SetBrushStyle(1); }, true},
      {"an edge", [](TLayerList&, TRectContent& r, TLayersMask&) { r.SetRight(8); }, true},
      {"a move of the content", [](TLayerList&, TRectContent& r, TLayersMask&) { r.Offset(1, 0); }, true},
      {"disabling", [](TLayerList& l, TRectContent&, TLayersMask&) { l.GetByIndex(0)->Disable(); }, true},
      {"moving a layer", [](TLayerList& l, TRectContent&, TLayersMask&) { l.Move(0, 1); }, true},
      {"switching the mask on", [](TLayerList& l, TRectContent&, TLayersMask&) { l.SetMaskEnabled(true); }, true},
      {"invalidating", [](TLayerList& l, TRectContent&, TLayersMask&) { l.Invalidate(); }, true},
      {"a new size", [](TLayerList& l, TRectContent&, TLayersMask&) { l.SetSize(30, 30); }, true},
      {"adding", [](TLayerList& l, TRectContent&, TLayersMask&) { AddRectLayer(l, u"C"); }, true},
  };
  for (const Case& c : cases) {
    TLayerList list(20, 20);
    TLayer* layer = AddRectLayer(list, u"A");
    AddRectLayer(list, u"B");
    TLayersMask* first = new DiscMask, *second = new DiscMask;
    list.SetMask(first);
    first->Release();
    // The first pass draws everything that adding the layers has left open. Only then can the
    // second pass show that an unchanged list draws nothing.
    list.Render();
    ClearPainterLog();
    list.Render();
    EXPECT_EQ(Draws(), 0) << c.what;
    c.change(list, *static_cast<TRectContent*>(layer->GetContent()), *second);
    // Released only after the change, so that SetMask receives a living mask. In that case the
    // list now holds it; otherwise it ends here.
    second->Release();
    list.Render();
    EXPECT_EQ(Draws() > 0, c.recomposes) << c.what;
    // The list counts as up to date after Render, whether or not it had to draw.
    EXPECT_TRUE(list.IsValid()) << c.what;
  }
  // Covers both masks of each round, also the first one where the second has replaced it.
  EXPECT_EQ(DiscMask::Living(), 0);
}

TEST_F(LayerList, TheMaskIsDrawnOnlyWhenSwitchedOn) {
  TLayerList list(40, 20);
  TLayersMask* mask = new DiscMask;
  list.SetMask(mask);
  list.Render();
  const std::vector<std::string> none = {"Start", "Stop"};
  ClearPainterLog();
  // The switch itself makes the composite outdated, so Render needs no Invalidate here.
  list.SetMaskEnabled(true);
  list.Render();
  // No layer: the pass draws nothing, then the mask shades its outside.
  const std::vector<std::string> shaded = {"penSize=1",    "penColor=0",    "brushColor1=0",
                                           "penAlpha=127", "brushAlpha1=127", "brushType=0",
                                           "DrawInvEllipse(0,0,40,20)", "Stop"};
  std::vector<std::string> log = PainterLog();
  ASSERT_GE(log.size(), 1u);
  EXPECT_EQ(log.front(), "Start");
  // Compares the end of the log only, so that settings made before the mask's own do not matter.
  EXPECT_EQ(std::vector<std::string>(log.end() - shaded.size(), log.end()), shaded);
  mask->SetClip(true);
  mask->SetColor(0xFF);
  // The mask does not tell its lists when it changes, so without this call Render would keep the
  // old composite and log no drawing.
  list.Invalidate();
  ClearPainterLog();
  list.Render();
  log = PainterLog();
  // With clipping on, the outside is drawn with a black opaque brush and a pen of alpha 0. The
  // mask's colour 0xFF and its alpha 127 do not appear: the pen colour 16777215 is 0xFFFFFF.
  const std::vector<std::string> clipped = {"Start",          "brushColor1=0", "brushAlpha1=255",
                                            "brushType=0",    "penSize=1",     "penColor=16777215",
                                            "penAlpha=0",     "DrawInvEllipse(0,0,40,20)", "Stop"};
  EXPECT_EQ(std::vector<std::string>(log.end() - clipped.size(), log.end()), clipped);
  mask->Release();
}

TEST_F(LayerList, MasksAreCountedAndSharedByLists) {
  TLayersMask* mask = new DiscMask;
  EXPECT_EQ(mask->GetColor(), 0u);
  EXPECT_EQ(mask->GetAlpha(), 127);
  EXPECT_FALSE(mask->GetClip());
  // AddRef and Release return the new count. A mask starts with 1 for its creator, so this gives 2
  // and the Release 1 again.
  EXPECT_EQ(mask->AddRef(), 2);
  EXPECT_EQ(mask->Release(), 1);
  {
    auto first = std::make_unique<TLayerList>(10, 10);
    auto second = std::make_unique<TLayerList>(10, 10);
    first->SetMask(mask);
    second->SetMask(mask);
    second->SetMask(mask);  // the one it holds: no second reference
    first->SetMask(nullptr);
    // Null does not take a mask away: the list keeps the one it has.
    EXPECT_EQ(first->GetMask(), mask);
    // Gives up the creator's reference, so from here on only the two lists keep the mask alive.
    mask->Release();
    first.reset();
    EXPECT_EQ(DiscMask::Living(), 1);
    TLayersMask* other = new DiscMask;
    second->SetMask(other);
    other->Release();
    // Replacing the mask released the last reference to the old one, so the one counted now is the
    // new mask.
    EXPECT_EQ(DiscMask::Living(), 1);
    EXPECT_EQ(second->GetMask(), other);
  }
  EXPECT_EQ(DiscMask::Living(), 0);
}

TEST_F(LayerList, RenderingAtAResolutionLeavesTheListAlone) {
  TLayerList list(120, 120);
  TLayersMask* mask = new DiscMask;
  list.SetMask(mask);
  mask->Release();
  list.SetMaskEnabled(true);
  AddRectLayer(list, u"A", 10, 20, 30, 40);
  AddRectLayer(list, u"B");
  list.SelectByIndex(0);
  list.Render();
  // The canvas and its first pixel are noted now, since the drawing for print must go to an array
  // of its own and leave both as they are.
  SAFEARRAY* canvas = list.GetCanvas();
  const std::uint32_t corner = Myutils::ImagePixels(canvas)[0];
  ClearPainterLog();
  Array printed(list.RenderAtDpi(300));
  ASSERT_NE(printed, nullptr);
  // The side is 120 * 300 / 76 = 473.7, cut down to 473.
  EXPECT_EQ(Myutils::ImageWidth(printed.get()), 473);
  EXPECT_EQ(Myutils::ImageHeight(printed.get()), 473);
  // White with alpha 0: no layer reaches the corner, and the mask, which would shade it, is left
  // out at print resolution.
  EXPECT_EQ(Myutils::ImagePixels(printed.get())[0], 0x00FFFFFFu);
  EXPECT_EQ(list.GetCanvas(), canvas);
  EXPECT_EQ(Myutils::ImagePixels(canvas)[0], corner);
  EXPECT_TRUE(list.IsValid());
  EXPECT_EQ(list.GetCurrentIndex(), 0);
  // Drawing at another scale works through globals. They must be back to their normal values
  // afterwards, or the next Render on screen would be scaled too.
  EXPECT_FALSE(Layers::ScaledDrawing);
  EXPECT_EQ(Layers::DrawScale, 1.0f);
  EXPECT_FALSE(Layers::DrawingPass);
  // The first rectangle at the scale 300 / 76 as a single-precision number; no mask.
  const std::string scaled = "DrawRectangle(" + PainterNumber(10 * double(300.0f / 76.0f)) + ",";
  int found = 0;
  for (const std::string& call : PainterLog()) {
    found += call.rfind(scaled, 0) == 0;
    EXPECT_EQ(call.find("DrawInvEllipse"), std::string::npos);
  }
  EXPECT_GT(found, 0);

  // The factor follows the global and not a fixed 76: 120 * 300 / 150 = 240. It is set back below
  // for the tests that follow.
  Layers::DesignResolution = 150;  // a print job's resolution
  printed.reset(list.RenderAtDpi(300));
  EXPECT_EQ(Myutils::ImageWidth(printed.get()), 240);
  Layers::DesignResolution = 76;
}

TEST_F(LayerList, WhatCannotBeMadeChangesNothing) {
  try {
    // The constructor has to throw, so reaching the next line is the failure.
    TLayerList huge(100000, 100000);
    ADD_FAILURE() << "a 40 GB canvas";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Out of memory");
  }
  TLayerList list(50, 40);
  AddRectLayer(list, u"A");
  list.Render();
  SAFEARRAY* canvas = list.GetCanvas();
  // The new canvas must be obtained before the old one is given up or the size is stored, so that
  // a failure leaves all three as they were.
  EXPECT_THROW(list.SetSize(100000, 100000), Exception);
  EXPECT_EQ(list.GetCanvas(), canvas);
  EXPECT_EQ(list.GetWidth(), 50);
  EXPECT_EQ(list.GetHeight(), 40);
  // The factor is 100000, which asks for 5000000 x 4000000 pixels. Unlike SetSize, this call
  // reports the failure with null and throws nothing.
  EXPECT_EQ(list.RenderAtDpi(76u * 100000u), nullptr);
  EXPECT_TRUE(list.IsValid());
  EXPECT_FALSE(Layers::ScaledDrawing);
  EXPECT_EQ(Layers::DrawScale, 1.0f);
  // After both failures the list still accepts a size it can provide.
  list.SetSize(10, 20);
  EXPECT_EQ(Myutils::ImageWidth(list.GetCanvas()), 10);
  EXPECT_EQ(Myutils::ImageHeight(list.GetCanvas()), 20);
}

}  // namespace
