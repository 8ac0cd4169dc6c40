// The audio CD frame's disc state, capacity and error texts.

#include "brennor/Common.h"
#include "brennor/Createcda.h"
#include "brennor/Main.h"
#include "kyt-media/SpKytScale.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "shared/Zorbstrings.h"

namespace {

// Turns what the writer reports into the disc texts, the reason writing is blocked, the capacity
// figures and the error messages. UpdateDiscState names the disc type from a table and lets
// SetCapacityLimit decide whether types 4 and 8 can be used. The verdict goes through
// SetDiscStatus, which keeps burnBlockText and discUsable in step. Capacity and fit are counted in
// sectors and become megabytes only for the scale.
struct DiscTypeRow {
  LONG type;
  const char16_t* name;
  // True makes UpdateDiscState replace the state text with "not writable" and report the wrong
  // disc type, whatever state the writer gives.
  bool otherMedium;
};

// Rows match by equality, not by bit, so a combined value such as 24 finds none and keeps the
// refresh text.
constexpr DiscTypeRow kDiscTypes[] = {
    {2, u"CD-ROM", false},
    {4, u"CD-R", false},
    {8, u"CD-RW", false},
    {16, u"DVD-ROM", true},
    {32, u"DVD-RAM", true},
    {64, u"DVD+R", true},
    {128, u"DVD+RW", true},
    {256, u"DVD-R", true},
    {512, u"DVD-RW", true},
    {1024, u"DVD+R Double Layer", true},
    {2048, u"BD-ROM", true},
    {4096, u"BD-R", true},
    {8192, u"BD-RE", true},
    {16384, u"BD DoubleLayer-R", true},
    {32768, u"BD DoubleLayer-RE", true},
    {65536, u"DVD+RW Double Layer", false},
    {16777216, u"DVD-R Double Layer", false},
};

struct ErrorRow {
  LONG code;
  const char16_t* key;
  const char16_t* english;
};

constexpr ErrorRow kErrors[] = {
    {1, u"msgErrorInit", u"Initialization error."},
    {2, u"msgErrorOperation", u"Operation execution error."},
    {17, u"msgErrorOpenDrive", u"Drive open error"},
    {18, u"msgErrorDriveBusy", u"Drive busy."},
    {21, u"msgErrorInvalidHandle", u"Invalid handle."},
    {22, u"msgErrorOutOfMemory", u"Exceeded available memory."},
    {33, u"msgErrorInvalidParam", u"Invalid parameter(argument)."},
    {34, u"msgErrorTimeout", u"Operation timeout."},
    {48, u"msgErrorBadMedium", u"Disc surface damaged."},
    {49, u"msgErrorServoFailure", u"Track following servo failure."},
    {50, u"msgErrorTrackAccess", u"Track access error."},
    {51, u"msgErrorTrackOpen", u"Track open error."},
    {52, u"msgErrorTrackRead", u"Track read error."},
    {53, u"msgErrorDVDRead", u"DVD read error."},
    {54, u"msgErrorInvalidWriteParam", u"CD\\DVD drive can't write the disc in current mode."},
    {55, u"msgErrorIncompatibleDiscType", u"Operation can not be performed with current disc type."},
    {56, u"msgErrorInvalidWriteParam", u"Disc next writable sector error."},
    {57, u"msgErrorIncompatibleDiscStruct", u"Disc structure error."},
    {58, u"msgErrorWriteMethod", u"Write method undefined."},
    {59, u"msgErrorServoFailure", u"Error writing buffer sectors."},
    {60, u"msgErrorCloseSessionFailed", u"Error on close CD\\DVD session."},
    {61, u"msgErrorFormatDVD", u"Error on format DVD Rewritable disc."},
    {258, u"msgAWErrorAnvik", u"ZorbAnvik.DLL not registred."},
    {259, u"msgAWErrorAudioFile", u"ZorbSabrel3.DLL not registred."},
    {260, u"msgAWErrorAudioCompress", u"ZorbTamsel3.DLL not registred."},
    {261, u"msgAWErrorInit", u"Initialization error."},
    {262, u"msgAWErrorOperation", u"Operation execution error."},
    {263, u"msgAWErrorTimeout", u"Operation timeout."},
    {264, u"msgAWErrorBusy", u"Drive busy."},
    {266, u"msgAWErrorBufferEmpty", u"Internal buffer empty."},
    {267, u"msgAWErrorOpenAudioFile", u"Open audio file failed."},
    {268, u"msgAWErrorReadAudioFile", u"Read audio file failed."},
    {269, u"msgAWErrorInitConverter", u"Init audio file converter failed."},
    {270, u"msgAWErrorConvertAudio", u"Convert audio array failed."},
};

// One second of 16-bit stereo at 44,100 Hz is 176,400 bytes, and 75 sectors hold it: 176,400 / 75
// = 2352.
constexpr LONG kAudioSectorBytes = 2352;
// A disc that reports no ATIP size: 702 MiB of 2048-byte sectors.
constexpr LONG kDefaultDiscSectors = 359424;

}  // namespace

// Type 4 in state 0 ends usable. In state 1 it gets the "not writable" text and status 1. Type 8
// in state 2 stays usable although its text asks for an erase.
void TframeCreateCDA::UpdateDiscState() {
  // 1.
  const LONG type = WriterValue(&ICantel3::get_discType);
  const LONG state = WriterValue(&ICantel3::get_cdState);
  discStateText.clear();
  discTypeText.clear();
  cmbDrive->Invalidate();
  burnBlockText.clear();
  // Must be false before the type checks: only status 0 raises it, and the last step picks a
  // blocking reason whenever it is still false.
  discUsable = false;
  bool otherMedium = false;
  // 2.
  if (type == 0) {
    discTypeText = msgNoDisc;
    SetDiscStatus(2);
    burnBlockText = msgNoDisk;
    cmbDrive->Invalidate();
    return;
  }
  // 3.
  if (type == 99) {
    discTypeText = msgUnknown;
  } else {
    discTypeText = msgRefreshNeeded + u"...";
    for (const DiscTypeRow& row : kDiscTypes)
      if (row.type == type) {
        discTypeText = row.name;
        otherMedium = row.otherMedium;
      }
  }
  // Has to come before the final discUsable test, which would otherwise block a good disc.
  if (type == 4) SetCapacityLimit(state, true);
  if (type == 8) SetCapacityLimit(state, false);
  // 4.
  switch (state) {
    case 0:
      discStateText = msgDiscEmpty;
      break;
    case 1:
    case 2:
      discStateText = msgEraseNeeded;
      break;
    case 3:
      discStateText = u"DVDBD " + msgFormattable;
      break;
    case 4:
      discStateText = msgDiscUnknown;
      break;
    default:
      discStateText = msgUnrecognized;
  }
  // 5.
  if (otherMedium || (type == 4 && state != 0))
    discStateText = LoadLangText(MainLang(), u"msgDiscNotWritable", u"Disc is not writable");
  // 6. and 7.
  if (!discUsable) SetDiscStatus(otherMedium ? 3 : 1);
  cmbDrive->Invalidate();
}

// 0 is usable, 1 not writable, 2 no disc, 3 wrong disc type. Another value leaves both fields as
// they were.
void TframeCreateCDA::SetDiscStatus(int Status) {
  switch (Status) {
    case 0:
      burnBlockText.clear();
      discUsable = true;
      break;
    case 1:
      burnBlockText = msgDlgNotWritable;
      discUsable = false;
      break;
    case 2:
      burnBlockText = msgNoDisk;
      discUsable = false;
      break;
    case 3:
      burnBlockText = msgWrongDiscType;
      discUsable = false;
      break;
  }
}

// The scale's limit is set even when the disc turns out unusable. A write-once disc must be in
// state 0, while a rewritable one passes in states 0 to 3.
void TframeCreateCDA::SetCapacityLimit(LONG CdState, bool IsWriteOnce) {
  scSize->SetCriticalPos(static_cast<int>(DiscCapacityMb()));
  const bool usable = IsWriteOnce ? CdState == 0 : CdState >= 0 && CdState <= 3;
  if (usable) SetDiscStatus(0);
}

LONG TframeCreateCDA::DiscCapacitySectors() {
  const LONG type = WriterValue(&ICantel3::get_discType);
  if (type == 4 || type == 8) {
    // 734,003,200 bytes give 358,400 sectors. A size below 2048, zero included, falls through to
    // the default.
    const LONG sectors = WriterValue(&ICantel3::get_cdATIPVolumeMaxSizeBytes) / 2048;
    if (sectors > 0) return sectors;
  }
  return kDefaultDiscSectors;
}

// The scale counts the compilation in audio sectors, so the disc is counted in them too.
double TframeCreateCDA::DiscCapacityMb() {
  // The product is widened first because 32 bits overflow above 913,045 sectors. The division
  // drops the fraction: 359,424 sectors give 806.
  return static_cast<double>(static_cast<long long>(DiscCapacitySectors()) * kAudioSectorBytes /
                             1048576);
}

bool TframeCreateCDA::CompilationFits() {
  // Each item adds 150 sectors, two seconds, of pre-gap. On a disc of 359,424 sectors, ten tracks
  // of 350,000 sectors need 351,500 and fit, while 358,000 need 359,500 and do not. An exact match
  // fits.
  const long long needed = static_cast<long long>(WriterValue(&ICantel3::get_sectorsEsitmated)) +
                           150LL * WriterValue(&ICantel3::get_itemCount);
  return needed <= DiscCapacitySectors();
}

void TframeCreateCDA::UpdateScale() {
  const long long bytes =
      static_cast<long long>(WriterValue(&ICantel3::get_sectorsEsitmated)) * kAudioSectorBytes;
  // Rounds to the nearest megabyte, halves away from zero: 20,000 sectors are 47,040,000 bytes, or
  // 44.86, and show as 45.
  const long long mb = (bytes + (bytes >= 0 ? 524288 : -524288)) / 1048576;
  scSize->SetEndSelect(static_cast<int>(mb));
  scSize->SetHint(IntToStr(static_cast<int>(mb)) + u" Mb");
}

// An empty result means there is nothing to report. Listed codes take their text from the frame's
// own language object; others, such as 265, put the number into a general text from the main one.
String TframeCreateCDA::ErrorText(LONG Code) {
  // Success, and no drives at all, which the drive combo's "No drive!" tells.
  if (Code == 0 || Code == 257 || Code == 16) return {};
  for (const ErrorRow& row : kErrors)
    if (row.code == Code) return LoadLangText(siLang1, row.key, row.english);
  return ZorbUTILS::FormatString(
      LoadLangText(MainLang(), u"msgErrorUnknownCode", u"Unknown error (code %1)."), IntToStr(Code),
      u"", u"");
}
