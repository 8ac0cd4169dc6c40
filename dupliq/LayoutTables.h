#pragma once
// The cells of a disc layout (sessions, tracks with their sector ranges, control nibble and type,
// the close type and copy mode) with the current cell, and how a layout file's document is read
// into them.

#include <array>
#include <string>

#include "platform/msxml/MsXml.h"
#include "platform/win/Windows.h"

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

struct LayoutTables {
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

  LONG sessionCount = 0;
  LONG sessionNum = 0;
  LONG trackNum = 0;
  std::array<LONG, kLayoutMaxCount> trackCounts{};
  std::array<Row, kLayoutMaxCount> tracks{};
  LONG discCloseType = 0;
  LONG discCopyMode = 0;
};

// "Session3", "Track12": the element of a session or track, counted from 1.
std::u16string LayoutElementName(const char16_t* name, long number);

// Reads a loaded layout document into `tables`: 0, or kLayoutElementMissing for a missing element
// or a value that is no number. The cells read before a fault stay, and the current cell is the
// last one read.
LONG ReadLayoutDocument(IXMLDOMDocument* document, LayoutTables& tables);
