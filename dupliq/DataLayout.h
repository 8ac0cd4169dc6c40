#pragma once
// CDataLayout: the structure of a disc for copying (sessions, tracks with their sector ranges,
// control nibble and type, the close type and copy mode) and its XML layout file.

#include <array>
#include <cstdint>

#include "interfaces/ZorbDupliq3Lib.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/DispatchImpl.h"

// Codes of `lastError`.
enum DataLayoutError : LONG {
  kLayoutNoFileName = 2401,
  kLayoutNoXmlComponent = 2402,
  kLayoutCannotBuild = 2403,
  kLayoutElementMissing = 2404,
  kLayoutCannotWrite = 2405,
  kLayoutCannotOpen = 2406,
};

// A layout holds at most this many sessions, each of at most this many tracks.
inline constexpr int kLayoutMaxCount = 99;

class CDataLayout : public ComClass<CDataLayout, DispatchImpl<IDataLayout>> {
 public:
  HRESULT LoadLayout(BSTR* layoutFileName) override;
  HRESULT SaveLayout(BSTR* layoutFileName) override;
  HRESULT get_sessionCount(LONG* value) override;
  HRESULT put_sessionCount(LONG value) override;
  HRESULT get_sessionNum(LONG* value) override;
  HRESULT put_sessionNum(LONG value) override;
  HRESULT get_trackCount(LONG* value) override;
  HRESULT put_trackCount(LONG value) override;
  HRESULT get_trackNum(LONG* value) override;
  HRESULT put_trackNum(LONG value) override;
  HRESULT get_trackBeginSector(LONG* value) override;
  HRESULT put_trackBeginSector(LONG value) override;
  HRESULT get_trackEndSector(LONG* value) override;
  HRESULT put_trackEndSector(LONG value) override;
  HRESULT get_trackType(SHORT* value) override;
  HRESULT put_trackType(SHORT value) override;
  HRESULT get_trackCtrl(SHORT* value) override;
  HRESULT put_trackCtrl(SHORT value) override;
  HRESULT get_discCloseType(LONG* value) override;
  HRESULT put_discCloseType(LONG value) override;
  HRESULT get_discCopyMode(LONG* value) override;
  HRESULT put_discCopyMode(LONG value) override;
  HRESULT get_discSizeSectors(LONG* value) override;
  HRESULT get_lastError(LONG* value) override;

 private:
  struct Track {
    LONG begin = 0;
    LONG end = 0;
    SHORT ctrl = 0;
    SHORT type = 0;
  };
  using Row = std::array<Track, kLayoutMaxCount>;

  // The current cell and row, or null when `sessionNum`/`trackNum` lie outside the tables.
  Track* CurrentTrack();
  LONG* CurrentTrackCount();
  LONG Save(BSTR name);
  LONG Load(BSTR name);

  LONG sessionCount_ = 0;
  LONG sessionNum_ = 0;
  LONG trackNum_ = 0;
  std::array<LONG, kLayoutMaxCount> trackCounts_{};
  std::array<Row, kLayoutMaxCount> tracks_{};
  LONG discCloseType_ = 0;
  LONG discCopyMode_ = 0;
  LONG lastError_ = 0;
};
