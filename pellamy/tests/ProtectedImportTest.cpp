// The data-disc writer imports protected images through this library: a compilation saved as an
// ISO, packed as protected .daa and .uif images, imported with and without the password.

#include "pellamy/tests/ImageFixtures.h"
#include "platform/engines/tessel3/Tessel3Codes.h"
#include "platform/engines/tessel3/tests/Tessel3TestSupport.h"

namespace tessel3::test {
namespace {

// Saves the compilation of `writer` to `image`; false when the save failed.
bool Save(DataWriter& writer, const std::string& image) {
  writer.ISOFileSaveStart(S(image));
  WaitIdle(writer);
  return writer.operationLastError() == 0;
}

TEST(ProtectedImport, ProtectedImagesOpenWithTheirPassword) {
  TempFolder temp;
  DataWriter writer;
  writer.ItemAdd(S(temp.write("p/secret.txt", "behind a password")));
  const std::string iso = temp / "plain.iso";
  ASSERT_TRUE(Save(writer, iso));
  const std::string bytes = ReadFile(iso);
  const ImageFixtures::Bytes volume(bytes.begin(), bytes.end());
  const std::string password = "Opal-7";
  struct Case {
    std::string name;
    ImageFixtures::Bytes file;
    bool checked;  // a wrong password is refused (type 1 ".daa" files store no check)
  };
  const Case cases[] = {
      {"scrambled.daa", ImageFixtures::ProtectedDaaFile(volume, password, 3), true},
      {"unchecked.daa", ImageFixtures::ProtectedDaaFile(volume, password, 1), false},
      {"des.uif", ImageFixtures::ProtectedUifFile(ImageFixtures::UifVolumeBlocks(volume), password), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string image = temp / c.name;
    ImageFixtures::WriteBytes(image, c.file);
    DataWriter reader;
    reader.SetAdditionalParam(u"ParseISOFile", true);
    // No password, then a wrong one: 3884 each time, nothing imported, the image known as protected.
    for (const std::u16string attempt : {u"", u"opal-7"}) {
      if (!attempt.empty() && !c.checked) continue;
      reader.SetAdditionalParam(u"ISOPassword", attempt);
      reader.ISOFileImport(S(image));
      EXPECT_EQ(reader.operationLastError(), kPasswordNeeded);
      EXPECT_TRUE(std::get<bool>(reader.GetAdditionalParam(u"IsEncryptedImage")));
      EXPECT_TRUE(Listing(reader).empty());
    }
    reader.SetAdditionalParam(u"ISOPassword", std::u16string(password.begin(), password.end()));
    reader.ISOFileImport(S(image));
    ASSERT_EQ(reader.operationLastError(), 0);
    EXPECT_TRUE(std::get<bool>(reader.GetAdditionalParam(u"IsEncryptedImage")));
    EXPECT_EQ(Listing(reader).count("\\secret.txt"), 1u);
    const std::string copy = temp / ("from-" + c.name + ".iso");
    ASSERT_TRUE(Save(reader, copy));
    const std::string out = temp / ("out-" + c.name);
    Shell("xorriso -osirrox on -indev " + Quote(copy) + " -extract / " + Quote(out));
    EXPECT_EQ(ReadFile(out + "/secret.txt"), "behind a password");
    // The password went with that import: the next one asks again.
    reader.ISOFileImport(S(image));
    EXPECT_EQ(reader.operationLastError(), kPasswordNeeded);

    DataWriter whole;
    whole.SetAdditionalParam(u"ParseISOFile", false);
    whole.SetAdditionalParam(u"ISOPassword", std::u16string(password.begin(), password.end()));
    whole.ISOFileImport(S(image));
    ASSERT_EQ(whole.operationLastError(), 0);
    const std::string wholeCopy = temp / ("whole-" + c.name + ".iso");
    ASSERT_TRUE(Save(whole, wholeCopy));
    EXPECT_EQ(ReadFile(wholeCopy), bytes);
  }
}

// A UDF-only image whose file system does not come through: parsed, it adds nothing and the
// import still succeeds, so the caller can take it whole; plain and packed alike.
TEST(ProtectedImport, AnImageWithoutAnIsoTreeAddsNothingWhileParsed) {
  TempFolder temp;
  const ImageFixtures::Bytes volume = ImageFixtures::UdfVolume();
  const std::string plain = temp / "udf.img";
  const std::string packed = temp / "udf.daa";
  ImageFixtures::WriteBytes(plain, volume);
  ImageFixtures::WriteBytes(packed, ImageFixtures::DaaFile(volume));
  for (const std::string& image : {plain, packed}) {
    SCOPED_TRACE(image);
    DataWriter writer;
    writer.SetAdditionalParam(u"ParseISOFile", true);
    writer.ISOFileImport(S(image));
    EXPECT_EQ(writer.operationLastError(), 0);
    EXPECT_TRUE(Listing(writer).empty());
    writer.SetAdditionalParam(u"ParseISOFile", false);
    writer.ISOFileImport(S(image));
    EXPECT_EQ(writer.operationLastError(), 0);
    const auto listing = Listing(writer);
    ASSERT_EQ(listing.size(), 1u);
    EXPECT_EQ(listing.begin()->second, static_cast<std::int64_t>(volume.size()));
  }
}

}  // namespace
}  // namespace tessel3::test
