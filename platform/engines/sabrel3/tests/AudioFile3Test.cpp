/*
 * Drives the COM audio reader through `IAudioFile3` with generated tones and checks the results,
 * variant types and arrays its callers receive. A test opens a file, reads it in a loop and
 * destroys each returned array itself. An array starts with an 18-byte header, so one of exactly
 * 18 bytes marks the end of the sound. `AudioPipeline` also feeds those arrays to the converter,
 * whose state carries over from one array to the next.
 */
#include "platform/engines/sabrel3/AudioFile3.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/engines/tamsel3/AudioCompress3CE.h"
#include "platform/engines/tamsel3/tests/AudioFixtures.h"
#include "platform/engines/tamsel3/tests/ComTestSupport.h"
#include "platform/engines/tests/EngineClassTesting.h"
#include "platform/win/WinErrors.h"
#include "platform/win/WinStrings.h"

namespace {

using audiofixtures::Format;

// The returned interface pointer holds its own reference, so the object outlives the local
// `object`.
ComPtr<IAudioFile3> NewReader() {
  ComPtr<CAudioFile3> object;
  EXPECT_EQ(CAudioFile3::Create(object), S_OK);
  ComPtr<IAudioFile3> reader;
  EXPECT_EQ(object.As(&reader), S_OK);
  return reader;
}

// `result` starts at 1, which is neither success (0) nor a failure (negative), so a call that
// leaves it unset is noticed by the tests that compare it.
LONG Open(IAudioFile3* reader, const std::string& path) {
  Bstr name(Utf8ToString(path));
  LONG result = 1;
  EXPECT_EQ(reader->OpenFile(name.Get(), &result), S_OK);
  return result;
}

// The tone is 88200 frames of 16-bit stereo: two seconds, 352800 bytes of PCM.
class AudioFile3Test : public testing::Test {
 protected:
  AudioFile3Test() {
    const auto cd = Format(44100, 2, 16);
    pcm = audiofixtures::SinePcm(cd, 44100 * 2);
    audiofixtures::WriteWav(wav, cd, pcm);
  }
  // `dir` must stay declared before `wav`, whose initializer asks it for the path.
  audiofixtures::TempDir dir;
  std::string wav = dir.File("tone.wav");
  std::vector<uint8_t> pcm;
};

TEST_F(AudioFile3Test, OpensReadsAndDescribesTheFile) {
  auto reader = NewReader();
  ASSERT_EQ(Open(reader.Get(), wav), 0);
  LONG status = 0;
  ASSERT_EQ(reader->get_Status(&status), S_OK);
  EXPECT_NE(status, 0);

  ComPtr<IAudioInfo> info;
  ASSERT_EQ(reader->get_AudioInfo(info.ReleaseAndGetAddressOf()), S_OK);
  LONG rate = 0;
  DOUBLE compress = 0;
  info->get_SampleRate(&rate);
  info->get_CompressRate(&compress);
  EXPECT_EQ(rate, 44100);
  EXPECT_DOUBLE_EQ(compress, 1.0);
  VARIANT duration;
  ASSERT_EQ(info->get_Duration(&duration), S_OK);
  EXPECT_EQ(duration.vt, VT_I4);
  EXPECT_EQ(duration.lVal, 2000);

  std::vector<uint8_t> read;
  // 176400 source bytes are one second of this file, so a few rounds suffice. The bound only keeps
  // a reader that never reports its end from hanging the test.
  for (int i = 0; i < 100; ++i) {
    SAFEARRAY* array = nullptr;
    ASSERT_EQ(reader->ReadFile(176400, &array), S_OK);
    const auto bytes = comtest::BytesOf(array);
    SafeArrayDestroy(array);
    ASSERT_GE(bytes.size(), 18u);
    // The header alone means the end; anything longer carries PCM from byte 18 on.
    if (bytes.size() == 18) break;
    read.insert(read.end(), bytes.begin() + 18, bytes.end());
  }
  EXPECT_EQ(read, pcm);
  VARIANT position;
  VARIANT size;
  info->get_Position(&position);
  info->get_Size(&size);
  EXPECT_EQ(position.lVal, size.lVal) << "the info follows the file as it is read";

  ASSERT_EQ(reader->CloseFile(), S_OK);
  reader->get_Status(&status);
  EXPECT_EQ(status, 0);
}

TEST_F(AudioFile3Test, RangeModeChoosesTheVariantType) {
  auto reader = NewReader();
  // Mode 1 turns the large numbers into VT_I8, where the test above gets VT_I4 without it. The
  // values below are therefore read from `llVal` instead of `lVal`.
  ASSERT_EQ(reader->put_VariantTypeRangeMode(1), S_OK);
  ASSERT_EQ(Open(reader.Get(), wav), 0);
  ComPtr<IAudioInfo> info;
  reader->get_AudioInfo(info.ReleaseAndGetAddressOf());
  VARIANT samples;
  info->get_Samples(&samples);
  EXPECT_EQ(samples.vt, VT_I8);
  EXPECT_EQ(samples.llVal, 88200);

  VARIANT reached;
  ASSERT_EQ(reader->SeekFileToMs(comtest::Long(1000), kSeekFromStartAlt, &reached), S_OK);
  EXPECT_EQ(reached.vt, VT_I8);
  EXPECT_EQ(reached.llVal, 1000);
  SAFEARRAY* array = nullptr;
  // Four source bytes are a single frame, yet a read consumes at least one whole packet. The array
  // must therefore be longer than 18 + 4 = 22 bytes.
  reader->ReadFile(4, &array);
  const auto bytes = comtest::BytesOf(array);
  SafeArrayDestroy(array);
  ASSERT_GT(bytes.size(), 22u);
  // One second in is 44100 frames of 4 bytes, so the delivered samples must match the source from
  // byte 176400 on.
  EXPECT_TRUE(std::equal(bytes.begin() + 18, bytes.end(), pcm.begin() + 44100 * 4));
}

TEST_F(AudioFile3Test, FailuresAreNegativeResults) {
  auto reader = NewReader();
  EXPECT_EQ(Open(reader.Get(), dir.File("missing.mp3")), -1);
  LONG status = 1;
  reader->get_Status(&status);
  EXPECT_EQ(status, 0);
  SAFEARRAY* array = nullptr;
  // Reading with no file open succeeds, but gives an empty array without even the header, unlike
  // the end of a file.
  ASSERT_EQ(reader->ReadFile(1000, &array), S_OK);
  EXPECT_TRUE(comtest::BytesOf(array).empty());
  SafeArrayDestroy(array);
}

TEST_F(AudioFile3Test, ReadOfAFileCutShortFails) {
  const auto cd = Format(44100, 2, 16);
  const std::string mp3 = dir.File("cut.mp3");
  audiofixtures::EncodeFile(mp3, "libmp3lame", cd, pcm);
  // Halving the file leaves its start intact, with the frame count, so it still opens; the sound
  // then runs out long before the stated length.
  std::filesystem::resize_file(mp3, std::filesystem::file_size(mp3) / 2);
  auto reader = NewReader();
  ASSERT_EQ(Open(reader.Get(), mp3), 0);
  HRESULT hr = S_OK;
  // The loop is meant to end by a failed read. If the guard runs out instead, `hr` is still a
  // success and the check after the loop fails.
  for (int guard = 0; guard < 1000 && SUCCEEDED(hr); ++guard) {
    SAFEARRAY* array = nullptr;
    hr = reader->ReadFile(65536, &array);
    if (SUCCEEDED(hr)) {
      EXPECT_GT(comtest::BytesOf(array).size(), 18u) << "ended as a whole file";
    } else {
      EXPECT_EQ(array, nullptr);
    }
    // After a failed read the pointer is null, which SafeArrayDestroy accepts.
    SafeArrayDestroy(array);
  }
  EXPECT_EQ(hr, HRESULT_FROM_WIN32(ERROR_INVALID_DATA));
}

TEST_F(AudioFile3Test, WmaSwitchReadsBackMinusOneOnlyWhenEnabled) {
  auto reader = NewReader();
  VARIANT_BOOL enabled = VARIANT_TRUE;
  reader->get_wmaFormatEnabled(&enabled);
  EXPECT_EQ(enabled, VARIANT_FALSE);
  // The value put is 1 while VARIANT_TRUE is -1, so the getter must answer with a proper
  // VARIANT_BOOL and not echo what was stored.
  ASSERT_EQ(reader->put_wmaFormatEnabled(static_cast<VARIANT_BOOL>(1)), S_OK);
  reader->get_wmaFormatEnabled(&enabled);
  EXPECT_EQ(enabled, VARIANT_TRUE);
}

TEST_F(AudioFile3Test, ExactMpegAnalysisIsANamedParameter) {
  auto reader = NewReader();
  VARIANT on;
  VariantInit(&on);
  on.vt = VT_BOOL;
  on.boolVal = VARIANT_TRUE;
  Bstr name(u"MpegAnalyzingExact");
  ASSERT_EQ(reader->SetAdditionalParam(name.Get(), on), S_OK);
  VARIANT value;
  ASSERT_EQ(reader->GetAdditionalParam(name.Get(), &value), S_OK);
  EXPECT_EQ(value.vt, VT_BOOL);
  EXPECT_EQ(value.boolVal, VARIANT_TRUE);
  Bstr unknown(u"NoSuchParameter");
  // An unknown name is refused with an error, so a misspelt parameter does not pass silently.
  EXPECT_EQ(reader->SetAdditionalParam(unknown.Get(), on), E_INVALIDARG);
}

TEST_F(AudioFile3Test, AnswersLateBoundCalls) {
  auto reader = NewReader();
  Bstr name(Utf8ToString(wav));
  VARIANT path;
  VariantInit(&path);
  path.vt = VT_BSTR;
  // The variant only borrows the string from `name`, which frees it; clearing `path` as well would
  // free it twice.
  path.bstrVal = name.Get();
  VARIANT result;
  VariantInit(&result);
  // The lower-case name still has to find `OpenFile`, since late-bound callers may write names in
  // any case.
  ASSERT_EQ(comtest::Call(reader.Get(), u"openfile", DISPATCH_METHOD, {path}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 0);
  VARIANT info;
  VariantInit(&info);
  ASSERT_EQ(comtest::Call(reader.Get(), u"AudioInfo", DISPATCH_PROPERTYGET, {}, &info), S_OK);
  ASSERT_EQ(info.vt, VT_DISPATCH);
  VARIANT duration;
  VariantInit(&duration);
  ASSERT_EQ(comtest::Call(info.pdispVal, u"Duration", DISPATCH_PROPERTYGET, {}, &duration), S_OK);
  EXPECT_EQ(duration.vt, VT_I4);
  EXPECT_EQ(duration.lVal, 2000);
  // Releases the reference to the info object that the property call returned.
  VariantClear(&info);
}

// The audio CD writer measures every track with four-second reads, then converts it again with
// five-second reads while writing: both passes must give the same bytes.
TEST_F(AudioFile3Test, WrapperComponentCreatesItsReaderOnFirstUse) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  {
    // The inner block destroys the component, and with it its reader, before CoUninitialize shuts
    // COM down for the thread.
    TAudioFile3 file;
    EXPECT_EQ(Open(file.DefaultInterface(), wav), 0);
    LONG status = 0;
    file->get_Status(&status);
    EXPECT_NE(status, 0);
  }
  CoUninitialize();
}

TEST(AudioPipeline, MeasuringAndWritingPassesGiveTheSameBytes) {
  audiofixtures::TempDir dir;
  const auto source = Format(48000, 2, 16);
  const std::string mp3 = dir.File("tone.mp3");
  audiofixtures::EncodeFile(mp3, "libmp3lame", source, audiofixtures::SinePcm(source, 48000 * 7));

  ComPtr<CAudioFile3> readerObject;
  ComPtr<CAudioCompress3CE> compressorObject;
  ASSERT_EQ(CAudioFile3::Create(readerObject), S_OK);
  ASSERT_EQ(CAudioCompress3CE::Create(compressorObject), S_OK);
  ComPtr<IAudioFile3> reader;
  ComPtr<IAudioCompress3CE> compressor;
  readerObject.As(&reader);
  compressorObject.As(&compressor);
  // A 48000 Hz source and 44100 Hz output force real resampling, where samples held between arrays
  // could make the result depend on the read size.
  compressor->SetOutputFormat(44100, 2, 16, 0);

  auto pass = [&](int seconds) {
    std::vector<uint8_t> pcm;
    // Both passes share one converter, so whatever the first left in it must go before the second
    // starts.
    compressor->ResetConverter(20);
    EXPECT_EQ(Open(reader.Get(), mp3), 0);
    ComPtr<IAudioInfo> info;
    reader->get_AudioInfo(info.ReleaseAndGetAddressOf());
    LONG rate = 0, channels = 0, bits = 0;
    DOUBLE compress = 0;
    info->get_SampleRate(&rate);
    info->get_Channels(&channels);
    info->get_SampleSize(&bits);
    info->get_CompressRate(&compress);
    // Turns seconds of sound into source bytes. 16 * 2 * 48000 / 8 is 192000 PCM bytes per second;
    // at a compress rate of 12 that is 16000 file bytes, or 64000 for four seconds.
    const LONG readSize = static_cast<LONG>(bits * channels * rate / 8 / compress) * seconds;
    for (int guard = 0; guard < 1000; ++guard) {
      SAFEARRAY* in = nullptr;
      SAFEARRAY* out = nullptr;
      reader->ReadFile(readSize, &in);
      const bool atEnd = comtest::BytesOf(in).size() == 18;
      // The header-only array at the end is converted too: it makes the converter give out the
      // samples it still holds.
      compressor->ConvertArray(in, &out);
      const auto converted = comtest::BytesOf(out);
      SafeArrayDestroy(in);
      SafeArrayDestroy(out);
      pcm.insert(pcm.end(), converted.begin() + 18, converted.end());
      VARIANT position, size;
      info->get_Position(&position);
      info->get_Size(&size);
      // A source at its end is not enough to stop, as that round may still bring flushed samples.
      // The loop leaves once the converter has nothing more to give either.
      if (converted.size() == 18 && (atEnd || position.lVal >= size.lVal)) break;
    }
    reader->CloseFile();
    return pcm;
  };
  const auto measured = pass(4);
  const auto written = pass(5);
  EXPECT_EQ(measured.size(), written.size());
  EXPECT_TRUE(measured == written);
  // Four bytes make one output frame, so seven seconds are 308700 frames, give or take one MP3
  // frame of 1152.
  EXPECT_NEAR(measured.size() / 4.0, 44100.0 * 7, 1152.0);
}

TEST(AudioFile3Class, CreatedByClsidAndProgIdUntilItsRegistrationIsRemoved) {
  ExpectCreatedByClsidUntilRevoked(CLSID_AudioFile3, IAudioFile3::Iid, ZorbAudioFile3ClassCookie,
                                   u"ZorbSabrel3Lib.AudioFile3",
                                   [](REFIID iid, void** object) {
                                     return CAudioFile3::Instantiate(nullptr, iid, object);
                                   });
}

}  // namespace
