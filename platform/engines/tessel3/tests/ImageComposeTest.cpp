// The composer's image itself, sector by sector.

#include <algorithm>

#include "platform/engines/tessel3/tests/Tessel3TestSupport.h"

namespace tessel3::test {
namespace {

std::string Compose(const ItemTree& tree) {
  ComposeRequest request;
  request.tree = &tree;
  request.volume.label = "ORDER";
  request.writeTime = 1700000000;
  ComposedImage composed = ComposeImage(request);
  EXPECT_EQ(composed.error, 0);
  const auto stream = ComposedStream(std::move(composed));
  std::string bytes(static_cast<std::size_t>(stream->sectors()) * 2048, '\0');
  EXPECT_TRUE(stream->read(reinterpret_cast<std::uint8_t*>(bytes.data()), stream->sectors()));
  return bytes;
}

// The items of a folder may come in any order: the image is the same. (Files only: libisofs numbers
// folders in no fixed order, so that two composes of one tree with folders differ there.)
TEST(ImageCompose, TheImageDoesNotDependOnTheOrderOfTheItems) {
  TempFolder temp;
  std::vector<std::string> sources;
  for (const std::string name : {"b.txt", "A.txt", "a.txt", "Ä.txt", "10.txt", "9.txt", "ß"}) {
    sources.push_back(temp.write("src/" + name, name + " content"));
  }
  ItemTree forward, backward;
  for (const std::string& source : sources) AddSource(forward, forward.root(), source, AddOptions{});
  std::reverse(sources.begin(), sources.end());
  for (const std::string& source : sources) AddSource(backward, backward.root(), source, AddOptions{});
  ASSERT_EQ(forward.root().children.size(), 7u);
  const std::string image = Compose(forward);
  EXPECT_TRUE(image == Compose(backward));
  EXPECT_GT(image.size(), 16u * 2048);
}

}  // namespace
}  // namespace tessel3::test
