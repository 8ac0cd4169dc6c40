// Choosing the image format: the extension names the checks, companions and layout probe.

#include <array>
#include <initializer_list>
#include <vector>

#include "pellamy/ImageFile.h"
#include "pellamy/ImageSignatures.h"
#include "pellamy/Pellamy.h"

namespace {

// A short read shrinks the view to the bytes actually got, so a file that ends before offset + 8
// cannot match.
bool DescriptorAt(HANDLE file, std::int64_t offset) {
  std::array<std::uint8_t, 8> header{};
  const DWORD got = ReadAt(file, offset, header.data(), header.size());
  return IsVolumeDescriptorHeader(ByteView(header.data(), got));
}

}  // namespace

// Turns a probe's answer into CreateFile's result. The type is stored only on success, so a
// refused image does not get one here.
HRESULT CPellamy::Accept(bool passed, std::int32_t type) {
  if (!passed) return Refuse(104);
  imageType_ = type;
  return S_OK;
}

// The caller's handle is not closed here: CreateFile has already handed it out, and it stays the
// caller's to close.
HRESULT CPellamy::Refuse(std::int32_t error) {
  lastError_ = error;
  return S_FALSE;
}

// Unlike Refuse(104) this answers S_OK, so a caller learns of the unknown format only from
// get_lastError, or from get_imageType still being 0.
HRESULT CPellamy::UnknownFormat() {
  lastError_ = 104;
  return S_OK;
}

// The old work handle is closed first, so after a failure workHandle_ is INVALID_HANDLE_VALUE and
// the former file is no longer open through it. The caller's own handle is not affected.
bool CPellamy::OpenCompanion(std::u16string_view suffix) {
  CloseImageFile(workHandle_);
  workHandle_ = OpenImageFile(FindCompanionFile(pieces_, suffix));
  return workHandle_ != INVALID_HANDLE_VALUE;
}

// Works on a handle of its own, so workHandle_ keeps its file. Closing succeeds only if the open
// did, which gives the answer.
bool CPellamy::CompanionExists(std::u16string_view suffix) {
  HANDLE companion = OpenImageFile(FindCompanionFile(pieces_, suffix));
  return CloseImageFile(companion);
}

namespace {

// The files of each split format, in set order.
std::vector<std::u16string_view> PartSuffixes(std::int32_t type) {
  // A suffix's place in its list is its part number. A type without a list yields no parts, which
  // OpenPartSet reports as 105.
  switch (type) {
    case 4: return {u".pdi", u".pdi01", u".pdi02", u".pdi03", u".pdi04"};
    case 5: return {u".B5I", u".B00", u".B01"};
    case 6: return {u".B6I", u".B00", u".B01"};
    case 7:
    case 16: return {u".000", u".001", u".002", u".003", u".004"};
    case 14: return {u".ibq", u".ibq01", u".ibq02", u".ibq03", u".ibq04"};
    case 15: return {u".di01a", u".di01b", u".di01c", u".di01d"};
    case 17: return {u".C00", u".C01", u".C02", u".C03", u".C04"};
    default: return {};
  }
}

}  // namespace

// The parts found in set order, up to the first missing one; part 0 is opened again as the work
// handle. A first part that cannot be opened sets 105 and leaves CreateFile's answer as it is.
bool CPellamy::OpenPartSet() {
  parts_.Clear();
  CloseImageFile(workHandle_);
  for (std::u16string_view suffix : PartSuffixes(imageType_)) {
    ImagePart part{FindCompanionFile(pieces_, suffix)};
    HANDLE file = OpenImageFile(part.path);
    // A gap ends the set: with ".B5I" and ".B01" present but no ".B00", only part 0 is used.
    if (file == INVALID_HANDLE_VALUE) break;
    // A negative size, which is how FileSize64 reports failure, counts as 0.
    part.size = std::max<std::int64_t>(FileSize64(file), 0);
    // Count() is still the number of parts added before this one, so part 0 is skipped and keeps
    // its default dataStart.
    if (imageType_ == 16 && parts_.Count() > 0) part.dataStart = FindDataStart(file);
    CloseImageFile(file);
    parts_.Add(std::move(part));
  }
  if (parts_.Count() == 0 || !OpenPartInto(parts_, 0, workHandle_)) {
    lastError_ = 105;
    return false;
  }
  currentPart_ = 0;
  return true;
}

// The first branch whose extension matches decides. Single-file formats are probed on `returned`,
// the caller's handle; where the named file is a descriptor or a later part, the data file is
// opened into workHandle_ and probed there. Extensions are compared without ASCII case, so the
// capitals in the literals matter only as the preferred spelling of companion names.
HRESULT CPellamy::ChooseFormat(HANDLE returned) {
  const String& ext = pieces_.extension;
  auto is = [&ext](std::initializer_list<std::u16string_view> names) {
    for (auto name : names)
      if (EqualsIgnoringAsciiCase(ext, name)) return true;
    return false;
  };
  // A later part opened directly, or a first part whose second part exists, is a split set.
  auto splitSet = [this](std::u16string_view firstPart, std::int32_t type,
                         bool (CPellamy::*layout)(HANDLE)) {
    // The named file may be a descriptor or a later part, so the layout is read from the first
    // part instead.
    if (!OpenCompanion(firstPart)) return Refuse(105);
    if (!(this->*layout)(workHandle_)) return Refuse(104);
    // Must come before OpenPartSet, which chooses its suffix list by imageType_.
    imageType_ = type;
    OpenPartSet();
    return S_OK;
  };

  if (is({u".c2d"})) return Accept(ProbeC2d(returned), 23);
  if (is({u".ncd"})) return Accept(ProbeNcd(returned), 22);
  if (is({u".dat"})) return Accept(OpenDat(returned), 21);
  if (is({u".bwi"})) return Accept(OpenBwi(returned), 20);
  if (is({u".bwt"})) {
    if (!ProbeBlindWriteToc(returned)) return Refuse(104);
    if (!OpenCompanion(u".bwi")) return Refuse(105);
    // A bad ".bwi" reached through its ".bwt" answers S_OK with error 104; the same file opened
    // directly answers S_FALSE.
    return OpenBwi(workHandle_) ? Accept(true, 20) : UnknownFormat();
  }
  if (is({u".vcd"})) return Accept(OpenFarStone(returned), 11);
  // Type 11 is shared by ".vcd", ".vdi" and ".iso", so imageType_ does not tell which extension
  // was opened.
  if (is({u".vdi"})) return Accept(ProbeIsoVolume(returned), 11);
  if (is({u".fcd"})) return Accept(ProbeFcd(returned), 19);
  if (is({u".ashdisc"})) return Accept(ProbeAshdisc(returned), 18);
  if (is({u".xmf"})) return Accept(OpenMdf(returned), 3);
  if (is({u".xmd"})) {
    if (!ProbeMediaDescriptor(returned)) return Refuse(104);
    if (!OpenCompanion(u".xmf")) return Refuse(105);
    return Accept(OpenMdf(workHandle_), 3);
  }
  if (is({u".C01", u".C02", u".C03", u".C04"})) {
    // A later part proves that the set is split, so no companion is looked up; ".C00" must still
    // exist for splitSet.
    multiPart_ = true;
    return splitSet(u".C00", 17, &CPellamy::ProbeIsoVolume);
  }
  if (is({u".C00"})) {
    multiPart_ = CompanionExists(u".C01");
    return splitSet(u".C00", 17, &CPellamy::ProbeIsoVolume);
  }
  if (is({u".p2i"}) || is({u".rif"})) {
    // The descriptor only has to pass its text check; the layout and data come from the ".C00" set
    // beside it.
    if (!(is({u".p2i"}) ? ProbeP2i(returned) : ProbeRif(returned))) return Refuse(104);
    multiPart_ = CompanionExists(u".C01");
    return splitSet(u".C00", 17, &CPellamy::ProbeIsoVolume);
  }
  if (is({u".di01a"})) {
    multiPart_ = CompanionExists(u".di01b");
    return splitSet(u".di01a", 15, &CPellamy::ProbeIsoVolume);
  }
  if (is({u".di01b", u".di01c", u".di01d"})) {
    multiPart_ = true;
    return splitSet(u".di01a", 15, &CPellamy::ProbeIsoVolume);
  }
  if (is({u".di"})) {
    if (!ProbeDi(returned)) return UnknownFormat();
    multiPart_ = CompanionExists(u".di01b");
    return splitSet(u".di01a", 15, &CPellamy::ProbeIsoVolume);
  }
  if (is({u".ibq01", u".ibq02", u".ibq03", u".ibq04"})) {
    multiPart_ = true;
    return splitSet(u".ibq", 14, &CPellamy::ProbeIsoVolume);
  }
  if (is({u".ibq"})) {
    multiPart_ = CompanionExists(u".ibq01");
    // A missing ".ibq" ends here with S_FALSE and lastError_ as it was, before splitSet would
    // record 105. The ".pdi" branch does the same.
    if (!OpenCompanion(u".ibq")) return S_FALSE;
    return splitSet(u".ibq", 14, &CPellamy::ProbeIsoVolume);
  }
  if (is({u".ibp"})) {
    if (!ProbeIbp(returned)) return Refuse(104);
    multiPart_ = CompanionExists(u".ibq01");
    return splitSet(u".ibq", 14, &CPellamy::ProbeIsoVolume);
  }
  if (is({u".pdi"})) {
    multiPart_ = CompanionExists(u".pdi01");
    if (!OpenCompanion(u".pdi")) return S_FALSE;
    return splitSet(u".pdi", 4, &CPellamy::ProbeSectorGeometry);
  }
  if (is({u".b5i"})) {
    multiPart_ = CompanionExists(u".B00");
    return splitSet(u".B5I", 5, &CPellamy::OpenB5i);
  }
  if (is({u".b5t"})) {
    if (!ProbeBwt5(returned)) return Refuse(104);
    multiPart_ = CompanionExists(u".B00");
    return splitSet(u".B5I", 5, &CPellamy::OpenB5i);
  }
  if (is({u".b00", u".b01"})) {
    // ".B00" and ".B01" belong to both families, so the descriptor beside them decides. With both
    // present ".B5T" wins, and if it fails its check the answer is 104 without a look at ".B6T".
    if (OpenCompanion(u".B5T")) {
      if (!ProbeBwt5(workHandle_)) return Refuse(104);
      multiPart_ = true;
      return splitSet(u".B5I", 5, &CPellamy::OpenB5i);
    }
    if (OpenCompanion(u".B6T")) {
      if (!ProbeBwt5(workHandle_)) return Refuse(104);
      multiPart_ = true;
      return splitSet(u".B6I", 6, &CPellamy::OpenB6i);
    }
    return UnknownFormat();
  }
  if (is({u".pdi01", u".pdi02", u".pdi03", u".pdi04"})) {
    multiPart_ = true;
    return splitSet(u".pdi", 4, &CPellamy::ProbeSectorGeometry);
  }
  if (is({u".dvd", u".000", u".vc4"}) || is({u".001", u".002", u".003", u".004"})) {
    // Only the names that stand for the first part need a look for ".001"; opening a numbered
    // later part already implies a split set.
    multiPart_ = is({u".dvd", u".000", u".vc4"}) ? CompanionExists(u".001") : true;
    if (!OpenCompanion(u".000")) return Refuse(105);
    // Types 7 and 16 use the same part names, but only 16 makes OpenPartSet search each later part
    // for its data start. The fallback is tried only when the plain layout is not found.
    if (OpenImg(workHandle_))
      imageType_ = 7;
    else if (OpenIso000Fallback(workHandle_))
      imageType_ = 16;
    else
      return Refuse(104);
    OpenPartSet();
    return S_OK;
  }
  if (is({u".icd"})) {
    if (!ProbeDiscLayout(returned)) return UnknownFormat();
    if (!OpenCompanion(u".bin")) return Refuse(105);
    return Accept(OpenBin(workHandle_), 2);
  }
  if (is({u".b6t"})) {
    if (!ProbeBwt5(returned)) return Refuse(104);
    multiPart_ = CompanionExists(u".B00");
    return splitSet(u".B6I", 6, &CPellamy::OpenB6i);
  }
  if (is({u".b6i"})) {
    multiPart_ = CompanionExists(u".B00");
    return splitSet(u".B6I", 6, &CPellamy::OpenB6i);
  }
  if (is({u".sub"}) || is({u".ccd"})) {
    // The ".sub" or ".ccd" file only identifies the image; the sectors are read from the ".img"
    // beside it.
    if (!(is({u".sub"}) ? ProbeSub(returned) : ProbeCcd(returned))) return Refuse(104);
    if (!OpenCompanion(u".img")) return Refuse(105);
    return Accept(OpenImg(workHandle_), 7);
  }
  if (is({u".mds"})) {
    if (!ProbeMediaDescriptor(returned)) return Refuse(104);
    if (!OpenCompanion(u".mdf")) return Refuse(105);
    return Accept(OpenMdf(workHandle_), 3);
  }
  if (is({u".cue"})) {
    if (!ProbeCueSheet(returned)) return Refuse(104);
    if (!OpenCompanion(u".bin")) return Refuse(105);
    return Accept(OpenBin(workHandle_), 2);
  }
  if (is({u".nrg"})) return Accept(OpenNrg(returned), 1);
  if (is({u".bin"})) return Accept(OpenBin(returned), 2);
  if (is({u".mdf"})) return Accept(OpenMdf(returned), 3);
  if (is({u".img"})) return Accept(OpenImg(returned), 7);
  if (is({u".daa"})) {
    // Packed images are read through the caller's handle, and SetPassword needs it later. A
    // protected image is accepted here too, because OpenDaa answers true once it has set
    // encrypted_.
    packedHandle_ = returned;
    return Accept(OpenDaa(returned), 8);
  }
  if (is({u".uif"})) {
    // Kept for SetPassword, which passes it to UnlockUif.
    packedHandle_ = returned;
    return Accept(OpenUif(returned), 10);
  }
  if (is({u".cdi"})) return Accept(OpenCdi(returned), 9);
  if (is({u".iso"})) return Accept(ProbeIsoVolume(returned), 11);
  if (is({u".VaporCD"})) return Accept(ProbeVaporCD(returned), 13);
  // A file without an extension matches none of the names above and ends here too.
  return UnknownFormat();
}

// Signature checks: exact bytes from the start of the file (or the offsets named); on success
// the file pointer goes back to 0.

bool CPellamy::CheckText(HANDLE file, std::string_view text) {
  // The read length comes from `text`, so a text must not exceed these 64 bytes. The longest one
  // passed in this file has 32.
  std::array<std::uint8_t, 64> bytes{};
  const DWORD got = ReadAt(file, 0, bytes.data(), static_cast<DWORD>(text.size()));
  // `got` limits the comparison, so a file shorter than the text does not match. The rewind is
  // part of the answer: a match still fails if the pointer cannot go back to 0.
  return StartsWith(ByteView(bytes.data(), got), text) && SeekFile(file, 0);
}

bool CPellamy::ProbeCueSheet(HANDLE file) { return CheckText(file, "FILE"); }
bool CPellamy::ProbeCcd(HANDLE file) { return CheckText(file, "[CloneCD]"); }
// The temporary string lives until CheckText returns, so the view of it stays valid during the
// call.
bool CPellamy::ProbeSub(HANDLE file) { return CheckText(file, std::string(12, '\xFF')); }
bool CPellamy::ProbeBwt5(HANDLE file) { return CheckText(file, "BWT5 STREAM SIGN"); }
bool CPellamy::ProbeBlindWriteToc(HANDLE file) { return CheckText(file, "BLINDWRITE TOC FILE"); }
bool CPellamy::ProbeMediaDescriptor(HANDLE file) { return CheckText(file, "MEDIA DESCRIPTOR"); }
bool CPellamy::ProbeDiscLayout(HANDLE file) { return CheckText(file, "<DiscLayout>"); }
bool CPellamy::ProbeIbp(HANDLE file) { return CheckText(file, "IBP file"); }
bool CPellamy::ProbeDi(HANDLE file) { return CheckText(file, std::string(24, '*')); }
bool CPellamy::ProbeP2i(HANDLE file) { return CheckText(file, "MakeProductionType"); }

bool CPellamy::ProbeRif(HANDLE file) {
  // Either text is enough; the second check reads from offset 0 again.
  return CheckText(file, "Total Sectors") || CheckText(file, "CYBERLINK-IMAGE-FILE-FORMAT");
}

bool CPellamy::ProbeVaporCD(HANDLE file) {
  // The text alone is not enough: a volume descriptor must also be at the fixed offset. The final
  // seek undoes any pointer movement of that read.
  return CheckText(file, "VaporCD") && DescriptorAt(file, 98304) && SeekFile(file, 0);
}

bool CPellamy::ProbeAshdisc(HANDLE file) {
  if (!CheckText(file, "ashdisc")) return false;
  for (std::int64_t offset : {340200, 33000, 340340}) {
    // Stored before the test so that the member holds the offset that matched: if 340200 fails and
    // 33000 succeeds, it stays 33000.
    ashdiscDescriptorOffset_ = offset;
    if (DescriptorAt(file, offset)) return SeekFile(file, 0);
  }
  return false;
}

bool CPellamy::ProbeFcd(HANDLE file) {
  std::array<std::uint8_t, 3> mark{};
  const DWORD got = ReadAt(file, 140, mark.data(), mark.size());
  // Both the mark at 140 and the descriptor at 512 are required. An ISO 9660 descriptor belongs at
  // volume byte 32768, so finding it at 512 fits a file that leaves out the first 32768 bytes.
  if (!StartsWith(ByteView(mark.data(), got), "FCD") || !DescriptorAt(file, 512)) return false;
  fcdDescriptorOffset_ = 512;
  return SeekFile(file, 0);
}

// There is no text mark to check here, so the descriptor alone decides.
bool CPellamy::ProbeNcd(HANDLE file) { return DescriptorAt(file, 126542) && SeekFile(file, 0); }

bool CPellamy::ProbeC2d(HANDLE file) {
  return CheckText(file, "Adaptec CeQuadrat VirtualCD File") && DescriptorAt(file, 163840) &&
         SeekFile(file, 0);
}

bool CPellamy::OpenFarStone(HANDLE file) {
  // The text only admits the file; ProbeIsoVolume then has to find the volume, as it does for
  // ".iso".
  return CheckText(file, "FarSton") && ProbeIsoVolume(file);
}
