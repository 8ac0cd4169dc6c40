// The clipboard block of a layer: what is written, and which blocks a paste reads.

#include <gtest/gtest.h>

#include "faltis/LayersClipboard.h"
#include "faltis/Myutils.h"
#include "faltis/tests/LayersTesting.h"
#include "platform/win/WinStrings.h"

using namespace faltistest;

namespace {

using LayersClipboard = LayersTest;

TLayer* NamedRect(const String& name) {
  TLayer* layer = new TLayer;
  layer->SetName(name);
  auto rect = std::make_unique<TRectContent>();
  rect->Left = -40;
  rect->Right = 900;
  rect->Bottom = 12.5;
  layer->SetContent(std::move(rect));
  return layer;
}

// A picture of 5 x 1 pixels: 20 bytes, whose Base64 ends in padding.
std::unique_ptr<TRasterLayerContent> SmallPicture() {
  auto image = std::make_unique<TRasterLayerContent>();
  Array picture(Myutils::CreateImageArray(5, 1));
  for (int i = 0; i < 5; ++i) Myutils::ImagePixels(picture.get())[i] = 0x80C3A9E0u + std::uint32_t(i);
  image->SetBitmap(picture.get());
  return image;
}

TEST_F(LayersClipboard, TheBlockIsTheLayersXmlInUtf8WithOneZeroAfterIt) {
  // A text's font name and a layer's name beyond ASCII, and a picture written in place.
  TLayer* text = NamedRect(u"Rectangle3");
  auto font = std::make_unique<TTextContent>();
  font->SetFontName(u"Ärger Grotesk Ω");
  text->SetContent(std::move(font));
  TLayer* image = NamedRect(u"Bild Ω 7");
  image->SetContent(SmallPicture());
  TLayerList list(100, 100);
  auto copyAndPaste = [&list](const TLayer* layer) -> TLayer* {
    const std::string block = Layers::LayerClipboardBlock(*layer);
    EXPECT_EQ(block.back(), '\0');
    EXPECT_EQ(block.substr(0, block.size() - 1), StringToUtf8(layer->SaveToXML()));
    TLayer* pasted = Layers::LayerFromClipboardBlock(block.data(), block.size(), block.size(), list);
    if (pasted) list.Add(pasted), pasted->Release();
    return pasted;
  };
  // Read back, the names and the font name keep their letters and the picture its bytes.
  const TLayer* pastedText = copyAndPaste(text);
  ASSERT_TRUE(pastedText);
  EXPECT_EQ(pastedText->GetName(), u"Rectangle0");
  EXPECT_EQ(static_cast<TTextContent*>(pastedText->GetContent())->FontName, u"Ärger Grotesk Ω");
  const TLayer* pastedImage = copyAndPaste(image);
  ASSERT_TRUE(pastedImage);
  EXPECT_EQ(pastedImage->GetName(), u"Bild Ω 0");
  EXPECT_EQ(pastedImage->GetContent()->SaveToXML(), image->GetContent()->SaveToXML());
  text->Release();
  image->Release();
}

TEST_F(LayersClipboard, OnlyABoundedZeroTerminatedUtf8BlockGivesText) {
  const std::string good = std::string("<layer/>") + '\0' + "rest";
  struct Case {
    std::string block;
    std::size_t cap;
    bool read;
  } cases[] = {
      {good, good.size(), true},
      {good, good.size() - 1, false},          // over the cap, though the zero lies inside it
      {"<layer/>", 100, false},                // no terminator
      {std::string("\xC3(\0", 3), 100, false},  // not UTF-8
      {std::string("\xFF\0", 2), 100, false},
      {std::string("\0", 1), 100, true},
  };
  for (const Case& c : cases) {
    const std::optional<String> text = Layers::ClipboardBlockText(c.block.data(), c.block.size(), c.cap);
    EXPECT_EQ(text.has_value(), c.read) << c.block;
  }
  EXPECT_EQ(*Layers::ClipboardBlockText(good.data(), good.size(), good.size()), u"<layer/>");
}

TEST_F(LayersClipboard, APastedLayerTakesTheFirstFreeNumberOfItsBaseName) {
  TLayer* copied = NamedRect(u"Rectangle3");
  const std::string block = Layers::LayerClipboardBlock(*copied);
  copied->Release();
  struct Case {
    std::vector<String> names;
    String pasted;
  } cases[] = {{{u"Rectangle0", u"Rectangle1"}, u"Rectangle2"}, {{u"Back", u"Rectangle"}, u"Rectangle0"}};
  for (const Case& c : cases) {
    TLayerList list(100, 100);
    for (const String& name : c.names) {
      TLayer* layer = NamedRect(name);
      list.Add(layer);
      layer->Release();
    }
    TLayer* pasted = Layers::LayerFromClipboardBlock(block.data(), block.size(), Layers::ClipboardCap, list);
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->GetName(), c.pasted);
    // Coordinates stay as copied, outside the canvas or not.
    EXPECT_EQ(static_cast<TRectContent*>(pasted->GetContent())->Left, -40);
    pasted->Release();
  }
}

TEST_F(LayersClipboard, ABlockWithoutALayerPastesNothing) {
  TLayerList list(100, 100);
  TLayer* copied = NamedRect(u"Rectangle3");
  const std::string layer = Layers::LayerClipboardBlock(*copied).substr(0, Layers::LayerClipboardBlock(*copied).size() - 1);
  copied->Release();
  // A byte-order mark or a declaration before the element is text or a node before the layer.
  for (const std::string& text : {std::string("<layer><name>x"), std::string("<rect/>"), std::string(""),
                                  "\xEF\xBB\xBF" + layer, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + layer}) {
    const std::string block = text + '\0';
    EXPECT_EQ(Layers::LayerFromClipboardBlock(block.data(), block.size(), Layers::ClipboardCap, list), nullptr)
        << text;
  }
}

}  // namespace
