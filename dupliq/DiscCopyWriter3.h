/*
 * Declares the writing half of a disc copy as a COM class on top of CCopyFrame. The calls follow a
 * fixed order: choose the destination, hand over a layout with SendDataLayout, wait until
 * `operation` reads 0, call StartWrite, then feed arrays through SendDataArray while `operation`
 * reads 2612 or 2616. The private methods split the write by destination, into disc and image, and
 * then by session. Progress, limits and stop flags are atomics, so a property call can read or set
 * them while a write runs on another thread.
 */
#pragma once
// CDiscCopyWriter3: writes a copy from a disc layout and a stream of data arrays, session by
// session, session-at-once onto a blank disc in the selected drive or into a raw image file.

#include <atomic>

#include "dupliq/CopyFrame.h"
#include "dupliq/DataBuffer.h"
#include "dupliq/DataLayout.h"

// Handed to CCopyFrame as a template argument, so the frame reads the codes at compile time and no
// instance is ever needed.
struct WriterCodes {
  static constexpr LONG kBusy = 2619;
  static constexpr LONG kEngineMissing = 2601;
  static constexpr LONG kTimeout = 2618;
  static constexpr LONG kIdle = 2855;
  static constexpr LONG kDefaultTimeout = 300000;
};

enum WriterCode : LONG {
  kWriterWrite = 2612,
  kWriterTakeLayout = 2613,
  kWriterFinishing = 2615,
  kWriterWaitingForData = 2616,
  kWriterBadLayout = 2617,
  kWriterNoDisc = 2632,
  kWriterDiscNotBlank = 2633,
  kWriterEmptyLayout = 2634,
  kWriterNoSessionAtOnce = 2635,
  kWriterCannotCreateImage = 2648,
  kWriterCannotWriteImage = 2649,
  kWriterBadArray = 2650,
};

// Phases of `destinationWritePhase`.
enum WritePhase : LONG {
  kPhaseIdle = 0,
  kPhaseFilling = 100,
  kPhasePreparingSession = 200,
  kPhaseWritingTracks = 201,
  kPhaseClosingSession = 202,
  kPhaseStopping = 203,
  kPhaseWritingImage = 300,
};

class CDiscCopyWriter3
    : public CCopyFrame<CDiscCopyWriter3, IDiscCopyWriter3, DIID__IDiscCopyWriter3Events,
                        WriterCodes> {
 public:
  HRESULT SendDataLayout(IUnknown* layout) override;
  HRESULT StartWrite() override;
  // The copy pump in the tests calls SafeArrayDestroy on its own variable right after this
  // returns, so the writer must not go on using that array unless it has copied it or nulled the
  // caller's pointer.
  HRESULT SendDataArray(SAFEARRAY** arrayBytes) override;
  HRESULT StopWrite() override;
  HRESULT get_destinationType(LONG* value) override;
  HRESULT put_destinationType(LONG value) override;
  HRESULT get_destinationImageFileName(BSTR* value) override;
  HRESULT put_destinationImageFileName(BSTR value) override;
  HRESULT get_destinationLayoutFileName(BSTR* value) override;
  HRESULT put_destinationLayoutFileName(BSTR value) override;
  HRESULT get_destinationWritePhase(LONG* value) override;
  HRESULT get_destinationEstimatedSectors(LONG* value) override;
  HRESULT get_destinationWriteSectors(LONG* value) override;
  HRESULT get_destinationWriteSessionNum(LONG* value) override;
  HRESULT get_destinationWriteTrackNum(LONG* value) override;
  HRESULT get_bufferSizeMaxEstimated(LONG* value) override;
  HRESULT put_bufferSizeMaxEstimated(LONG value) override;
  HRESULT get_bufferWaitFullTimeout(LONG* value) override;
  HRESULT put_bufferWaitFullTimeout(LONG value) override;
  HRESULT get_bufferWaitEmptyTimeout(LONG* value) override;
  HRESULT put_bufferWaitEmptyTimeout(LONG value) override;
  HRESULT get_bufferSizeUsed(LONG* value) override;

  // The frame's class hooks.
  bool CreateClassObjects();
  bool RunClassOperation(LONG code);
  void RequestClassStop();
  void ReleaseClassObjects();

 private:
  // Three outcomes instead of a bool, so that a stop asked for by the caller is not reported as a
  // timeout.
  enum class DataWait { Arrived, Stopped, TimedOut };
  struct Track {
    LONG begin = 0;
    LONG end = 0;
    LONG type = 0;
  };

  void TakeLayout();
  void RunWrite();
  void WriteDisc();
  bool WriteDiscSession(LONG session, LONG close);
  bool WriteDiscTrack(const Track& track, bool& stopped);
  void WriteImage();
  bool WriteImageSession(LONG session, HANDLE file);
  void FillWait();
  DataWait WaitForData();
  // The oldest array once one is there; null after a stop or a failure (the error is set).
  SAFEARRAY* NextArray(bool& stopped);
  Track OwnTrack(LONG track);
  // Takes a pointer to the getter, so one helper serves any LONG property of the layout.
  LONG OwnCount(HRESULT (IDataLayout::*get)(LONG*));
  void Finish();
  // A stop has two sources, the writer's own flag and the frame's Stopping(). Loops must ask here,
  // since testing only one would miss the other.
  bool StopRequested() const { return stopRequested_ || Stopping(); }

  LONG destinationType_ = 0;
  String imageFileName_;
  ComPtr<IDataLayout> receivedLayout_;
  ComPtr<CDataLayout> ownLayout_;
  DataBuffer buffer_;
  // 41943040 is 40 * 1024 * 1024 bytes. The test pump sends while the used size is at or below
  // this value, so the buffer can pass it by one array.
  std::atomic<LONG> bufferSizeMaxEstimated_{41943040};
  std::atomic<LONG> bufferWaitFullTimeout_{20000};
  std::atomic<LONG> bufferWaitEmptyTimeout_{180000};
  std::atomic<LONG> writePhase_{kPhaseIdle};
  std::atomic<LONG> writeSectors_{0};
  // -1 lies outside the layout's indexes, which run from 0, so it cannot be mistaken for the first
  // session.
  std::atomic<LONG> writeSessionNum_{-1};
  std::atomic<LONG> writeTrackNum_{-1};
  std::atomic<bool> stopRequested_{false};
  // Cleared under the buffer lock when a write leaves 2612/2616, so no array arrives after.
  std::atomic<bool> writeRunning_{false};
};
