/*
 * Turns a numeric result code into a fixed UTF-16 message by a linear search through constexpr
 * tables. The reader and writer lookups try their own table first and then the engine's, while the
 * layout lookup uses its own table alone. A code found nowhere gives kUnexpectedError, so a caller
 * gets a text for every code. Nothing is allocated: the returned views point at string literals,
 * which live as long as the program.
 */
#pragma once
// The fixed English messages of the copier's codes: the core engine's codes (0 to 61), the
// reader's, the writer's and the disc layout's. The copy window and the copy driver show the same.

#include <string_view>

namespace copier {

struct CodeText {
  long code;
  std::u16string_view text;
};

inline constexpr std::u16string_view kUnexpectedError = u"Unexpected error.";

// Codes may have gaps, since rows are matched by value and not by position: 53 has no row here and
// so ends as kUnexpectedError. Keep each code single, as the first match wins.
inline constexpr CodeText kEngineTexts[] = {
    {0, u"No errors."},
    {1, u"Initialization error."},
    {2, u"Operation execution error."},
    {16, u"No CD\\DVD-drives found."},
    {17, u"Drive open error"},
    {18, u"Drive busy."},
    {21, u"Invalid handle."},
    {32, u"Exceeded available memory."},
    {33, u"Invalid parameter(argument)."},
    {34, u"Operation timeout."},
    {48, u"Disc surface damaged."},
    {49, u"Track following servo failure."},
    {50, u"Track access error."},
    {51, u"Track open error."},
    {52, u"Track read error."},
    {54, u"CD\\DVD drive can't write the disc in current mode."},
    {55, u"Operation can not be performed with current disc type."},
    {56, u"Disc next writable sector error."},
    {57, u"Disc structure error."},
    {58, u"Write method undefined."},
    {59, u"Error write buffer sectors."},
    {60, u"Error on close CD\\DVD session."},
    {61, u"Error on format DVD Rewritable disc."},
};

inline constexpr CodeText kReaderTexts[] = {
    {2501, u"KytAnvik.DLL not registred."},
    {2516, u"Exceeded available memory."},
    {2517, u"Invalid parameter(argument)."},
    {2518, u"Waiting data timeout."},
    {2519, u"Invalid operation."},
    {2520, u"Component busy."},
    {2532, u"There is no disc in the drive or the inserted disc might not be writable."},
    {2533, u"Source disc is empty."},
    {2534, u"Source disc read error."},
    {2535, u"Open destination image file failed."},
    {2536, u"Read destination image file failed."},
    {2537, u"Data array empty."},
    {2538, u"Layout loading error."},
    {2539, u"Read buffer empty."},
    {2755, u"Unexpected error."},
};

// The numbering does not run parallel to the reader's: 2519 there is an invalid operation, but
// 2619 here is a busy component, so a code cannot be moved between the tables by adding 100.
inline constexpr CodeText kWriterTexts[] = {
    {2601, u"KytAnvik.DLL not registred."},
    {2616, u"Exceeded available memory."},
    {2617, u"Invalid parameter(argument)."},
    {2618, u"Waiting data timeout."},
    {2619, u"Component busy."},
    {2632, u"There is no disc in the drive or the inserted disc might not be writable."},
    {2633, u"Target disc is not empty."},
    {2634, u"Target disc layot is empty."},
    {2635, u"Writing disc copy on the PIONEER drives not supported."},
    {2648, u"Can't create destination image file."},
    {2649,
     u"There might be not enough free HDD space or FAT32 file system is used to store file with "
     u"size more than 4 GB."},
    {2650, u"Data array empty."},
    {2855, u"Unexpected error."},
};

// This table needs its own row for 0, because LayoutErrorMessage does not go on to the engine's
// table.
inline constexpr CodeText kLayoutTexts[] = {
    {0, u"No errors."},
    {2401, u"Invalid parameter(argument)."},
    {2402, u"MCXML3.DLL absent or not registred."},
    {2403, u"Save layout error. Disc layout build failed."},
    {2404, u"Load layout error. Disc layout parse failed."},
    {2405, u"Save layout error. Can't create file."},
    {2406, u"Load layout error. Can't open file."},
    {2655, u"Unexpected error."},
};

// Returns a pointer so that nullptr can mean no row, apart from any text. N is deduced from the
// array, so added rows are searched with no other change.
template <std::size_t N>
constexpr const std::u16string_view* FindText(const CodeText (&table)[N], long code) {
  for (const CodeText& row : table)
    if (row.code == code) return &row.text;
  return nullptr;
}

// The message of a reader code: its own table, then the engine's.
constexpr std::u16string_view ReaderErrorMessage(long code) {
  if (const auto* text = FindText(kReaderTexts, code)) return *text;
  // Success arrives here too: 0 is not in the reader's table, so it takes "No errors." from the
  // engine's.
  if (const auto* text = FindText(kEngineTexts, code)) return *text;
  return kUnexpectedError;
}

constexpr std::u16string_view WriterErrorMessage(long code) {
  if (const auto* text = FindText(kWriterTexts, code)) return *text;
  if (const auto* text = FindText(kEngineTexts, code)) return *text;
  return kUnexpectedError;
}

constexpr std::u16string_view LayoutErrorMessage(long code) {
  if (const auto* text = FindText(kLayoutTexts, code)) return *text;
  return kUnexpectedError;
}

}  // namespace copier
