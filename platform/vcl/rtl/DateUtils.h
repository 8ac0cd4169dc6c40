#pragma once
// TDateTime, the run-time library's moment: days since 1899-12-30, the time of day as the
// fraction. Texts follow the user's short date and long time pictures (platform/win's locale).

#include "platform/win/FileTime.h"
#include "platform/win/WinTypes.h"

using TDateTime = double;

// EConvertError for a date or time that does not exist.
TDateTime SystemTimeToDateTime(const SYSTEMTIME& SystemTime);
// The short date, then the long time unless the time is midnight.
String DateTimeToStr(TDateTime DateTime);
