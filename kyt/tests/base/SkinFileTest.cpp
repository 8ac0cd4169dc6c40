// The skin file reader against files made by the writer: every field reads back, and damaged
// records end the scan or refuse the element instead of reading outside the file or record.

#include <gtest/gtest.h>

#include "kyt/base/SkinWriter.h"
#include "platform/vcl/rtl/Streams.h"

using namespace kytskin;

namespace {

// Builds skins in memory, writes them to bytes and reads those bytes back through the real reader,
// so writer and reader are checked against each other. FullElement supplies an element with every
// section filled, and Read collects what each stage of the scan returned. The damage test patches
// single bytes of such a file and compares how many records were found and which of them could be
// read whole. The helper here makes a picture of one colour, which keeps the packed result easy to
// predict.
bmp::Pixels Solid(int width, int height, std::uint32_t word) {
  return {width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, word)};
}

// The three vectors run in parallel: entry i of each belongs to the i-th record header. A refused
// payload still takes its place, possibly partly filled, so check payloadRead before using
// payloads.
struct ReadBack {
  bool headerRead = false;
  FileHeader header;
  std::vector<RecordHeader> records;
  std::vector<bool> payloadRead;
  std::vector<RecordPayload> payloads;
};

// An empty vector is not written at all, which leaves an empty stream for the reader.
ReadBack Read(const std::vector<std::uint8_t>& bytes) {
  TMemoryStream stream;
  if (!bytes.empty()) stream.Write(bytes.data(), static_cast<int>(bytes.size()));
  SkinReader reader(stream);
  ReadBack back;
  back.headerRead = reader.ReadHeader(back.header);
  RecordHeader record;
  // A failed payload does not stop the loop. The next header is found from the record's size and
  // not from where payload reading broke off, so a damaged element costs only itself. The scan
  // ends at the first header that is refused.
  while (back.headerRead && reader.ReadRecordHeader(record)) {
    back.records.push_back(record);
    back.payloadRead.push_back(reader.ReadPayload(record, back.payloads.emplace_back()));
  }
  return back;
}

// Every call must give the same element, because the tests write one copy and compare the result
// with another. The values differ from field to field so that swapped fields would show.
ElementSpec FullElement() {
  ElementSpec e;
  e.name = "TKytButton";
  e.masked = 1;
  e.extraFlag = 7;
  e.reserved = 99;
  // The second colour has its top bit set, so it is negative as a 32-bit integer and must survive
  // the round trip with its sign.
  e.colors = {0x0000FF, static_cast<std::int32_t>(0xFF00000F)};
  const PackedPictures packed = PackPictures({Solid(3, 2, 0x0000FF), Solid(4, 5, 0x00FF00)});
  e.bitmap = MakeBitmapBlock(packed.bitmap);
  e.rects = packed.rects;
  e.AddLink("KytTestFrame", "TKytPanel");
  e.AddLink("Missing", "");
  e.data = {-1, static_cast<std::int32_t>(0x80000001), 42};
  // The second font has an entry size of 12 and no font bytes, so the reader has to go by each
  // entry's own size and not by one fixed length.
  e.fonts = {MakeFont(0x123456, -11, 700, 0, "Tahoma"), FontEntry{12, 0, {}}};
  return e;
}

}  // namespace

TEST(SkinFile, EveryFieldReadsBack) {
  SkinSpec skin;
  skin.version = 1;
  skin.productId = 2;
  skin.elements = {FullElement()};
  const ReadBack back = Read(WriteSkin(skin));
  ASSERT_TRUE(back.headerRead);
  EXPECT_EQ(back.header.signature, "KytSkinFile");
  EXPECT_EQ(back.header.version, 1);
  EXPECT_EQ(back.header.productId, 2);
  ASSERT_EQ(back.records.size(), 1u);
  ASSERT_TRUE(back.payloadRead[0]);
  const RecordHeader& r = back.records[0];
  EXPECT_EQ(r.name, "TKytButton");
  EXPECT_EQ(r.reserved, 99);
  EXPECT_EQ(r.colorCount, 2);
  EXPECT_EQ(r.pictureCount, 2);
  // Each AddLink call stores two names, the link and its fall-back, so two links count as four.
  EXPECT_EQ(r.linkCount, 4);
  EXPECT_EQ(r.dataCount, 3);
  EXPECT_EQ(r.fontCount, 2);
  EXPECT_EQ(r.masked, 1);
  EXPECT_EQ(r.extraFlag, 7);
  const RecordPayload& p = back.payloads[0];
  const ElementSpec e = FullElement();
  EXPECT_EQ(p.colors, e.colors);
  EXPECT_EQ(p.bitmap, e.bitmap);
  // The pictures stand side by side from the top edge: the first is 3 wide, so the second starts
  // at x = 3 and ends at 3 + 4 = 7.
  EXPECT_EQ(p.rects, (std::vector<Rect>{{0, 0, 3, 2}, {3, 0, 7, 5}}));
  EXPECT_EQ(p.links, (std::vector<std::string>{"KytTestFrame", "Missing"}));
  EXPECT_EQ(p.fallbacks, (std::vector<std::string>{"TKytPanel", ""}));
  EXPECT_EQ(p.data, e.data);
  ASSERT_EQ(p.fonts.size(), 2u);
  EXPECT_EQ(p.fonts[0], e.fonts[0]);
  EXPECT_EQ(FaceName(p.fonts[0]), "Tahoma");
  EXPECT_EQ(p.fonts[1].entrySize, 12);
}

TEST(SkinFile, PackedPicturesKeepTheirPixelsAndFillTheRestFuchsia) {
  const PackedPictures packed = PackPictures({Solid(1, 1, 0x0000FF), Solid(2, 3, 0x00FF00)});
  ASSERT_EQ(packed.bitmap.width, 3);
  ASSERT_EQ(packed.bitmap.height, 3);
  // Packed words run from the top row down. The sheet is 1 + 2 = 3 wide and as high as the taller
  // picture, so the two places below the first picture are filler.
  const auto at = [&](int x, int y) { return packed.bitmap.words[static_cast<std::size_t>(y) * 3 + x]; };
  EXPECT_EQ(at(0, 0), 0x0000FFu);
  EXPECT_EQ(at(0, 1), 0x00FF00FFu);
  EXPECT_EQ(at(1, 2), 0x00FF00u);
  const BitmapBlock block = MakeBitmapBlock(packed.bitmap);
  const auto decoded = bmp::Decode(block.bmp.data(), block.bmp.size());
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->words.size(), packed.bitmap.words.size());
  // Only the three colour bytes are compared, since the fourth carries no colour.
  for (std::size_t i = 0; i < decoded->words.size(); ++i) EXPECT_EQ(decoded->words[i] & 0xFFFFFF, packed.bitmap.words[i]);
}

TEST(SkinFile, LayoutsWithoutBitmapBytesAndOddLinkCounts) {
  ElementSpec noPictures;  // colours directly followed by the link names
  noPictures.name = "A";
  noPictures.colors = {5};
  noPictures.bitmap = {8, 8, {1, 2, 3}};  // not written: there are no rectangles
  noPictures.AddLink("B", "C");
  ElementSpec zeroSize;  // Width 0: no BMP bytes, the rectangles follow at once
  zeroSize.name = "Z";
  zeroSize.bitmap = {0, 16, {}};
  zeroSize.rects = {{0, 0, 4, 4}};
  zeroSize.data = {9};
  ElementSpec odd;  // LinkCount 3: one link, one fall-back, then the data words
  odd.name = "O";
  // The names are set directly because AddLink would always add a pair and could not give an odd
  // count.
  odd.linkNames = {"L", "F", "X"};
  odd.data = {};
  SkinSpec skin;
  skin.elements = {noPictures, zeroSize, odd};
  const ReadBack back = Read(WriteSkin(skin));
  ASSERT_EQ(back.records.size(), 3u);
  // The three layouts follow one another in one file, so a section read with the wrong length
  // would spoil the payload it belongs to.
  for (bool read : back.payloadRead) EXPECT_TRUE(read);
  EXPECT_EQ(back.payloads[0].colors, std::vector<std::int32_t>{5});
  EXPECT_EQ(back.payloads[0].links, std::vector<std::string>{"B"});
  EXPECT_EQ(back.payloads[1].bitmap, (BitmapBlock{0, 16, {}}));
  EXPECT_EQ(back.payloads[1].rects, (std::vector<Rect>{{0, 0, 4, 4}}));
  EXPECT_EQ(back.payloads[1].data, std::vector<std::int32_t>{9});
  EXPECT_EQ(back.payloads[2].links, std::vector<std::string>{"L"});
  EXPECT_EQ(back.payloads[2].fallbacks, std::vector<std::string>{"F"});
  EXPECT_EQ(back.records[2].linkCount, 3);
}

// A filter of -1 accepts any number, and any other value must match the header exactly. The
// signature has to match in full, including its case.
TEST(SkinFile, AcceptanceRule) {
  struct Case {
    const char* signature;
    std::int32_t version, productId;  // the container's filter
    bool accepted;
  } cases[] = {
      {"KytSkinFile", -1, -1, true}, {"KytSkinFile", -1, 2, true},  {"KytSkinFile", -1, 3, false},
      {"KytSkinFile", 1, -1, true},  {"KytSkinFile", 2, -1, false}, {"kytskinfile", -1, -1, false},
      {"KytSkinFileX", -1, -1, false},
  };
  for (const Case& c : cases) {
    const FileHeader header{c.signature, 1, 2};
    EXPECT_EQ(Accepts(header, c.version, c.productId), c.accepted) << c.signature << ' ' << c.version << ' ' << c.productId;
  }
}

TEST(SkinFile, DamagedFilesEndTheScanOrRefuseTheElement) {
  SkinSpec good;
  good.elements = {FullElement()};
  good.elements.push_back(good.elements[0]);
  good.elements[1].name = "Second";
  const std::vector<std::uint8_t> bytes = WriteSkin(good);
  const std::size_t firstRecord = kHeaderSize;
  // The two elements differ only in their names, which sit in a fixed-size field, so both records
  // have the same length and the second starts halfway through the bytes after the header.
  const std::size_t secondRecord = kHeaderSize + static_cast<std::size_t>(bytes.size() - kHeaderSize) / 2;

  // A short header refuses the file.
  EXPECT_FALSE(Read({bytes.begin(), bytes.begin() + 263}).headerRead);
  EXPECT_FALSE(Read({}).headerRead);

  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    std::size_t records;          // record headers the scan accepts
    std::vector<bool> payloads;   // which of them read whole
  };
  // RecordSize follows the 256-byte name and is stored low byte first. A size below the 276 bytes
  // of the record header cannot be valid, which is why 0 and 275 are both tried.
  const auto setRecordSize = [](std::vector<std::uint8_t>& b, std::size_t record, std::int32_t size) {
    for (int i = 0; i < 4; ++i) b[record + 256 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(size) >> (8 * i));
  };
  const Case cases[] = {
      {"undamaged", [](auto&) {}, 2, {true, true}},
      {"RecordSize 0 would loop", [&](auto& b) { setRecordSize(b, firstRecord, 0); }, 0, {}},
      {"RecordSize 275", [&](auto& b) { setRecordSize(b, firstRecord, 275); }, 0, {}},
      {"RecordSize past the end", [&](auto& b) { setRecordSize(b, secondRecord, 1 << 30); }, 1, {true}},
      // The scan goes on at byte 400 of the record, inside its payload, where no record starts.
      {"payload past its record", [&](auto& b) { setRecordSize(b, firstRecord, 400); }, 1, {false}},
      {"file cut inside the second record", [&](auto& b) { b.resize(b.size() - 10); }, 1, {true}},
      {"BMP length beyond the record",
       [&](auto& b) { b[firstRecord + 276 + 8 + 8 + 2 + 3] = 0x7F; }, 2, {false, true}},
      {"not a BMP", [&](auto& b) { b[firstRecord + 276 + 8 + 8] = 'X'; }, 2, {false, true}},
      {"colour count beyond the record", [&](auto& b) { b[firstRecord + 265] = 0xFF; }, 2, {false, true}},
  };
  // Each case damages a fresh copy. Damage to a record's size hides that record or what follows
  // it, while damage inside the first payload leaves the second element readable.
  for (const Case& c : cases) {
    std::vector<std::uint8_t> damaged = bytes;
    c.damage(damaged);
    const ReadBack back = Read(damaged);
    EXPECT_EQ(back.records.size(), c.records) << c.what;
    EXPECT_EQ(back.payloadRead, c.payloads) << c.what;
  }
}

// A LOGFONT has room for 32 face name characters including the closing zero, which leaves 31 for
// the name.
TEST(SkinFile, FaceNamesStopAtThirtyOneCharacters) {
  FontEntry font = MakeFont(0, -11, 400, 1, std::string(40, 'a'));
  EXPECT_EQ(FaceName(font), std::string(31, 'a'));
  // The face name starts at byte 28 of the LOGFONT. Filling it to the end shows that reading stops
  // at the length limit even when no zero is found.
  std::fill(font.logFont.begin() + 28, font.logFont.end(), 'b');  // no terminating zero at all
  EXPECT_EQ(FaceName(font), std::string(31, 'b'));
}
