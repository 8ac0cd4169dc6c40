#pragma once
// CDiscCopyReader3: reads the source of a copy (the disc in the selected drive, or a raw image
// with its layout file) into a buffer of data arrays, and hands out the source's layout and then
// the arrays, oldest first.

#include <atomic>

#include "dupliq/CopyFrame.h"
#include "dupliq/DataBuffer.h"
#include "dupliq/DataLayout.h"

struct ReaderCodes {
  static constexpr LONG kBusy = 2520;
  static constexpr LONG kEngineMissing = 2501;
  static constexpr LONG kTimeout = 2518;
  static constexpr LONG kIdle = 2755;
  static constexpr LONG kDefaultTimeout = 180000;
};

enum ReaderCode : LONG {
  kReaderRead = 2512,
  kReaderLayout = 2513,
  kReaderFinishing = 2515,
  kReaderNotReading = 2519,
  kReaderNoDisc = 2532,
  kReaderEmptyDisc = 2533,
  kReaderUnreadable = 2534,
  kReaderCannotOpenImage = 2535,
  kReaderCannotReadImage = 2536,
  kReaderNoLayout = 2537,
  kReaderBadLayout = 2538,
  kReaderBufferEmpty = 2539,
};

class CDiscCopyReader3
    : public CCopyFrame<CDiscCopyReader3, IDiscCopyReader3, DIID__IDiscCopyReader3Events,
                        ReaderCodes> {
 public:
  HRESULT ReciveDataLayout(IUnknown** layout) override;
  HRESULT StartRead() override;
  HRESULT ReciveDataArray() override;
  HRESULT StopRead() override;
  HRESULT get_sourceType(LONG* value) override;
  HRESULT put_sourceType(LONG value) override;
  HRESULT get_sourceImageFileName(BSTR* value) override;
  HRESULT put_sourceImageFileName(BSTR value) override;
  HRESULT get_sourceLayoutFileName(BSTR* value) override;
  HRESULT put_sourceLayoutFileName(BSTR value) override;
  HRESULT get_sourceSizeSectors(LONG* value) override;
  HRESULT get_sourceReadSectors(LONG* value) override;
  HRESULT get_sourceReadRetry(LONG* value) override;
  HRESULT get_sourceReadSessionNum(LONG* value) override;
  HRESULT get_sourceReadTrackNum(LONG* value) override;
  HRESULT get_discCopyMode(LONG* value) override;
  HRESULT put_discCopyMode(LONG value) override;
  HRESULT get_discReadErrorRetries(LONG* value) override;
  HRESULT put_discReadErrorRetries(LONG value) override;
  HRESULT get_discReadErrorAction(LONG* value) override;
  HRESULT put_discReadErrorAction(LONG value) override;
  HRESULT get_bufferSizeMax(LONG* value) override;
  HRESULT put_bufferSizeMax(LONG value) override;
  HRESULT get_bufferSizeUsed(LONG* value) override;
  HRESULT get_dataArray(SAFEARRAY** value) override;
  HRESULT get_dataArraySizeMax(LONG* value) override;
  HRESULT put_dataArraySizeMax(LONG value) override;

  // The frame's class hooks.
  bool CreateClassObjects();
  bool RunClassOperation(LONG code);
  void RequestClassStop();
  void ReleaseClassObjects();

 private:
  // Where the read stands.
  struct Position {
    LONG current = 0;
    LONG end = 0;
    LONG type = 0;
  };

  void RunLayout();
  void RunRead();
  bool ValidImageLayout();
  bool LayoutHasSessions();
  bool PrepareDiscRead();
  bool PrepareImageRead();
  void ReadLoop();
  // One array; false when the read failed.
  bool DiscReadStep();
  bool ImageReadStep();
  // Sectors of the next array of the current track, bounded by the track end and the largest
  // array; 0 or less at the end of the track.
  LONG ArraySectors(bool* lastOfTrack = nullptr);
  void AdvanceOnDisc();
  void AdvanceInImage();
  void TakeImageTrack();
  void FinishRead();
  bool StopRequested() const { return stopRequested_ || Stopping(); }

  LONG sourceType_ = 0;
  String imageFileName_;
  String layoutFileName_;
  ComPtr<CDataLayout> internalLayout_;
  ComPtr<CDataLayout> handedLayout_;
  DataBuffer buffer_;
  std::atomic<LONG> bufferSizeMax_{41943040};
  std::atomic<LONG> dataArraySizeMax_{256};
  LONG discReadErrorAction_ = 0;
  LONG discReadErrorRetries_ = 5;
  std::atomic<LONG> sourceReadSectors_{0};
  std::atomic<LONG> sourceReadSessionNum_{-1};
  std::atomic<LONG> sourceReadTrackNum_{-1};
  Position position_;
  bool finished_ = false;
  std::atomic<bool> stopRequested_{false};
  std::atomic<bool> dataRequested_{false};
  HANDLE imageFile_ = INVALID_HANDLE_VALUE;
};
