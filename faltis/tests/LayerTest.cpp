// A layer: its element, the reader's faults and what each leaves behind, and its notices.

#include <gtest/gtest.h>

#include "faltis/LayersXml.h"
#include "platform/win/WinStrings.h"
#include "faltis/tests/LayersTesting.h"

using namespace faltistest;

namespace {

using Layer = LayersTest;

// Deletes a layer whatever its count, for layers that stay the test's own.
struct LayerRef {
  // The reference that comes with new is the one the destructor gives back, so a test must not
  // release this layer itself. A copy of the struct would release the same pointer a second time.
  TLayer* layer = new TLayer;
  ~LayerRef() { layer->Release(); }
  TLayer* operator->() const { return layer; }
};

// Serves both as input and as expected output, so the tests compare against whatever the
// rectangle's own writer produces. Top keeps its default.
String RectXml() {
  TRectContent rect;
  rect.Left = 1;
  rect.Right = 5;
  rect.Bottom = 4;
  return rect.SaveToXML();
}

// The content's kind, or -1 without one.
int Kind(const TLayer* layer) { return layer->GetContent() ? int(layer->GetContent()->GetType()) : -1; }

// Hands the root element straight to ReadXML, without the emptying that LoadFromXML does first.
// What a layer held before the call therefore stays unless a child replaces it. The document stays
// alive in its local pointer while the element is read.
bool ReadElement(TLayer* layer, const String& text) {
  ComPtr<IXMLDOMDocument> document;
  ComPtr<IXMLDOMElement> element = ParseDocument(text, document);
  EXPECT_TRUE(element) << StringToUtf8(text);
  return layer->ReadXML(element.Get());
}

TEST_F(Layer, ABackLayerWritesItsElementAndReadsItBack) {
  LayerRef layer;
  layer->SetName(u"Back");
  auto rect = std::make_unique<TRectContent>();
  rect->Left = 1;
  rect->Right = 5;
  rect->Bottom = 4;
  layer->SetContent(std::move(rect));
  const String text = layer->SaveToXML();
  // The name is written as Base64 of its bytes plus a closing zero: B, a, c, k and 0 are five
  // bytes, which give QmFj and awA=.
  EXPECT_EQ(text, u"<layer>\n<name>QmFjawA=</name>\n<enabled>1</enabled>\n" + RectXml() + u"\n</layer>\n");

  LayerRef again;
  EXPECT_TRUE(again->LoadFromXML(text));
  EXPECT_EQ(again->GetName(), u"Back");
  EXPECT_TRUE(again->IsEnabled());
  // Kind 3 is the rectangle, which is what makes the static_cast below valid.
  EXPECT_EQ(Kind(again.layer), 3);
  // The reader must also set the back pointer from the content to its new layer.
  EXPECT_EQ(again->GetContent()->Owner(), again.layer);
  const auto* read = static_cast<const TRectContent*>(again->GetContent());
  EXPECT_EQ(read->Left, 1);
  EXPECT_EQ(read->Right, 5);
  EXPECT_EQ(read->Bottom, 4);

  layer->Disable();
  layer->SetName(u"");
  // An empty name still has its closing zero, and that single byte is AA== in Base64.
  EXPECT_EQ(layer->SaveToXML(), u"<layer>\n<name>AA==</name>\n<enabled>0</enabled>\n" + RectXml() + u"\n</layer>\n");
}

TEST_F(Layer, ChildrenMayComeInAnyOrder) {
  LayerRef layer;
  // The reader goes by the children's element names, not their positions: here the content comes
  // first and the name last.
  EXPECT_TRUE(ReadElement(layer.layer, u"<layer>" + RectXml() + u"<enabled>0</enabled><name>QmFjawA=</name></layer>"));
  EXPECT_EQ(layer->GetName(), u"Back");
  EXPECT_FALSE(layer->IsEnabled());
  EXPECT_EQ(Kind(layer.layer), 3);
}

TEST_F(Layer, EveryKindCodeMakesItsContent) {
  // The codes leave a gap at 8, for which NewLayerContent gives null, as checked at the end of the
  // test.
  const std::pair<int, int> kinds[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {9, 9}, {10, 10}};
  for (const auto& [code, kind] : kinds) {
    std::unique_ptr<TLayerContent> content = NewLayerContent(code);
    ASSERT_NE(content, nullptr) << code;
    LayerRef layer;
    // Each content is wrapped in the XML it writes itself, so this also shows that the type a
    // content writes is the one its reader maps back to the same kind.
    EXPECT_TRUE(ReadElement(layer.layer, u"<layer><name>AA==</name><enabled>1</enabled>" + content->SaveToXML() +
                                             u"</layer>"))
        << code;
    EXPECT_EQ(Kind(layer.layer), kind);
  }
  const std::unique_ptr<TLayerContent> made = NewLayerContent(5);
  auto* ellipse = dynamic_cast<TEllipseContent*>(made.get());
  ASSERT_NE(ellipse, nullptr);
  EXPECT_FALSE(ellipse->IsCircle());
  EXPECT_EQ(NewLayerContent(8), nullptr);
}

// One malformed element and the state it must leave. Children are stored as they are read and
// nothing is rolled back, so the order of the children decides which values survive.
struct FaultCase {
  const char* what;
  String xml;
  // What the layer holds afterwards; it started as "Old", enabled, without content.
  String name;
  bool enabled;
  int kind;
};

TEST_F(Layer, AFaultyElementReadsFalseAndKeepsWhatWasRead) {
  const String rect = RectXml(), name = u"<name>QmFjawA=</name>", disabled = u"<enabled>0</enabled>";
  String badRect = rect;
  // 14 is the length of the replaced text: 6 for the opening tag, 1 for the digit and 7 for the
  // closing tag. The x is no number, so the fault lies inside the content.
  badRect.replace(badRect.find(u"<left>1</left>"), 14, u"<left>x</left>");
  // A wrong root or a fourth child is noticed before anything is stored, so the layer stays "Old".
  // Other faults stop at the bad child: with two attributes the enabled child before it has taken
  // effect, but the name after it has not. A content whose own children fail stays in the layer,
  // hence kind 3.
  const FaultCase cases[] = {
      {"not a layer", u"<layr>" + name + disabled + rect + u"</layr>", u"Old", true, -1},
      {"a fourth child, an empty comment", u"<layer>" + name + disabled + rect + u"<!----></layer>", u"Old", true, -1},
      {"a comment in place of a child", u"<layer>" + name + u"<!---->" + rect + u"</layer>", u"Back", true, -1},
      {"content twice", u"<layer>" + name + rect + rect + u"</layer>", u"Back", true, 3},
      {"two attributes", u"<layer>" + disabled + u"<content type=\"3\" x=\"1\"/>" + name + u"</layer>", u"Old", false, -1},
      {"an attribute not named type", u"<layer>" + disabled + u"<content kind=\"3\"/>" + name + u"</layer>", u"Old",
       false, -1},
      {"type x", u"<layer>" + name + u"<content type=\"x\"/>" + disabled + u"</layer>", u"Back", true, -1},
      {"type 8", u"<layer>" + name + u"<content type=\"8\"/>" + disabled + u"</layer>", u"Back", true, -1},
      {"type -1", u"<layer>" + name + u"<content type=\"-1\"/>" + disabled + u"</layer>", u"Back", true, -1},
      {"a content that fails", u"<layer>" + name + badRect + disabled + u"</layer>", u"Back", true, 3},
      {"enabled 2", u"<layer>" + name + u"<enabled>2</enabled>" + rect + u"</layer>", u"Back", true, -1},
      {"enabled twice", u"<layer>" + disabled + disabled + rect + u"</layer>", u"Old", false, -1},
      {"a name of length 5", u"<layer>" + disabled + u"<name>QmFja</name>" + rect + u"</layer>", u"Old", false, -1},
      {"no content at all", u"<layer>" + name + disabled + u"<other/></layer>", u"Back", false, -1},
  };
  for (const FaultCase& c : cases) {
    LayerRef layer;
    layer->SetName(u"Old");
    EXPECT_FALSE(ReadElement(layer.layer, c.xml)) << c.what;
    EXPECT_EQ(layer->GetName(), c.name) << c.what;
    EXPECT_EQ(layer->IsEnabled(), c.enabled) << c.what;
    EXPECT_EQ(Kind(layer.layer), c.kind) << c.what;
  }
}

TEST_F(Layer, LoadingFromTextEmptiesTheLayerFirstUnlessTheTextDoesNotParse) {
  LayerRef layer;
  layer->SetContent(std::make_unique<TLineContent>());
  EXPECT_FALSE(layer->LoadFromXML(u"<layer><name>"));
  EXPECT_FALSE(layer->LoadFromXML(u"<?xml version=\"1.0\"?><layer/>"));
  EXPECT_FALSE(layer->LoadFromXML(u"<content type=\"1\"/>"));
  // All three texts are refused before the layer is emptied, so the line content, kind 1, is still
  // there.
  EXPECT_EQ(Kind(layer.layer), 1);

  // A layer without content writes an element its own reader refuses (two children).
  LayerRef empty;
  empty->SetName(u"E");
  // This text gets past those first checks, so the old content is dropped before the reader
  // refuses the two children. The name "E" is not taken over either.
  EXPECT_FALSE(layer->LoadFromXML(empty->SaveToXML()));
  EXPECT_EQ(Kind(layer.layer), -1);
  EXPECT_EQ(layer->GetName(), u"");
}

TEST_F(Layer, SwitchingToTheSameStateTellsTheListNothing) {
  TLayerList list(20, 20);
  TLayer* layer = AddRectLayer(list, u"A");
  // Adding a layer leaves the list in need of drawing. Rendering makes it valid, so that a later
  // false from IsValid can only come from the switch under test.
  list.Render();
  layer->Enable();
  EXPECT_TRUE(list.IsValid());
  layer->Disable();
  EXPECT_FALSE(list.IsValid());
  list.Render();
  layer->Disable();
  EXPECT_TRUE(list.IsValid());
  layer->Enable();
  EXPECT_FALSE(list.IsValid());
}

TEST_F(Layer, AContentThatAnotherLayerHoldsIsRefused) {
  LayerRef first, second;
  auto owned = std::make_unique<TLineContent>();
  // The raw pointer is kept because the move below empties the unique_ptr.
  TLineContent* line = owned.get();
  first->SetContent(std::move(owned));
  second->SetContent(std::make_unique<TRectContent>());
  TLayerContent* rect = second->GetContent();
  // Handed in by mistake, a content that a layer holds stays that layer's.
  second->SetContent(std::unique_ptr<TLayerContent>(line));
  // The refused unique_ptr must let go of the line without deleting it, since the first layer
  // still owns it and would otherwise be left with a dangling pointer.
  EXPECT_EQ(second->GetContent(), rect);
  EXPECT_EQ(first->GetContent(), line);
  EXPECT_EQ(line->Owner(), first.layer);
  // Null is ignored too, so SetContent cannot be used to clear a layer.
  second->SetContent(nullptr);
  EXPECT_EQ(second->GetContent(), rect);
}

TEST_F(Layer, HitTestingNeedsAnEnabledLayerWithAContentThatHoldsThePoint) {
  LayerRef layer;
  EXPECT_FALSE(layer->HitTest(1, 1));
  // This layer is not wrapped in a LayerRef, so the test releases it at the end.
  TLayer* rect = NewRectLayer(u"R");
  EXPECT_TRUE(rect->HitTest(5, 5));
  EXPECT_FALSE(rect->HitTest(50, 5));
  rect->Disable();
  EXPECT_FALSE(rect->HitTest(5, 5));
  rect->Release();
}

}  // namespace
