// Writing audio CDs on a virtual CD-R: track-at-once and session-at-once, what lands in each
// track, the phases, failures, cancels and a few hard uses.

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "cantel/WritePauses.h"
#include "platform/engines/sabrel3/AudioFile3.h"
#include "platform/engines/tamsel3/AudioCompress3CE.h"
#include "platform/com/ModuleLock.h"
#include "cantel/tests/CantelTestSupport.h"
#include "platform/engines/anvik/AnvikDiscTypes.h"
#include "platform/engines/anvik/AnvikDriveActions.h"
#include "platform/engines/anvik/AnvikDriveStore.h"
#include "platform/engines/anvik/AnvikHolds.h"
#include "platform/engines/tamsel3/tests/AudioFixtures.h"
#include "platform/engines/tamsel3/tests/ComTestSupport.h"

namespace canteltest {
namespace {

using Bytes = std::vector<std::uint8_t>;
// One CD audio sector holds 588 stereo frames of 16-bit samples, 588 * 4 = 2352 bytes, and a
// second of sound takes 75 of them.
constexpr std::size_t kSector = 2352;

// One track as read back from the disc. The range is half-open: `end` is the sector after the
// last, so in a session-at-once disc it equals the next track's `begin`.
struct DiscTrack {
  LONG begin = 0, end = 0, ctrl = 0;
  Bytes data;
};

// Polls until the engine reports no running operation, then fetches its last error. `busy` starts
// at 1 so that the engine is asked at least once, and `error` starts at -1 so that a getter that
// stores nothing cannot pass for the success value 0.
LONG FinishEngine(IAnvikDrive* drive) {
  for (LONG busy = 1; busy != 0;) {
    drive->get_operation(&busy);
    Sleep(1);
  }
  LONG error = -1;
  drive->get_lastError(&error);
  return error;
}

// Reaches the engine object inside the Cantel object, which lets the tests read the disc without
// going through the code under test. The result is null when no engine interface is handed out.
ComPtr<IAnvikDrive> EngineOf(ICantel3* cantel) {
  ComPtr<IUnknown> unknown;
  cantel->GetIAnvikDriveInterface(unknown.GetAddressOf());
  ComPtr<IAnvikDrive> drive;
  if (unknown) unknown->QueryInterface(drive.GetAddressOf());
  return drive;
}

// Every track of every session, with its sectors read back as audio.
std::vector<DiscTrack> ReadDisc(ICantel3* cantel) {
  // RefreshCD and ReadCDSectors only start work, so each is followed by FinishEngine before its
  // results are fetched. The session and track counts belong to the refreshed disc, and the sector
  // data to the read just finished. A blank disc gives an empty vector.
  ComPtr<IAnvikDrive> drive = EngineOf(cantel);
  ComPtr<IAnvikReaderCD> reader;
  drive->get_ICDReader(reader.GetAddressOf());
  reader->RefreshCD();
  EXPECT_EQ(FinishEngine(drive.Get()), 0);
  std::vector<DiscTrack> tracks;
  LONG sessions = 0;
  reader->get_cdSessionCount(&sessions);
  for (LONG s = 0; s < sessions; ++s) {
    // Sessions and tracks are selected by zero-based number. The session has to be chosen before
    // its track count is asked for, and the track before its sectors and control value.
    reader->put_cdSessionNum(s);
    LONG count = 0;
    reader->get_cdSessionTrackCount(&count);
    for (LONG t = 0; t < count; ++t) {
      reader->put_cdSessionTrackNum(t);
      DiscTrack track;
      reader->get_cdSessionTrackBeginSector(&track.begin);
      reader->get_cdSessionTrackEndSector(&track.end);
      reader->get_cdSessionTrackCtrl(&track.ctrl);
      reader->ReadCDSectors(track.begin, track.end, 1);
      EXPECT_EQ(FinishEngine(drive.Get()), 0);
      Variant data;
      reader->get_cdSectorsData(&data);
      track.data = comtest::BytesOf(data.parray);
      tracks.push_back(std::move(track));
    }
  }
  return tracks;
}

// Drops the last partial sector, which a track-at-once write is expected to leave out. The
// division comes first and rounds down: 57331 frames are 229324 bytes, 97 whole sectors, so 228144
// bytes stay and 1180 go.
Bytes Cut(const Bytes& pcm) { return Bytes(pcm.begin(), pcm.begin() + pcm.size() / kSector * kSector); }

// Clamps to the data's length, so a track that came out too short gives a shorter result and fails
// the comparison instead of being read past its end.
Bytes Head(const Bytes& data, std::size_t bytes) {
  return Bytes(data.begin(), data.begin() + std::min(bytes, data.size()));
}

// True also when `from` is at or past the end, so it says nothing about how much silence there is;
// the tests check the length through the track's end sector.
bool AllZero(const Bytes& data, std::size_t from) {
  for (std::size_t i = from; i < data.size(); ++i)
    if (data[i] != 0) return false;
  return true;
}

// Calls of ReadFile and ConvertArray that succeed before every later one fails; -1: none fails.
std::atomic<int> readsBeforeFailure{-1};
// Both budgets live at namespace scope because the faulty objects are created through COM, where
// the test has no pointer to them. A test sets them just before its write, and TearDown puts them
// back to -1.
std::atomic<int> conversionsBeforeFailure{-1};

// A negative budget lets the call pass and leaves the counter alone. Otherwise the value before
// the subtraction decides: from 3, the calls see 3, 2 and 1 and pass, and the fourth sees 0 and
// fails.
bool Spend(std::atomic<int>& budget) {
  if (budget.load() < 0) return true;
  return budget.fetch_sub(1) > 0;
}

// The real reader, failing ReadFile once its budget is spent.
class FailingReader final : public ComClass<FailingReader, DispatchImpl<IAudioFile3>> {
 public:
  FailingReader() { CAudioFile3::Create(real_); }
  HRESULT OpenFile(BSTR name, LONG* result) override { return real_->OpenFile(name, result); }
  HRESULT get_Status(LONG* value) override { return real_->get_Status(value); }
  HRESULT ReadFile(LONG bytes, SAFEARRAY** data) override {
    // The budget counts calls, not bytes. A refused call returns without reaching the real reader,
    // so `data` is left untouched.
    return Spend(readsBeforeFailure) ? real_->ReadFile(bytes, data) : E_FAIL;
  }
  HRESULT SeekFileToMs(VARIANT ms, LONG origin, VARIANT* reached) override {
    return real_->SeekFileToMs(ms, origin, reached);
  }
  HRESULT CloseFile() override { return real_->CloseFile(); }
  HRESULT get_AudioInfo(IAudioInfo** value) override { return real_->get_AudioInfo(value); }
  HRESULT get_wmaFormatEnabled(VARIANT_BOOL* value) override { return real_->get_wmaFormatEnabled(value); }
  HRESULT put_wmaFormatEnabled(VARIANT_BOOL value) override { return real_->put_wmaFormatEnabled(value); }
  HRESULT get_VariantTypeRangeMode(LONG* value) override { return real_->get_VariantTypeRangeMode(value); }
  HRESULT put_VariantTypeRangeMode(LONG value) override { return real_->put_VariantTypeRangeMode(value); }
  HRESULT SetAdditionalParam(BSTR name, VARIANT value) override { return real_->SetAdditionalParam(name, value); }
  HRESULT GetAdditionalParam(BSTR name, VARIANT* value) override { return real_->GetAdditionalParam(name, value); }

 private:
  ComPtr<CAudioFile3> real_;
};

// The real compressor, failing ConvertArray once its budget is spent.
class FailingCompressor final : public ComClass<FailingCompressor, DispatchImpl<IAudioCompress3CE>> {
 public:
  FailingCompressor() { CAudioCompress3CE::Create(real_); }
  HRESULT SetOutputFormat(LONG rate, LONG channels, LONG bits, LONG mask) override {
    return real_->SetOutputFormat(rate, channels, bits, mask);
  }
  HRESULT ResetConverter(LONG reserved) override { return real_->ResetConverter(reserved); }
  HRESULT ConvertArray(SAFEARRAY* input, SAFEARRAY** output) override {
    // As in the reader, a refused call never reaches the real converter and leaves `output` as it
    // was.
    return Spend(conversionsBeforeFailure) ? real_->ConvertArray(input, output) : E_FAIL;
  }
  HRESULT get_compressorFlag(LONG* value) override { return real_->get_compressorFlag(value); }
  HRESULT put_compressorFlag(LONG value) override { return real_->put_compressorFlag(value); }

 private:
  ComPtr<CAudioCompress3CE> real_;
};

// Creation function handed to RegisterProcessClass for a faulty class. `created` holds the object
// while QueryInterface takes the caller's own reference; if the interface is refused, dropping
// `created` destroys the object again.
template <typename Class>
HRESULT CreateFaulty(REFIID riid, void** object) {
  ComPtr<Class> created;
  const HRESULT hr = Class::Create(created);
  return FAILED(hr) ? hr : created->QueryInterface(riid, object);
}

// Fixture for the write tests. Several of them loop over cases and call TearDown and SetUp by hand
// at the end of each pass to get a fresh drive and disc, so both must work repeatedly on one
// fixture object. The object under test is released before such a TearDown.
class WriteTest : public CantelTest {
 protected:
  void SetUp() override {
    CantelTest::SetUp();
    // The scale is shared by the whole process. At 0.01 a pause lasts a hundredth of its normal
    // time, and TearDown sets the scale back to 1.0 for other tests.
    cantel::SetWritePauseScale(0.01);
  }
  void TearDown() override {
    cantel::SetWritePauseScale(1.0);
    // The budgets outlive the fixture, so a case that left one set would make reads or conversions
    // fail in the next case.
    readsBeforeFailure = -1;
    conversionsBeforeFailure = -1;
    for (DWORD cookie : faultyCookies_) CoRevokeClassObject(cookie);
    // Cleared so that a second TearDown on the same fixture does not revoke the same cookies
    // again.
    faultyCookies_.clear();
    CantelTest::TearDown();
  }

  // A detected object with a blank CD-R in the drive, phases recorded; `faulty` puts the
  // failing reader and compressor in place of the real ones.
  ComPtr<ICantel3> Ready(bool faulty = false) {
    DWORD cookie = 0;
    if (faulty) {
      // The failing classes take the CLSIDs of the real ones and are registered before the Cantel
      // object is created, so whatever creates a reader or compressor by CLSID gets the failing
      // one. The cookies are kept for TearDown to revoke.
      RegisterProcessClass(CLSID_AudioFile3, &CreateFaulty<FailingReader>, &cookie);
      faultyCookies_.push_back(cookie);
      RegisterProcessClass(CLSID_AudioCompress3CE, &CreateFaulty<FailingCompressor>, &cookie);
      faultyCookies_.push_back(cookie);
    }
    ComPtr<ICantel3> cantel = CreateDetected(faulty ? kEngine : kAll);
    anvik::Holds tool("cantel-test");
    EXPECT_EQ(anvik::InsertBlank(Drive(), tool, anvik::kCdR), 0);
    // The blank goes in after detection, so the object has to refresh to learn of it. 257 is the
    // code these tests expect from an operation that ended without error.
    cantel->Refresh();
    EXPECT_EQ(WaitIdle(cantel.Get()), 257);
    // The hook is installed once the refresh is over, so the refresh leaves no phases in the list.
    // It captures the fixture, which therefore has to outlive the object's last phase change.
    Object(cantel.Get())->SetPhaseHook([this](LONG phase) {
      std::lock_guard guard(phasesMutex_);
      phases_.push_back(phase);
    });
    return cantel;
  }
  anvik::DriveFolder Drive() const { return anvik::ListDrives(root_ / "drives").at(0).folder; }
  // The ASSERT leaves only this helper, not the calling test. Each call saves a whole new set, so
  // passing an empty one takes earlier faults away.
  void SetFaults(const anvik::Faults& faults) { ASSERT_TRUE(Drive().SaveFaults(faults)); }

  // A 44.1 kHz 16-bit stereo WAV of `frames` sample frames at `frequency`; returns its PCM.
  Bytes Track(ICantel3* cantel, const std::string& name, std::size_t frames, double frequency) {
    // The returned bytes are the generated samples, which serve as the expected track content; a
    // stereo 16-bit frame is 4 of them. Files become tracks in the order of these calls.
    const auto format = audiofixtures::Format(44100, 2, 16);
    Bytes pcm = audiofixtures::SinePcm(format, frames, frequency);
    audiofixtures::WriteWav(Path(name).string(), format, pcm);
    Call(cantel, &ICantel3::ItemAdd, PathString(Path(name)));
    return pcm;
  }
  // Runs one write to its end and returns its final code. Type 0 is track-at-once and 2 is
  // session-at-once. Tests that must act while the write runs call WriteStart themselves, since
  // this waits until the object is idle.
  LONG Write(ICantel3* cantel, LONG writeType) {
    cantel->put_cdWriteType(writeType);
    {
      // Phases of an earlier write are dropped before the new one starts. The lock ends with this
      // block because the hook takes the same non-recursive mutex during the write.
      std::lock_guard guard(phasesMutex_);
      phases_.clear();
    }
    cantel->WriteStart();
    return WaitIdle(cantel);
  }
  std::vector<LONG> Phases() {
    // Returns a copy made under the lock, so the caller can examine it while the hook is free to
    // add more.
    std::lock_guard guard(phasesMutex_);
    return phases_;
  }

 private:
  std::vector<DWORD> faultyCookies_;
  std::mutex phasesMutex_;
  std::vector<LONG> phases_;
};

TEST_F(WriteTest, TrackAtOnceWritesEachFileAsItsOwnTrack) {
  ComPtr<ICantel3> cantel = Ready();
  const Bytes first = Track(cantel.Get(), "first.wav", 57331, 440);  // not whole sectors
  // 88200 frames are exactly 150 sectors, so here nothing is cut, while the first file loses half
  // a sector.
  const Bytes second = Track(cantel.Get(), "second.wav", 88200, 880);
  cantel->put_itemNum(1);
  EXPECT_EQ(Write(cantel.Get(), 0), 257);
  // The group 105, 106, 107 comes once per track, here twice; the phases before and after it come
  // once per write.
  EXPECT_EQ(Phases(), (std::vector<LONG>{103, 102, 101, 104, 105, 106, 107, 105, 106, 107, 108, 100}));
  const std::vector<DiscTrack> tracks = ReadDisc(cantel.Get());
  ASSERT_EQ(tracks.size(), 2u);
  EXPECT_TRUE(tracks[0].data == Cut(first));
  EXPECT_TRUE(tracks[1].data == Cut(second));
  EXPECT_LE(Get(cantel.Get(), &ICantel3::get_sectorsWritten), Get(cantel.Get(), &ICantel3::get_sectorsEsitmated));
  EXPECT_GT(Get(cantel.Get(), &ICantel3::get_sectorsWritten), 0);
  // The write goes through both items but has to leave the caller's selected item as it was set
  // above.
  EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_itemNum), 1);
  EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_itemSAOPauseDurationSectors), 0);
  EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_writePhase), 100);
  // Two reads in a row are expected to give the first and then the second source, so the order of
  // these two lines matters.
  EXPECT_EQ(Text(cantel.Get(), &ICantel3::get_itemSource), PathString(Path("first.wav")));
  EXPECT_EQ(Text(cantel.Get(), &ICantel3::get_itemSource), PathString(Path("second.wav")));
}

TEST_F(WriteTest, SessionAtOnceFollowsItsTrackTableWithPauses) {
  ComPtr<ICantel3> cantel = Ready();
  const Bytes first = Track(cantel.Get(), "first.wav", 57331, 440);
  // 1204224 bytes are 512 whole sectors, the case with no remainder to carry over. The tracks
  // around it do end in a partial sector.
  const Bytes block = Track(cantel.Get(), "block.wav", 1204224 / 4, 660);  // exactly one block
  const Bytes last = Track(cantel.Get(), "last.wav", 30000, 880);
  // The used space counts 2048 bytes to a sector, although an audio sector holds 2352. It is read
  // before the write because it gives the sector where the first new track has to begin.
  const LONG next = Get(cantel.Get(), &ICantel3::get_cdUsedSpaceBytes) / 2048;
  EXPECT_EQ(Write(cantel.Get(), 2), 257);
  // The three tracks share a single 106, and the per-track phases 105 and 107 of a track-at-once
  // write do not appear.
  EXPECT_EQ(Phases(), (std::vector<LONG>{103, 102, 101, 104, 106, 108, 100}));
  const std::vector<DiscTrack> tracks = ReadDisc(cantel.Get());
  ASSERT_EQ(tracks.size(), 3u);
  const Bytes* sources[] = {&first, &block, &last};
  LONG begin = next;
  for (std::size_t i = 0; i < 3; ++i) {
    const Bytes& pcm = *sources[i];
    EXPECT_EQ(tracks[i].begin, begin) << i;
    // Each track is its whole sectors plus 75, one second. The first has 97 + 75 = 172 sectors;
    // its last 1180 bytes of sound lie in the 98th, so the partial sector takes room from the
    // pause and does not lengthen the track.
    EXPECT_EQ(tracks[i].end, begin + static_cast<LONG>(pcm.size() / kSector) + 75) << i;
    EXPECT_EQ(tracks[i].ctrl, 2) << i;
    // All of the PCM, the last partial sector too, then silence.
    EXPECT_TRUE(Head(tracks[i].data, pcm.size()) == pcm) << i;
    EXPECT_TRUE(AllZero(tracks[i].data, pcm.size())) << i;
    begin = tracks[i].end;
  }
  EXPECT_LE(Get(cantel.Get(), &ICantel3::get_sectorsWritten), Get(cantel.Get(), &ICantel3::get_sectorsEsitmated));
}

TEST_F(WriteTest, ASessionAtOncePauseOutsideTheDiscIsRefusedBeforeWriting) {
  ComPtr<ICantel3> cantel = Ready();
  Track(cantel.Get(), "first.wav", 30000, 440);
  // Negative, longer than the disc, and one whose bytes pass 32 bits.
  for (LONG pause : {-3, 400000, 0x7FFFFFFF / 1000}) {
    cantel->put_itemSAOPauseDurationSectors(pause);
    EXPECT_EQ(Write(cantel.Get(), 2), 33) << pause;
    EXPECT_TRUE(ReadDisc(cantel.Get()).empty()) << pause;
  }
}

// The dominant frequency of channel `channel` of 16-bit stereo PCM, from its zero crossings.
double Frequency(const Bytes& pcm, int channel = 0) {
  // Picks one channel out of the interleaved 4-byte frames: its sample starts at byte 0 or 2. A
  // sine crosses zero twice per period, so 6000 crossings in 3 seconds give 6000 / 2 / 3 = 1000
  // Hz.
  Bytes one;
  for (std::size_t i = channel * 2; i + 1 < pcm.size(); i += 4) {
    one.push_back(pcm[i]);
    one.push_back(pcm[i + 1]);
  }
  const double seconds = one.size() / 2.0 / 44100.0;
  return audiofixtures::ZeroCrossings(one, 1) / 2.0 / seconds;
}

// Compares the low and high bytes of the left and right samples frame by frame; an incomplete
// frame at the end is ignored.
bool ChannelsEqual(const Bytes& pcm) {
  for (std::size_t i = 0; i + 3 < pcm.size(); i += 4)
    if (pcm[i] != pcm[i + 2] || pcm[i + 1] != pcm[i + 3]) return false;
  return true;
}

TEST_F(WriteTest, SourcesOfOtherFormatsBecomeCdAudio) {
  struct Case {
    const char* name;
    std::uint32_t rate;
    std::uint16_t channels, bits;
    const char* encoder;  // null: a WAV
    // True for a lossless source already at 44.1 kHz, 16-bit stereo: its track must match byte for
    // byte. The others are resampled or lossy, so only length and pitch are compared.
    bool exact;
  };
  const Case cases[] = {
      {"flac.flac", 44100, 2, 16, "flac", true},
      {"wide.wav", 48000, 2, 16, nullptr, false},
      {"narrow.wav", 22050, 1, 8, nullptr, false},
      {"sine.mp3", 44100, 2, 16, "libmp3lame", false},
      {"sine.ogg", 44100, 2, 16, "libvorbis", false},
  };
  ComPtr<ICantel3> cantel = Ready();
  std::vector<Bytes> sources;
  for (const Case& c : cases) {
    const auto format = audiofixtures::Format(c.rate, c.channels, c.bits);
    // Three seconds at the source's own rate, so every track should last equally long whatever its
    // format.
    const Bytes pcm = audiofixtures::SinePcm(format, c.rate * 3, 1000.0);
    if (c.encoder != nullptr)
      audiofixtures::EncodeFile(Path(c.name).string(), c.encoder, format, pcm);
    else
      audiofixtures::WriteWav(Path(c.name).string(), format, pcm);
    Call(cantel.Get(), &ICantel3::ItemAdd, PathString(Path(c.name)));
    sources.push_back(pcm);
  }
  EXPECT_EQ(Write(cantel.Get(), 0), 257);
  const std::vector<DiscTrack> tracks = ReadDisc(cantel.Get());
  ASSERT_EQ(tracks.size(), std::size(cases));
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    const Case& c = cases[i];
    const Bytes& data = tracks[i].data;
    if (c.exact) {
      EXPECT_TRUE(data == Cut(sources[i])) << c.name;
      continue;
    }
    // Length and pitch together reveal a missed rate conversion: 48 kHz samples played at 44.1 kHz
    // would last 3.27 seconds and sound at 918.75 Hz. The margin of 0.1 seconds leaves room for
    // codec padding and the cut partial sector.
    EXPECT_NEAR(data.size() / 4.0 / 44100.0, 3.0, 0.1) << c.name;
    EXPECT_NEAR(Frequency(data), 1000.0, 10.0) << c.name;
    if (c.channels == 1) {
      EXPECT_TRUE(ChannelsEqual(data)) << c.name;
    }
  }
}

TEST_F(WriteTest, AMissingSourceEndsTheWriteWithoutMixingTracks) {
  ComPtr<ICantel3> cantel = Ready();
  const Bytes first = Track(cantel.Get(), "first.wav", 44100, 440);
  // This file is never created. Adding it is not where the failure is expected; it shows when the
  // write reaches the item.
  Call(cantel.Get(), &ICantel3::ItemAdd, PathString(Path("gone.wav")));
  Track(cantel.Get(), "third.wav", 44100, 880);
  EXPECT_EQ(Write(cantel.Get(), 0), 267);
  EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_writePhase), 100);
  const std::vector<LONG> phases = Phases();
  ASSERT_GE(phases.size(), 2u);
  // A failed write passes through 110 just before it comes to rest at 100; the lists of the
  // successful writes have no 110.
  EXPECT_EQ(phases[phases.size() - 2], 110);
  // The number of tracks is left open, but whatever sound is on the disc must be the first file's.
  // The third file, after the missing one, must not appear.
  for (const DiscTrack& track : ReadDisc(cantel.Get()))
    if (!track.data.empty()) {
      EXPECT_TRUE(track.data == Cut(first));
    }
}

TEST_F(WriteTest, ReadAndConvertFailuresEndTheWriteWithTheirCodes) {
  struct Case {
    const char* name;
    LONG writeType;
    // Budgets for the two counters, where -1 leaves that side working, so each case has one source
    // of failure.
    int reads, conversions;
    LONG code;
  };
  // A session-at-once write fails in its measuring pass, before anything reaches the disc.
  const Case cases[] = {
      {"read, track-at-once", 0, 3, -1, 268},
      {"convert, track-at-once", 0, -1, 3, 270},
      {"read, measuring", 2, 1, -1, 268},
      {"convert, measuring", 2, -1, 1, 270},
  };
  for (const Case& c : cases) {
    ComPtr<ICantel3> cantel = Ready(true);
    Track(cantel.Get(), "long.wav", 44100 * 30, 440);
    // Set after the object is ready and the file added, so the calls counted are those from here
    // on.
    readsBeforeFailure = c.reads;
    conversionsBeforeFailure = c.conversions;
    EXPECT_EQ(Write(cantel.Get(), c.writeType), c.code) << c.name;
    EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_writePhase), 100) << c.name;
    if (c.writeType == 2) {
      // Phase 103 is followed directly by 100, without the 110 of a write that fails later, and
      // the disc stays blank.
      EXPECT_EQ(Phases(), (std::vector<LONG>{103, 100})) << c.name;
      EXPECT_TRUE(ReadDisc(cantel.Get()).empty()) << c.name;
    }
    cantel = nullptr;
    TearDown();
    SetUp();
  }
}

// An MP3 cut to half its size still announces its whole length; the reader fails where the
// sound stops, in the write and in the measuring pass alike.
TEST_F(WriteTest, ACutMp3EndsTheWriteWithTheReadError) {
  for (LONG writeType : {0L, 2L}) {
    ComPtr<ICantel3> cantel = Ready();
    const auto format = audiofixtures::Format(44100, 2, 16);
    const std::filesystem::path cut = Path("cut.mp3");
    audiofixtures::EncodeFile(cut.string(), "libmp3lame", format,
                              audiofixtures::SinePcm(format, 44100 * 10, 1000.0));
    // The cut leaves the start of the file intact, so it still opens and plays, and the failure
    // comes partway through the sound.
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) / 2);
    Call(cantel.Get(), &ICantel3::ItemAdd, PathString(cut));
    EXPECT_EQ(Write(cantel.Get(), writeType), 268) << writeType;
    EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_writePhase), 100) << writeType;
    cantel = nullptr;
    TearDown();
    SetUp();
  }
}

TEST_F(WriteTest, EngineFailuresCloseWhatIsOpen) {
  for (LONG writeType : {0L, 2L}) {
    ComPtr<ICantel3> cantel = Ready();
    Track(cantel.Get(), "long.wav", 44100 * 20, 440);
    anvik::Faults faults;
    // Twenty seconds are 1500 sectors, so a fault at 600 strikes in the middle of the sound, when
    // the track or session is open.
    faults.writeError = anvik::SectorFault{600};
    SetFaults(faults);
    EXPECT_EQ(Write(cantel.Get(), writeType), 59) << writeType;
    const std::vector<LONG> phases = Phases();
    ASSERT_GE(phases.size(), 2u);
    EXPECT_EQ(phases[phases.size() - 2], 110);
    EXPECT_EQ(phases.back(), 100);
    // What has to be closed depends on the type: a track-at-once write closes its open track once,
    // and a session-at-once write flushes the drive's cache once.
    if (writeType == 0)
      EXPECT_EQ(LoggedActions("TrackClose"), 1);
    else
      EXPECT_EQ(LoggedActions("SynchronizeDriveCache"), 1);
    cantel = nullptr;
    TearDown();
    SetUp();
  }
}

TEST_F(WriteTest, AnOwnTimeoutKeepsItsCode) {
  ComPtr<ICantel3> cantel = Ready();
  Track(cantel.Get(), "short.wav", 44100, 440);
  cantel->put_operationTimeout(201);
  anvik::Faults faults;
  // Each drive action takes 600 ms, well past the timeout of 201, so the write is expected to end
  // with 263 and still reach phase 100.
  faults.actionDelayMs = 600;
  SetFaults(faults);
  EXPECT_EQ(Write(cantel.Get(), 0), 263);
  EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_writePhase), 100);
}

TEST_F(WriteTest, CancelsEndWithNoErrors) {
  struct Case {
    const char* name;
    LONG writeType;
    LONG cancelAt;  // the phase at which WriteCancel is called
    // The delays stretch the phase in which the cancel is to fall, so that the polling loop can
    // catch it before it passes.
    int actionDelay, sectorDelay;
    bool nothingWritten;
  };
  const Case cases[] = {
      {"during the refresh", 0, 102, 400, 0, true},
      {"before the session", 2, 101, 400, 0, true},
      {"during audio", 0, 106, 0, 2, false},
  };
  for (const Case& c : cases) {
    ComPtr<ICantel3> cantel = Ready();
    Track(cantel.Get(), "one.wav", 44100 * 8, 440);
    Track(cantel.Get(), "two.wav", 44100 * 8, 880);
    anvik::Faults faults;
    faults.actionDelayMs = c.actionDelay;
    faults.sectorDelayMs = c.sectorDelay;
    SetFaults(faults);
    cantel->put_cdWriteType(c.writeType);
    cantel->WriteStart();
    // The count bounds the wait if the phase never shows up. Pump is used instead of a plain sleep
    // so that messages are still handled on this thread.
    for (int i = 0; i < 20000 && Get(cantel.Get(), &ICantel3::get_writePhase) != c.cancelAt; ++i) Pump(1);
    cantel->WriteCancel();
    // A cancelled write gives the same 257 as a finished one, so the tracks on the disc have to
    // show that it really stopped early.
    EXPECT_EQ(WaitIdle(cantel.Get()), 257) << c.name;
    EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_writePhase), 100) << c.name;
    // The delays are removed first, or reading the disc back would be slowed by them too.
    SetFaults({});
    const std::vector<DiscTrack> tracks = ReadDisc(cantel.Get());
    if (c.nothingWritten)
      EXPECT_TRUE(tracks.empty()) << c.name;
    else
      EXPECT_LE(tracks.size(), 1u) << c.name;
    cantel = nullptr;
    TearDown();
    SetUp();
  }
}

TEST_F(WriteTest, GatedReadsDuringAWriteLeaveTheTracksWhole) {
  ComPtr<ICantel3> cantel = Ready();
  const Bytes first = Track(cantel.Get(), "first.wav", 44100 * 4, 440);
  const Bytes second = Track(cantel.Get(), "second.wav", 44100 * 3, 880);
  cantel->put_writeBufferSizeTotal(1000);
  cantel->put_cdWriteType(0);
  cantel->WriteStart();
  LONG operation = 1;
  // Properties are read over and over while the write runs, and the tracks must still come out
  // whole. `operation` starts at 1 so the loop body runs at least once.
  for (int i = 0; i < 100000 && operation != 0; ++i) {
    Get(cantel.Get(), &ICantel3::get_discType);
    Text(cantel.Get(), &ICantel3::get_driveVendor);
    SHORT speed = 0;
    cantel->get_writeSpeedNum(&speed);
    cantel->get_operation(&operation);
    Pump(0);
  }
  EXPECT_EQ(WaitIdle(cantel.Get()), 257);
  const std::vector<DiscTrack> tracks = ReadDisc(cantel.Get());
  ASSERT_EQ(tracks.size(), 2u);
  EXPECT_TRUE(tracks[0].data == Cut(first));
  EXPECT_TRUE(tracks[1].data == Cut(second));
}

TEST_F(WriteTest, RepeatedWritesOfShortTracksKeepEachTracksAudio) {
  for (int run = 0; run < 3; ++run) {
    ComPtr<ICantel3> cantel = Ready();
    std::vector<Bytes> sources;
    // The tracks last 0.1 to 0.5 seconds, 7.5 to 37.5 sectors, some whole and some not. Each has
    // its own pitch, 300 to 700 Hz, so sound that lands in the wrong track shows up.
    for (int i = 0; i < 5; ++i)
      sources.push_back(Track(cantel.Get(), "t" + std::to_string(i) + ".wav", 4410 * (i + 1), 300.0 + 100 * i));
    EXPECT_EQ(Write(cantel.Get(), run % 2 == 0 ? 0 : 3), 257) << run;
    const std::vector<DiscTrack> tracks = ReadDisc(cantel.Get());
    ASSERT_EQ(tracks.size(), 5u) << run;
    // The runs alternate between types 0 and 3. Only the whole sectors of each source are
    // compared, and anything after them is ignored, so one check serves both.
    for (std::size_t i = 0; i < 5; ++i)
      EXPECT_TRUE(Head(tracks[i].data, Cut(sources[i]).size()) == Cut(sources[i])) << run << " " << i;
    cantel = nullptr;
    TearDown();
    SetUp();
  }
}

TEST_F(WriteTest, AWriteAfterAFailedWriteHoldsOnlyItsOwnData) {
  ComPtr<ICantel3> cantel = Ready();
  Track(cantel.Get(), "first.wav", 44100 * 10, 440);
  Track(cantel.Get(), "next.wav", 44100 * 10, 660);
  anvik::Faults faults;
  faults.writeError = anvik::SectorFault{100};
  SetFaults(faults);
  EXPECT_EQ(Write(cantel.Get(), 0), 59);
  SetFaults({});
  // Both old items go, so the next write has just the file added below and any other sound on the
  // disc would be left over from the failed one.
  cantel->ItemDeleteAll();
  // The failed write left its session open, which holds the drive until it is released.
  cantel->ReleaseDrives();
  anvik::Holds tool("cantel-test");
  anvik::EjectTray(Drive(), tool);
  EXPECT_EQ(anvik::InsertBlank(Drive(), tool, anvik::kCdR), 0);
  // The drive was released above, so it has to be detected again before the object can write to
  // it.
  cantel->DetectDrives();
  EXPECT_EQ(WaitIdle(cantel.Get()), 257);
  const Bytes second = Track(cantel.Get(), "second.wav", 44100 * 2, 880);
  EXPECT_EQ(Write(cantel.Get(), 0), 257);
  const std::vector<DiscTrack> tracks = ReadDisc(cantel.Get());
  ASSERT_EQ(tracks.size(), 1u);
  EXPECT_TRUE(tracks[0].data == Cut(second));
}

TEST_F(WriteTest, ReleaseDuringAWriteEndsEveryThread) {
  // The count is taken before the object exists. The inner block then drops the last reference in
  // mid-write, and the count must be back at this value right after, which shows that nothing
  // started by the write still holds a lock.
  const LONG locks = ModuleLocksWithEngines();
  {
    ComPtr<ICantel3> cantel = Ready();
    Track(cantel.Get(), "long.wav", 44100 * 30, 440);
    anvik::Faults faults;
    // Thirty seconds are 2250 sectors, so at 1 ms each the sound takes over two seconds, and the
    // write is still busy when the object is released.
    faults.sectorDelayMs = 1;
    SetFaults(faults);
    cantel->WriteStart();
    for (int i = 0; i < 20000 && Get(cantel.Get(), &ICantel3::get_writePhase) != 106; ++i) Pump(1);
  }
  EXPECT_EQ(ModuleLocksWithEngines(), locks);
}

}  // namespace
}  // namespace canteltest
