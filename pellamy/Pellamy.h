/*
 * Holds the state of one open image and the steps that use it. CreateFile clears that state, opens
 * the path twice, gives one handle to the caller and keeps the other, and lets ChooseFormat pick a
 * probe by extension. The probe that accepts the image leaves its type, offsets or chunk table in
 * the members, which later seeks and reads depend on. A protected image needs SetPassword before
 * its chunk table exists. CloseHandle ends the cycle and drops buffers and keys.
 */
#pragma once
// CPellamy: serves the file system inside a disc image, in any of its formats, as one flat stream
// of 2048-byte sectors behind members shaped like the Win32 file functions.

#include <cstdint>
#include <string_view>
#include <vector>

#include "pellamy/DaaLayout.h"
#include "pellamy/DesKey.h"
#include "pellamy/ImageCodec.h"
#include "pellamy/ImageLog.h"
#include "pellamy/ImageParts.h"
#include "pellamy/ImagePath.h"
#include "pellamy/PermutationTables.h"
#include "pellamy/SectorGeometry.h"
#include "pellamy/UifLayout.h"
#include "pellamy/ZorbPellamyLib.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ConnectionPoints.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/ObjectWithSite.h"
#include "platform/com/SupportErrorInfo.h"
#include "platform/win/Windows.h"

// An instance serves one image at a time; opening another replaces the state of the first.
class CPellamy
    : public ComClass<CPellamy, DispatchImpl<IPellamy>, SupportErrorInfoImpl<IID_IPellamy>,
                      ConnectionPointContainerImpl<DIID__IPellamyEvents>, ObjectWithSiteImpl> {
 public:
  CPellamy();
  ~CPellamy() override;
  // Not copyable because the object owns workHandle_: two copies would close the same handle.
  CPellamy(const CPellamy&) = delete;
  CPellamy& operator=(const CPellamy&) = delete;

  // Only the file name is used. *hFile is filled before the format is checked, so after a refused
  // format the caller still holds an open handle to close. A file that cannot be opened gives
  // INVALID_HANDLE_VALUE, S_FALSE and error 105.
  HRESULT CreateFile(BSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                     void* lpSecurityAttributes, DWORD dwCreationDisposition,
                     DWORD dwFlagsAndAttributes, void* hTemplateFile, HANDLE* hFile) override;
  HRESULT ReadFile(HANDLE hFile, void* lpBuffer, DWORD nNumberOfBytesToRead,
                   DWORD* lpNumberOfBytesRead, void* lpOverlapped, VARIANT_BOOL* result) override;
  HRESULT SetFilePointer(HANDLE hFile, LONG lDistanceToMove, LONG* lpDistanceToMoveHigh,
                         DWORD dwMoveMethod, DWORD* dwResult) override;
  // Answers S_OK even when hObject is not open; *result carries the outcome. The work handle,
  // decoder buffers and keys are released in either case.
  HRESULT CloseHandle(HANDLE hObject, VARIANT_BOOL* result) override;
  HRESULT GetFileSize(HANDLE hFile, DWORD* lpFileSizeHigh, DWORD* lFileSize) override;
  HRESULT GetSessionCount(HANDLE hFile, LONG* lSessionCount, DWORD** dwArrDistToSession,
                          VARIANT_BOOL* result) override;
  // Tells whether the image is of a protected kind, not whether it is still locked: UnlockDaa
  // leaves encrypted_ set after a password is accepted.
  HRESULT IsEncrypted(VARIANT_BOOL* value) override;
  // For an unprotected image this answers S_OK and leaves *result untouched, so the caller should
  // initialize it.
  HRESULT SetPassword(BSTR pwd, VARIANT_BOOL* result) override;
  HRESULT IsDamagedImage(VARIANT_BOOL* value) override;
  HRESULT get_sessionCount(LONG* count) override;
  HRESULT get_imageType(LONG* type) override;
  HRESULT get_lastError(LONG* pVal) override;
  HRESULT put_logFileName(BSTR newVal) override;
  // Accepted and ignored.
  HRESULT SetAdditionalParam(BSTR ParamName, VARIANT ParamValue) override;
  HRESULT GetAdditionalParam(BSTR ParamName, VARIANT* ParamValue) override;

  // The raw sector reader: the next n bytes of user data from `handle`'s file pointer on,
  // skipping sector headers and trailers.
  void ReadRawSectors(HANDLE handle, void* buffer, DWORD n, DWORD* bytesRead, void* overlapped,
                      VARIANT_BOOL* result);
  void ReadRawSectorsFrom(ByteSource& source, void* buffer, DWORD n, DWORD* bytesRead,
                          VARIANT_BOOL* result);

  const SectorGeometry& Geometry() const { return geometry_; }

 private:
  static constexpr std::int64_t kPdiHeaderSize = 304;

  // Format detection.
  HRESULT ChooseFormat(HANDLE returned);
  HRESULT Accept(bool passed, std::int32_t type);
  HRESULT Refuse(std::int32_t error);
  HRESULT UnknownFormat();
  bool OpenCompanion(std::u16string_view suffix);
  bool CompanionExists(std::u16string_view suffix);
  bool OpenPartSet();

  // Signature checks.
  bool ProbeCueSheet(HANDLE file);
  bool ProbeCcd(HANDLE file);
  bool ProbeSub(HANDLE file);
  bool ProbeBwt5(HANDLE file);
  bool ProbeBlindWriteToc(HANDLE file);
  bool ProbeMediaDescriptor(HANDLE file);
  bool ProbeDiscLayout(HANDLE file);
  bool ProbeIbp(HANDLE file);
  bool ProbeDi(HANDLE file);
  bool ProbeRif(HANDLE file);
  bool ProbeP2i(HANDLE file);
  bool ProbeVaporCD(HANDLE file);
  bool ProbeAshdisc(HANDLE file);
  bool ProbeFcd(HANDLE file);
  bool ProbeNcd(HANDLE file);
  bool ProbeC2d(HANDLE file);
  bool OpenFarStone(HANDLE file);
  bool CheckText(HANDLE file, std::string_view text);

  // Layout probes.
  bool ProbeIsoVolume(HANDLE file);
  bool OpenNrg(HANDLE file);
  bool OpenBin(HANDLE file);
  bool OpenImg(HANDLE file);
  bool OpenMdf(HANDLE file);
  bool OpenB5i(HANDLE file);
  bool OpenB6i(HANDLE file);
  bool OpenBwi(HANDLE file);
  bool OpenCdi(HANDLE file);
  bool OpenDat(HANDLE file);
  bool ProbeSectorGeometry(HANDLE file);
  std::int64_t FindIsoVolume(HANDLE file);
  bool OpenIso000Fallback(HANDLE file);
  std::int64_t FindDataStart(HANDLE file);

  // Chunk-compressed images.
  bool OpenDaa(HANDLE file);
  // `room` is what the encryption block takes up behind the header: 0 for a plain image, 8 for a
  // protected one of a type other than 3, the whole key block for type 3.
  bool ReadDaaTable(HANDLE file, DaaImage& daa, std::int64_t fileSize, std::int64_t room);
  // The chunk's packed size is the distance between two neighbouring chunkStart entries, so index
  // + 1 must be a valid entry. A failure is remembered in heldBad, and ReadDaa then refuses until
  // another chunk is decoded.
  bool DecodeDaaChunk(HANDLE file, std::int64_t index);
  // chunkStart has one closing entry more than there are chunks: 4 entries mean 3 chunks, and an
  // empty table means 0.
  std::int64_t DaaChunkCount() const;
  // Splits the position by chunk size: with chunks of 65536 bytes, position 70000 is offset 4464
  // in chunk 1. The header and table are read again each time, so a seek costs more than a
  // sequential read.
  HRESULT SeekDaa(HANDLE file, std::uint64_t position);
  // S_FALSE can come with bytes delivered, because using up the last chunk already counts as the
  // end. Look at *delivered as well as the result.
  HRESULT ReadDaa(HANDLE file, void* buffer, DWORD n, DWORD* delivered);
  bool OpenUif(HANDLE file);
  bool ReadUifBlockList(HANDLE file, UifImage& uif, std::uint64_t listOffset, std::int64_t fileSize,
                        std::int64_t sectorSize);
  bool DecodeUifBlock(HANDLE file, std::int64_t index);
  bool BadUifBlock();
  HRESULT SeekUif(HANDLE file, std::uint64_t position);
  HRESULT ReadUif(HANDLE file, void* buffer, DWORD n, DWORD* delivered);
  bool DamagedByReadTest(bool& openFailed);

  // Protected images.
  HRESULT UnlockDaa(HANDLE file, const ImagePassword* password, VARIANT_BOOL* result);
  HRESULT UnlockUif(HANDLE file, const ImagePassword& password, VARIANT_BOOL* result);
  enum class UifUnlock { Unlocked, UnknownLayout, WrongKey, Unreadable };
  UifUnlock ReadProtectedUifList(HANDLE file);
  void ForgetKeys();
  // Swaps the vectors with empty ones, since clear() would keep their memory allocated.
  void FreeDecoderBuffers();

  // The stream.
  std::int64_t MapPosition(std::uint64_t position);
  std::int64_t RawMapping(std::int64_t base, std::uint64_t position) const;
  std::int64_t RawSectorOrigin() const;
  std::int64_t StreamSize(std::int64_t fileSize) const;
  bool ReadsParts() const;
  bool ReadParts(void* buffer, DWORD n, DWORD* delivered, VARIANT_BOOL* result);
  bool IsRawGeometry() const;
  HRESULT SelectPart(std::int64_t offset, DWORD moveMethod, DWORD* dwResult);
  void ReadWithZeroFill(void* buffer, DWORD n, DWORD* bytesRead, VARIANT_BOOL* result);

  // Leaves pieces_ and imagePath_ alone, as CreateFile has already set them for the new image.
  void ResetImageState();

  // 0 until a format is accepted. OpenPartSet also picks its file suffixes by this value.
  std::int32_t imageType_ = 0;
  // 103 is the value after a reset, 104 a refused format or undecodable data, 105 a file that
  // could not be opened, 106 a password that does not match.
  std::int32_t lastError_ = 103;
  String imagePath_;
  PathPieces pieces_;
  // Owned by this object. It starts as a second handle on the caller's file and is replaced when a
  // companion or part is opened.
  HANDLE workHandle_ = nullptr;
  // The caller's handle to a ".daa" or ".uif" image, borrowed and not closed by the destructor.
  HANDLE packedHandle_ = nullptr;
  ImageLog log_;
  std::uint64_t streamPosition_ = 0;
  SectorGeometry geometry_ = kUnsetGeometry;
  bool multiPart_ = false;
  ImagePartSet parts_;
  // Index into parts_, or -1 while no part is selected.
  std::int32_t currentPart_ = -1;
  bool encrypted_ = false;
  // 1: DES (".uif"), 2: nibble permutations (".daa").
  std::int32_t protectionScheme_ = 0;
  std::int32_t imageSessions_ = 0;

  // Where the data of each offset format begins in its file.
  std::int64_t datBase_ = 0;
  std::int64_t bwiBase_ = 0;
  std::int64_t b5iPregap_ = 0;
  std::int64_t b6iPregap_ = 0;
  std::int64_t cdiBase_ = 0;
  // File offset at which ProbeFcd found the volume descriptor.
  std::int64_t fcdDescriptorOffset_ = 0;
  // The one of ProbeAshdisc's candidate offsets where the descriptor was found.
  std::int64_t ashdiscDescriptorOffset_ = 0;
  std::int64_t volumeBase_ = 0;

  // OpenDaa must get a successful Init from this before any chunk is inflated.
  ImageCodec rawCodec_{-15};
  ImageCodec zlibCodec_{15};
  // Besides the layout, this holds the read position: the held chunk, the start within it and the
  // bytes used so far.
  DaaImage daa_;
  // The packed chunk as read from the file; type 3 chunks are descrambled in place here before
  // inflating.
  std::vector<std::uint8_t> daaIn_;
  // Sized to a full chunk, but only the first heldLength bytes of it are valid. It has to stay in
  // step with the held fields of daa_.
  std::vector<std::uint8_t> daaOut_;
  UifImage uif_;
  // Derived from the password the caller gave; no copy of the password itself is kept.
  std::uint32_t daaEncryptionType_ = 0;
  // Kept after a password is accepted, so that seeks can check the key block without asking for it
  // again. A mismatch clears them.
  PermutationTables daaTables_;
  DesKey desKey_;
  // A compressed chunk failed to decode.
  bool damaged_ = false;

  // Raw bytes read in one run by the raw sector reader.
  std::vector<std::uint8_t> rawRun_;

  // An ".fcd" file does not store the first 32768 bytes of its volume: reads there get zeros.
  bool zeroFillPending_ = false;
  std::int64_t zeroFillCount_ = 0;
};
