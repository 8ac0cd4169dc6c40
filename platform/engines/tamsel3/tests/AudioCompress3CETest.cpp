/*
 * Drives the audio compressor through its COM interface: conversion, refused output formats, a
 * stored flag, calls by name and creation by class ID. Input arrays are made with NewByteArray,
 * and the arrays that come back are copied out and then destroyed by the test. Expected headers
 * come from BuildWaveHeader and ParseAudioArray, so these tests rely on the wave format code being
 * right.
 */
#include "platform/engines/tamsel3/AudioCompress3CE.h"

#include <gtest/gtest.h>

#include "platform/engines/tamsel3/ByteArrays.h"
#include "platform/engines/tamsel3/tests/AudioFixtures.h"
#include "platform/engines/tamsel3/tests/ComTestSupport.h"
#include "platform/engines/tests/EngineClassTesting.h"

namespace {

using audiofixtures::Format;

// Checks with EXPECT because gtest's ASSERT macros return without a value and cannot be used in a
// function that returns one.
ComPtr<IAudioCompress3CE> NewCompressor() {
  ComPtr<CAudioCompress3CE> object;
  EXPECT_EQ(CAudioCompress3CE::Create(object), S_OK);
  ComPtr<IAudioCompress3CE> compressor;
  EXPECT_EQ(object.As(&compressor), S_OK);
  return compressor;
}

// The caller owns both arrays, so the result is copied into a vector before they are destroyed.
std::vector<uint8_t> Convert(IAudioCompress3CE* compressor, const std::vector<uint8_t>& bytes) {
  SAFEARRAY* in = tamsel3::NewByteArray(bytes);
  SAFEARRAY* out = nullptr;
  EXPECT_EQ(compressor->ConvertArray(in, &out), S_OK);
  std::vector<uint8_t> result = comtest::BytesOf(out);
  SafeArrayDestroy(in);
  SafeArrayDestroy(out);
  return result;
}

TEST(AudioCompress3CE, ConvertsArraysAsTheWriterCallsIt) {
  auto compressor = NewCompressor();
  ASSERT_EQ(compressor->SetOutputFormat(44100, 2, 16, 0), S_OK);
  ASSERT_EQ(compressor->ResetConverter(20), S_OK);
  const auto cd = Format(44100, 2, 16);
  const auto array = audiofixtures::MakeArray(cd, audiofixtures::SinePcm(cd, 1000));
  // Input already in the output format has to come back byte for byte, header included.
  EXPECT_EQ(Convert(compressor.Get(), array), array);

  // The same object now gets another rate and channel count without a reset in between.
  const auto mono = Format(48000, 1, 16);
  const auto converted =
      Convert(compressor.Get(), audiofixtures::MakeArray(mono, audiofixtures::SinePcm(mono, 4800)));
  const auto parsed = tamsel3::ParseAudioArray(converted);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->format, cd);
  // The length is left open because a resampler can hold back samples until it is flushed, and
  // nothing flushes it here.
  EXPECT_GT(parsed->data.size(), 0u);
}

TEST(AudioCompress3CE, UnusableInputGivesTheHeaderAlone) {
  auto compressor = NewCompressor();
  SAFEARRAY* out = nullptr;
  // No output format was set, so this also pins the default of 44100 Hz, stereo, 16 bits.
  ASSERT_EQ(compressor->ConvertArray(nullptr, &out), S_OK);
  EXPECT_EQ(comtest::BytesOf(out), tamsel3::BuildWaveHeader(Format(44100, 2, 16)));
  SafeArrayDestroy(out);
  EXPECT_EQ(compressor->ConvertArray(nullptr, nullptr), E_POINTER);
}

TEST(AudioCompress3CE, RefusesOutputFormatsItCannotMake) {
  auto compressor = NewCompressor();
  EXPECT_EQ(compressor->SetOutputFormat(0, 2, 16, 0), E_INVALIDARG);
  EXPECT_EQ(compressor->SetOutputFormat(44100, 2, 12, 0), E_INVALIDARG);
  // A negative count must be caught while still signed; cut to 16 bits, -1 would read as 65535.
  EXPECT_EQ(compressor->SetOutputFormat(44100, -1, 16, 0), E_INVALIDARG);
}

TEST(AudioCompress3CE, CompressorFlagIsStored) {
  auto compressor = NewCompressor();
  ASSERT_EQ(compressor->put_compressorFlag(1), S_OK);
  LONG flag = 0;
  ASSERT_EQ(compressor->get_compressorFlag(&flag), S_OK);
  EXPECT_EQ(flag, 1);
}

TEST(AudioCompress3CE, AnswersLateBoundCalls) {
  auto compressor = NewCompressor();
  VARIANT ignored;
  VariantInit(&ignored);
  // The name is in lower case on purpose: lookup by name has to ignore case.
  ASSERT_EQ(comtest::Call(compressor.Get(), u"setoutputformat", DISPATCH_METHOD,
                          {comtest::Long(22050), comtest::Long(1), comtest::Long(16),
                           comtest::Long(0)},
                          &ignored),
            S_OK);
  const auto source = Format(22050, 1, 16);
  SAFEARRAY* in = tamsel3::NewByteArray(audiofixtures::MakeArray(source, audiofixtures::SinePcm(source, 100)));
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(comtest::Call(compressor.Get(), u"ConvertArray", DISPATCH_METHOD,
                          {comtest::Bytes(in)}, &result),
            S_OK);
  ASSERT_EQ(result.vt, VT_ARRAY | VT_UI1);
  // The 18-byte header plus 100 mono frames of two bytes; source and output formats match, so no
  // frames are held back.
  EXPECT_EQ(comtest::BytesOf(result.parray).size(), 18u + 200u);
  VariantClear(&result);
  SafeArrayDestroy(in);
}

TEST(AudioCompress3CEClass, CreatedByClsidAndProgIdUntilItsRegistrationIsRemoved) {
  ExpectCreatedByClsidUntilRevoked(CLSID_AudioCompress3CE, IAudioCompress3CE::Iid,
                                   ZorbAudioCompress3CEClassCookie, u"ZorbTamsel3.AudioCompress3CE",
                                   [](REFIID iid, void** object) {
                                     return CAudioCompress3CE::Instantiate(nullptr, iid, object);
                                   });
}

}  // namespace
