// Format detection: every extension rule, its signature checks, companions and refusals.

#include <gtest/gtest.h>

#include <functional>

#include "pellamy/tests/PellamyTestSupport.h"

using namespace ImageFixtures;

namespace {

using Files = std::vector<FixtureFile>;

// A getter that writes nothing leaves 0 here, and 0 is none of the codes the tests expect (103,
// 104 or 105), so such a call still fails the comparison.
LONG LastError(CPellamy& pellamy) {
  LONG error = 0;
  pellamy.get_lastError(&error);
  return error;
}

// Starts at -1 and not at 0, because 0 is a real expected value here: the type of an unknown or
// refused image. A getter that writes nothing therefore cannot pass as "no type".
LONG ImageType(CPellamy& pellamy) {
  LONG type = -1;
  pellamy.get_imageType(&type);
  return type;
}

// Runs over the whole fixture table, so a new builder is covered here without an edit. Each
// fixture gets its own folder, which keeps the companion files of one from being found beside
// another.
TEST(Detection, EveryFixtureGetsItsTypeAndGeometry) {
  for (const std::string& name : FixtureNames()) {
    SCOPED_TRACE(name);
    TempFolder folder;
    const Fixture fixture = MakeFixture(name);
    CPellamy pellamy;
    HANDLE handle = nullptr;
    EXPECT_EQ(OpenImage(pellamy, WriteFixture(folder.path(), fixture), &handle), S_OK);
    EXPECT_EQ(ImageType(pellamy), fixture.imageType);
    // Type 0 goes with 104 although the open above returned S_OK: a file that no format claims
    // still opens, and just the error code and the type tell it from a recognised one.
    EXPECT_EQ(LastError(pellamy), fixture.imageType == 0 ? 104 : 103);
    EXPECT_EQ(pellamy.Geometry(), fixture.geometry);
    pellamy.CloseHandle(handle, nullptr);
  }
}

// Builds the fixture anew on each call and hands back its own copy, so a case can replace or drop
// files without touching another case.
Files FilesOf(const std::string& fixture) { return MakeFixture(fixture).files; }

// Compares the name with its exact case, so "image.B5I" and "image.b5i" are different files here.
Bytes FileOf(const std::string& fixture, const std::string& name) {
  for (const FixtureFile& file : FilesOf(fixture))
    if (file.name == name) return file.bytes;
  // A misspelt name in a case throws instead of yielding an empty file, which would otherwise look
  // like a short, wrongly signed image.
  throw std::invalid_argument(name);
}

// Replaces the file of that exact name, or adds it when there is none. The erase must come first:
// it compares against the name that the next line moves away.
Files With(Files files, std::string name, Bytes bytes) {
  std::erase_if(files, [&](const FixtureFile& file) { return file.name == name; });
  files.push_back({std::move(name), std::move(bytes)});
  return files;
}

// A name that is not in the list changes nothing, so the spelling has to match the fixture's file
// exactly for a companion to be gone.
Files Without(Files files, const std::string& name) {
  std::erase_if(files, [&](const FixtureFile& file) { return file.name == name; });
  return files;
}

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Long enough to reach past offset 340340, where the ashdisc-340340 fixture has its volume
// descriptor, so a probe there reads wrong bytes and not the end of the file. The value is not
// zero, so it cannot count as a run of zeros either.
Bytes Garbage() { return Bytes(400000, 0x11); }

// One row: the files to write, the one to open and the three expected outcomes. S_OK with type 0
// and 104 means that the rule passed the file on to the unknown rule, while S_FALSE means a
// refusal, with 105 where a needed companion is absent. The files come from a function, so they
// are built when the row runs.
struct Case {
  std::string what;
  std::function<Files()> files;
  std::string open;
  HRESULT result;
  LONG type;
  LONG error;
};

TEST(Detection, RulesRefusalsAndCompanions) {
  // The rows that capture by reference read this when they run, so it has to be declared before
  // the table and outlive it.
  const Bytes raw = FileOf("b5i-mode1", "image.b5i");
  const Case cases[] = {
      {"rule 12: a later .C part reads the set from .C00",
       [] { return With(FilesOf("c00"), "image.C02", Text("part")); }, "image.C02", S_OK, 17, 103},
      {"rule 12: .C00 missing", [] { return Files{{"image.C01", Text("part")}}; }, "image.C01", S_FALSE, 0, 105},
      {"rule 17: .di01c", [] { return With(FilesOf("di01a"), "image.di01c", Text("part")); }, "image.di01c",
       S_OK, 15, 103},
      {"rule 18: .di without its stars goes on to the unknown rule",
       [] { return With(FilesOf("di"), "image.di", Text("**")); }, "image.di", S_OK, 0, 104},
      {"rule 19: .ibq03", [] { return With(FilesOf("ibq"), "image.ibq03", Text("part")); }, "image.ibq03",
       S_OK, 14, 103},
      {"rule 25: .b00 beside .B5T",
       [&] { return Files{{"image.B5T", Text("BWT5 STREAM SIGN")}, {"image.B5I", raw}, {"image.b00", Text("x")}}; },
       "image.b00", S_OK, 5, 103},
      {"rule 25: .b01 beside .B6T",
       [] {
         // The fixture's own image.b6t and image.B6I stay in the set, since the new names differ
         // from them in case or extension.
         return With(With(FilesOf("b6t"), "image.B6T", Text("BWT5 STREAM SIGN")), "image.b01", Text("x"));
       },
       "image.b01", S_OK, 6, 103},
      {"rule 25: .B5T with a wrong signature",
       [&] { return Files{{"image.B5T", Text("BWT4")}, {"image.B5I", raw}, {"image.b00", Text("x")}}; },
       "image.b00", S_FALSE, 0, 104},
      {"rule 25: .b00 alone goes on to the unknown rule", [] { return Files{{"image.b00", Text("x")}}; },
       "image.b00", S_OK, 0, 104},
      {"rule 26: .pdi02", [] { return With(FilesOf("pdi-mode1"), "image.pdi02", Text("part")); }, "image.pdi02",
       S_OK, 4, 103},
      {"rule 28: .003", [] { return With(FilesOf("000-raw"), "image.003", Text("part")); }, "image.003", S_OK,
       7, 103},
      {"rule 28: .001 without .000", [] { return Files{{"image.001", Text("part")}}; }, "image.001", S_FALSE, 0,
       105},
      {"rule 27: .000 with neither raw sectors nor a volume", [] { return Files{{"image.000", Garbage()}}; },
       "image.000", S_FALSE, 0, 104},
      {"rule 5: .bwt whose .bwi is no image goes on to the unknown rule",
       [] { return With(FilesOf("bwt"), "image.bwi", Garbage()); }, "image.bwt", S_OK, 0, 104},
      {"rule 5: .bwt with a wrong signature", [] { return With(FilesOf("bwt"), "image.bwt", Text("BLIND")); },
       "image.bwt", S_FALSE, 0, 104},
      {"rule 29: .icd without the layout root goes on to the unknown rule",
       [] { return With(FilesOf("icd"), "image.icd", Text("<Layout>")); }, "image.icd", S_OK, 0, 104},
      {"rule 29: .icd without its .bin", [] { return Without(FilesOf("icd"), "image.bin"); }, "image.icd",
       S_FALSE, 0, 105},
      {"rule 35: .cue starting with a comment",
       [] { return With(FilesOf("cue"), "image.cue", Text("REM x\nFILE \"image.bin\" BINARY\n")); }, "image.cue",
       S_FALSE, 0, 104},
      {"rule 35: .cue without its .bin", [] { return Without(FilesOf("cue"), "image.bin"); }, "image.cue", S_FALSE,
       0, 105},
      {"rule 35: .CUE in capitals", [] { return With(Without(FilesOf("cue"), "image.cue"), "image.CUE",
                                                     FileOf("cue", "image.cue")); },
       "image.CUE", S_OK, 2, 103},
      {"rule 33: .ccd with a wrong signature", [] { return With(FilesOf("ccd"), "image.ccd", Text("[CloneDVD]")); },
       "image.ccd", S_FALSE, 0, 104},
      {"rule 32: .sub not starting with 12 x FF", [] { return With(FilesOf("sub"), "image.sub", Bytes(11, 0xFF)); },
       "image.sub", S_FALSE, 0, 104},
      {"rule 34: .mds with a wrong signature", [] { return With(FilesOf("mds"), "image.mds", Text("MEDIA")); },
       "image.mds", S_FALSE, 0, 104},
      {"rule 11: .xmd without its .xmf", [] { return Without(FilesOf("xmd"), "image.xmf"); }, "image.xmd", S_FALSE,
       0, 105},
      {"rule 24: .b5t with a wrong signature", [] { return With(FilesOf("b5t"), "image.b5t", Text("BWT5")); },
       "image.b5t", S_FALSE, 0, 104},
      {"rule 24: of several case spellings of .B5I the first in byte order",
       [&] {
         // In byte order 'B' (0x42) comes before 'b' (0x62), so image.B5i wins over image.b5I. The
         // good sectors are in the winner and garbage is in the other, so S_OK shows which one was
         // read.
         return Files{{"image.b5t", Text("BWT5 STREAM SIGN")}, {"image.b5I", Garbage()}, {"image.B5i", raw}};
       },
       "image.b5t", S_OK, 5, 103},
      {"rule 21: .ibp with a wrong signature", [] { return With(FilesOf("ibp"), "image.ibp", Text("IBQ file")); },
       "image.ibp", S_FALSE, 0, 104},
      {"rule 15: .rif with neither text", [] { return With(FilesOf("rif"), "image.rif", Text("Total")); },
       "image.rif", S_FALSE, 0, 104},
      {"rule 14: .p2i with a wrong signature", [] { return With(FilesOf("p2i"), "image.p2i", Text("Make")); },
       "image.p2i", S_FALSE, 0, 104},
      {"rule 6: .vcd without the FarStone text", [] { return Files{{"image.vcd", IsoVolume(20)}}; }, "image.vcd",
       S_FALSE, 0, 104},
      {"rule 22: .pdi with a volume at 32768", [] { return Files{{"image.pdi", IsoVolume(20)}}; }, "image.pdi",
       S_FALSE, 0, 104},
      {"rule 22: .pdi with scrambled sectors",
       [] {
         Bytes pdi = FileOf("pdi-mode1", "image.pdi");
         // The sector starts behind the 304 byte header and its 12 sync bytes. The CD scrambler
         // sequence starts 01 80 00 60, so a sector header 00 02 00 01 turns into 01 82 00 61; the
         // byte at 14 needs no change because it is combined with 00.
         pdi[304 + 12] = 0x01, pdi[304 + 13] = 0x82, pdi[304 + 15] = 0x61;
         return Files{{"image.pdi", pdi}};
       },
       "image.pdi", S_FALSE, 0, 104},
      {"rule 31: .b6i neither zero nor raw", [] { return Files{{"image.b6i", Garbage()}}; }, "image.b6i", S_FALSE, 0,
       104},
      {"rule 40: .daa", [] { return Files{{"image.daa", Garbage()}}; }, "image.daa", S_FALSE, 0, 104},
      {"rule 42: .uif", [] { return Files{{"image.uif", Garbage()}}; }, "image.uif", S_FALSE, 0, 104},
  };
  // A fresh folder and a fresh object for each row keep files and the last error of one row out of
  // the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    for (const FixtureFile& file : c.files()) WriteBytes(folder / file.name, file.bytes);
    CPellamy pellamy;
    HANDLE handle = nullptr;
    EXPECT_EQ(OpenImage(pellamy, folder / c.open, &handle), c.result);
    EXPECT_EQ(ImageType(pellamy), c.type);
    EXPECT_EQ(LastError(pellamy), c.error);
    pellamy.CloseHandle(handle, nullptr);
  }
}

// These files have no companions, so the refusal rests on their content alone: the expected code
// is 104, not the 105 of an absent companion. It is S_FALSE too, unlike an unknown extension,
// which opens with S_OK.
TEST(Detection, FormatsWithoutTheirDescriptorAreRefused) {
  const char* extensions[] = {".iso", ".vdi", ".nrg", ".bin", ".img", ".mdf", ".xmf", ".cdi", ".dat",
                              ".bwi", ".ncd", ".c2d", ".fcd", ".ashdisc", ".VaporCD", ".C00", ".ibq", ".di01a"};
  for (const char* extension : extensions) {
    SCOPED_TRACE(extension);
    TempFolder folder;
    WriteBytes(folder / (std::string("image") + extension), Garbage());
    CPellamy pellamy;
    HANDLE handle = nullptr;
    EXPECT_EQ(OpenImage(pellamy, folder / (std::string("image") + extension), &handle), S_FALSE);
    EXPECT_EQ(ImageType(pellamy), 0);
    EXPECT_EQ(LastError(pellamy), 104);
    pellamy.CloseHandle(handle, nullptr);
  }
}

}  // namespace
