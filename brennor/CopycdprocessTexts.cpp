// The copy window's texts: keyed texts with their affixes, the operation and position lines, and
// the reader, writer and layout error texts with their boxes.

#include "brennor/Common.h"
#include "brennor/Copycdprocess.h"
#include "brennor/Main.h"
#include "brennor/Mymessagedlg.h"
#include "interfaces/copier/ErrorTexts.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/WinCase.h"

namespace {

struct TextRow {
  const char16_t* name;  // the key, or the key and ".second" for the second text of a key
  const char16_t* english;
  const char16_t* prefix;
  const char16_t* suffix;
};

constexpr TextRow kTexts[] = {
    // Operations.
    {u"msgInfoDetectDrives", u"DETECT DRIVES", u"", u""},
    {u"msgInfoReleaseDrives", u"RELEASE DRIVES", u"", u""},
    {u"msgInfoEject", u"EJECT", u"", u""},
    {u"msgInfoRefresh", u"REFRESH", u"", u""},
    {u"msgInfoStartRMC", u"START RECIVE MEDIA CHANGE", u"", u""},
    {u"msgInfoStopRMC", u"STOP RECIVE MEDIA CHANGE", u"", u""},
    {u"msgInfoReadCopy", u"READ COPY", u"", u""},
    {u"msgInfoDiskUnrecognized", u"SEND LAYOUT", u"", u""},
    {u"msgInfoDiskUnrecognized.second", u"RECIVE LAYOUT", u"", u""},
    {u"msgInfoReadData", u"READ DATA", u"", u""},
    {u"msgInfoStopRead", u"STOP READ", u"", u""},
    {u"msgInfoWriteCopy", u"WRITE COPY", u"", u""},
    // Loaded first as "STOP WRITE", then as "Stop write", which stays.
    {u"msgInfoStopWrite", u"Stop write", u"", u""},
    {u"msgInfoWaitingDiscReady", u"WAITING DISC READY", u"", u""},
    {u"msgInfoOperationN", u"OPERATION N", u"", u""},
    {u"msgInfoInProgress", u"IN PROGRESS", u" ", u""},
    // Positions and info lines.
    {u"msgSession", u"Session", u"", u" "},
    {u"msgOf", u"of", u" ", u" "},
    {u"msgTrack", u"Track", u", ", u" "},
    {u"msgSector", u"Sector", u". ", u" "},
    {u"msgEndOfSource", u"End of source", u"", u""},
    {u"msgBufferSessionData", u"Buffering session data", u"", u"..."},
    {u"msgWritingSessionLeadIn", u"Writing session lead-in", u"", u"..."},
    {u"msgWritingSessionLeadOut", u"Writing session lead-out", u"", u"..."},
    {u"msgCancelWriting", u"Cancel writing", u"", u"..."},
    {u"msgInfoIdle", u"IDLE", u"", u""},
    {u"msgInfoPreparation", u"Preparation...", u"", u""},
    // Write phases.
    {u"msgInfoPhase", u"Phase:", u"", u" "},
    {u"msgBufferingData", u"Buffering data", u"", u""},
    {u"msgWriteSessionLeadIn", u"Write session lead-in", u"", u""},
    {u"msgWriteSessionData", u"Write session data", u"", u""},
    {u"msgWriteSessionLeadOut", u"Write session lead-out", u"", u""},
    {u"msgWriteSessionCancel", u"Write session cancel", u"", u""},
    {u"msgWriteFile", u"Write file", u"", u""},
    // Steps.
    {u"msgInfoAnalyzingDisc", u"Analyzing disc", u"", u""},
    {u"msgInfoSaveStructure", u"Save disc structure", u"", u""},
    {u"msgInfoStartReadCD", u"Start read disc in drive", u"", u""},
    {u"msgInfoStartReadCD.second", u"Start write disc in drive", u"", u""},
    {u"msgInfoStartRead", u"Start read", u"", u""},
    {u"msgInfoBuffSourceData", u"Buffering source data", u"", u""},
    {u"msgInfoLoadStructure", u"Load disc structure", u"", u""},
    {u"msgInfoSendStructure", u"Send disc structure", u"", u""},
    {u"msgInfoStartWrite", u"Start write", u"", u""},
    {u"msgInfoWaitDestReady", u"Wait destination drive ready", u"", u""},
    {u"msgInfoBeginErase", u"Begin erase disc", u"", u""},
    {u"msgInfoErase", u"ERASE", u"", u""},
    {u"msgInfoEndErase", u"End erase disc", u"", u""},
    {u"msgInfoDestNotReady", u"Destination drive not ready", u"", u""},
    {u"msgInfoCancelReadBegin", u"Cancel read begin", u"", u""},
    {u"msgInfoCancelWriteBegin", u"Cancel write begin", u"", u""},
    {u"msgInfoReadCancelled", u"Read cancelled", u"", u""},
    {u"msgInfoWriteCancelled", u"Write cancelled", u"", u""},
    // Boxes.
    {u"msgInfoCDROMError", u"CDROM Error! Error code:", u"", u" "},
    {u"msgInfoCDROMBusy", u"CDROM busy!", u"", u""},
    {u"msgInfoReaderBusy", u"Reader busy. Operation failed.", u"", u""},
    {u"msgInfoWriterBusy", u"Writer busy. Operation failed.", u"", u""},
    {u"msgInfoInvalidForCoping", u"Invalid source or destination for copying!", u"", u""},
    {u"msgMultiSessionDVDR",
     u"The copying of multisession DVD/BD (DL) -R/+R discs is not supported. Please use the "
     u"'Create Data DVD/BD' task instead.",
     u"", u""},
    {u"msgInfoDestError", u"Destination error", u"", u""},
    {u"msgInfoDestIsCDROM",
     u"Destination disc is not writable. Select another destination for disc copying.", u"", u""},
    {u"msgInfoNoDiscInDest",
     u"No disc in the destination drive or drive not ready. Insert the disc.", u"", u""},
    {u"msgInfoInvalidDiscType", u"Invalid disc type in the destination drive. Insert the disc.",
     u"", u""},
    {u"msgInfoDVDDiscType",
     u"It is physically impossible to recreate the structure of the inserted CD-disc on a "
     u"DVD-disc.",
     u"", u""},
    {u"msgInfoCDR_IsNotEmpty", u"Disc in the destination drive is not writable. Insert another disc.",
     u"", u""},
    {u"msgInfoCDRW_IsNotEmpty", u"Disc in the destination drive is not empty. Erase this disc?",
     u"", u""},
    {u"msgInfoInsertCD", u"Insert the destination disc.", u"", u""},
    {u"msgSourceSizeDVD",
     u"The source disc type is DVD. The target disc type should be DVD+R/-R, DVD+RW/-RW, "
     u"DVD+R/-R DL or DVD+RW/-RW DL.",
     u"", u""},
    {u"msgSourceSizeDL",
     u"The source disc type is Double/Dual Layer DVD. The target disc type should be DVD+R/-R DL "
     u"or DVD+RW/-RW DL.",
     u"", u""},
    {u"msgSourceSizeOUT",
     u"The destination disc cannot be of CD or DVD type as the source data exceeds both the CD "
     u"and DVD discs size.",
     u"", u""},
    {u"msgCheckSourceDest", u"The source disc size exceeds the inserted destination disc size.",
     u"", u""},
    {u"msgInfoReadingSourceError", u"Reading source error", u"", u""},
    {u"msgInfoWritingDestError", u"Writing destination error", u"", u""},
    {u"msgInfoErrorCode", u"Error! Error code:", u"", u" "},
    {u"msgErrDVDContentProtect",
     u"This DVD contains copyright-protected content.\n\nIf you wish to process an encrypted disc "
     u"using our software, you should install some third party decrypting software.",
     u"", u""},
    {u"msgLearnMore", u"Learn more...", u"", u""},
};

struct OperationRow {
  LONG readerCode;
  LONG writerCode;
  const char16_t* name;
};

constexpr OperationRow kOperations[] = {
    {2501, 2501, u"msgInfoDetectDrives"},
    {2502, 2502, u"msgInfoReleaseDrives"},
    {2503, 2503, u"msgInfoEject"},
    {2504, 2504, u"msgInfoRefresh"},
    {2510, 2610, u"msgInfoStartRMC"},
    {2511, 2611, u"msgInfoStopRMC"},
    {2512, 0, u"msgInfoReadCopy"},
    {2513, 0, u"msgInfoDiskUnrecognized"},
    {2514, 0, u"msgInfoReadData"},
    {2515, 0, u"msgInfoStopRead"},
    {0, 2616, u"msgInfoWriteCopy"},
    {0, 2615, u"msgInfoStopWrite"},
    {2755, 2855, u"msgInfoWaitingDiscReady"},
};

String FromView(std::u16string_view Text) { return String(Text); }

}  // namespace

String TfrmCopyCDProcess::UpperText(String Text) {
  for (char16_t& unit : Text) unit = ToUpperCase(unit);
  return Text;
}

void TfrmCopyCDProcess::LoadTexts() {
  for (const TextRow& row : kTexts) {
    const String name = row.name;
    const String key = name.substr(0, name.find(u'.'));
    texts[name] = String(row.prefix) + LoadLangText(siLang1, key, row.english) + row.suffix;
  }
}

const String& TfrmCopyCDProcess::Text(const String& Key) const {
  static const String kNone;
  const auto found = texts.find(Key);
  return found == texts.end() ? kNone : found->second;
}

String TfrmCopyCDProcess::ReaderOperationText(LONG Code) const {
  for (const OperationRow& row : kOperations)
    if (row.readerCode == Code) return UpperText(Text(row.name));
  return UpperText(Text(u"msgInfoOperationN")) + IntToStr(Code) + UpperText(Text(u"msgInfoInProgress"));
}

String TfrmCopyCDProcess::WriterOperationText(LONG Code) const {
  if (Code == 2612) return UpperText(Text(u"msgInfoWriteCopy"));
  if (Code == 2613) return UpperText(Text(u"msgInfoDiskUnrecognized.second"));
  for (const OperationRow& row : kOperations)
    if (row.writerCode == Code) return UpperText(Text(row.name));
  return UpperText(Text(u"msgInfoOperationN")) + IntToStr(Code) + UpperText(Text(u"msgInfoInProgress"));
}

String TfrmCopyCDProcess::PositionText(LONG Session, LONG Sessions, LONG Track, LONG Tracks,
                                       LONG Sector) const {
  return Text(u"msgSession") + IntToStr(Session) + Text(u"msgOf") + IntToStr(Sessions) +
         Text(u"msgTrack") + IntToStr(Track) + Text(u"msgOf") + IntToStr(Tracks) +
         Text(u"msgSector") + IntToStr(Sector);
}

bool TfrmCopyCDProcess::ReaderErrorText(LONG Code) {
  if (Code == 0) return true;
  if (Code == 2539) return false;
  // A virtual drive has no mounted root, so the content-protection test of 2534 cannot look for
  // VIDEO_TS or AUDIO_TS there: the plain read-error text shows.
  const String message = FromView(copier::ReaderErrorMessage(Code));
  SetSourceText(message);
  if (ShowBox(message, 2, 9, Text(u"msgInfoReadingSourceError")) == 4 && frmMainB)
    static_cast<TMainHelp*>(frmMainB)->ShowErrorHelp(Code);
  failed = true;
  return false;
}

bool TfrmCopyCDProcess::WriterErrorText(LONG Code) {
  if (Code == 0) return true;
  const String text =
      Text(u"msgInfoErrorCode") + IntToStr(Code) + u". " + FromView(copier::WriterErrorMessage(Code));
  SetDestinationText(text);
  if (ShowBox(text, 2, 9, Text(u"msgInfoWritingDestError")) == 4 && frmMainB)
    static_cast<TMainHelp*>(frmMainB)->ShowErrorHelp(Code);
  failed = true;
  return false;
}

bool TfrmCopyCDProcess::LayoutErrorText(LONG Code, bool SourceSide) {
  if (Code == 0) return true;
  const String text =
      Text(u"msgInfoErrorCode") + IntToStr(Code) + u". " + FromView(copier::LayoutErrorMessage(Code));
  if (SourceSide)
    SetSourceText(text);
  else
    SetDestinationText(text);
  failed = true;
  return false;
}
