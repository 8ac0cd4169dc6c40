/*
 * Checks how a disc type value becomes a name, a kind and a write group. The first test feeds a
 * table of values straight to the lookup functions. The fixture tests go through a writer object
 * instead, which gets the type from a virtual drive's medium or from a fake that reports whatever
 * fakeDiscType holds.
 */
#include <gtest/gtest.h>

#include "brennor/DiscTypes.h"
#include "brennor/tests/EngineTesting.h"
#include "brennor/tests/WriterFake.h"

namespace {

TEST(DiscTypes, NameKindAndWriteGroupOfEveryValue) {
  struct Row {
    LONG type;
    const char16_t* name;
    const char16_t* kind;
    // 0 for pressed discs and unknown values, 1 for write-once types, 2 for rewritable ones.
    int group;
  } rows[] = {
      {0, u"", u"", 0},
      {2, u"CD-ROM", u"CD", 0},
      {4, u"CD-R", u"CD", 1},
      {8, u"CD-RW", u"CD", 2},
      {16, u"DVD-ROM", u"DVD", 0},
      {32, u"DVD-RAM", u"DVD", 1},  // write-once here, with appending
      {64, u"DVD+R", u"DVD", 1},
      {128, u"DVD+RW", u"DVD", 2},
      {256, u"DVD-R", u"DVD", 1},
      {512, u"DVD-RW", u"DVD", 2},
      {1024, u"DVD+R Double Layer", u"DVD", 1},
      {2048, u"BD-ROM", u"Blu-Ray", 0},
      {4096, u"BD-R", u"Blu-Ray", 1},
      {8192, u"BD-RE", u"Blu-Ray", 2},
      {0x4000, u"BD DoubleLayer-R", u"Blu-Ray", 1},
      {0x8000, u"BD DoubleLayer-RE", u"Blu-Ray", 2},
      {0x10000, u"DVD+RW Double Layer", u"DVD", 2},
      {0x1000000, u"DVD-R Double Layer", u"DVD", 1},
      {99, u"", u"", 0},
      {4 | 8, u"", u"", 0},  // two bits: the writer never reports it
      {1, u"", u"", 0},
      {-1, u"", u"", 0},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(DiscTypeName(row.type), row.name) << row.type;
    EXPECT_EQ(DiscTypeKind(row.type), row.kind) << row.type;
    EXPECT_EQ(DiscTypeWriteGroup(row.type), row.group) << row.type;
  }
}

// The fake reads this at every call, so a test can change the reported type without making a new
// writer.
LONG fakeDiscType = 0;

class FixedDiscType : public WriterFake<FixedDiscType> {
 public:
  HRESULT get_discType(LONG* value) override { return *value = fakeDiscType, S_OK; }
};

class DiscKindTest : public EngineTest {};

TEST_F(DiscKindTest, TheWritersMediumGivesItsKindAndGroup) {
  TDataWriter3 writer;
  writer->DetectDrives();
  ASSERT_EQ(Drive("insert " + LetterOf(writer.DefaultInterface()) + " --blank DVD-RAM"), 0);
  writer->Refresh();
  String kind;
  EXPECT_EQ(DiscKindName(writer.DefaultInterface(), kind), dtDVDRAM);
  EXPECT_EQ(kind, u"DVD");
  EXPECT_EQ(DiscWriteKind(writer.DefaultInterface()), 1);

  ASSERT_EQ(Drive("eject " + LetterOf(writer.DefaultInterface())), 0);
  writer->Refresh();
  // A marker: with the disc out, the string has to stay untouched, and a cleared string would fail
  // the check below.
  kind = u"left";
  EXPECT_EQ(DiscKindName(writer.DefaultInterface(), kind), dtNone);
  EXPECT_EQ(kind, u"left");
  EXPECT_EQ(DiscWriteKind(writer.DefaultInterface()), 0);
}

TEST_F(DiscKindTest, AnUnidentifiedOrTwoBitValueLeavesTheKindAndGivesGroupZero) {
  ScopedWriterFake<FixedDiscType> fake;
  TDataWriter3 writer;
  // 4 | 8 is 12, which matches neither CD-R (4) nor CD-RW (8), so no kind is set.
  for (LONG type : {99L, 4L | 8L}) {
    fakeDiscType = type;
    String kind;
    EXPECT_EQ(DiscKindName(writer.DefaultInterface(), kind), type);
    EXPECT_EQ(kind, u"");
    EXPECT_EQ(DiscWriteKind(writer.DefaultInterface()), 0);
  }
  // Group 0 does not imply an unknown type: BD-ROM has a kind and still cannot be written.
  fakeDiscType = dtBDROM;
  String kind;
  DiscKindName(writer.DefaultInterface(), kind);
  EXPECT_EQ(kind, u"Blu-Ray");
  EXPECT_EQ(DiscWriteKind(writer.DefaultInterface()), 0);
}

}  // namespace
