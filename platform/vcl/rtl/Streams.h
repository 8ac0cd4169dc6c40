#pragma once
// Byte streams: TStream with its typed helpers, a file stream and a memory stream.

#include <cstdint>
#include <vector>

#include "platform/vcl/rtl/SysObject.h"

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

// TFileStream modes: one of the open modes, or fmCreate; share flags are accepted and unused.
constexpr WORD fmCreate = 0xFF00;
constexpr WORD fmOpenRead = 0x0000;
constexpr WORD fmOpenWrite = 0x0001;
constexpr WORD fmOpenReadWrite = 0x0002;
constexpr WORD fmShareCompat = 0x0000;
constexpr WORD fmShareExclusive = 0x0010;
constexpr WORD fmShareDenyWrite = 0x0020;
constexpr WORD fmShareDenyRead = 0x0030;
constexpr WORD fmShareDenyNone = 0x0040;

class TStream : public TObject {
 public:
  // Transfers up to Count bytes and says how many it moved.
  virtual int Read(void* Buffer, int Count) = 0;
  virtual int Write(const void* Buffer, int Count) = 0;
  virtual std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) = 0;

  // As Read and Write, but a short transfer raises EReadError / EWriteError.
  void ReadBuffer(void* Buffer, int Count);
  void WriteBuffer(const void* Buffer, int Count);
  // Copies Count bytes from Source's position; Count 0 copies all of Source from its start.
  std::int64_t CopyFrom(TStream* Source, std::int64_t Count);

  std::int64_t Position() { return Seek(0, soCurrent); }
  void SetPosition(std::int64_t Pos) { Seek(Pos, soBeginning); }
  virtual std::int64_t Size();
  virtual void SetSize(std::int64_t) {}
};

// What tells one file's content from another's, as GetFileInformationByHandle gives it: volume,
// file index, size and last write time. A file replaced, or rewritten, differs in one of them.
struct TFileIdentity {
  std::uint64_t Device = 0;
  std::uint64_t Index = 0;
  std::int64_t Size = -1;
  std::int64_t WriteTimeNs = 0;
  bool operator==(const TFileIdentity&) const = default;
};

// The identity of the file FileName names now, without opening it; Size -1 when there is none.
TFileIdentity FileIdentity(const String& FileName);

class TFileStream : public TStream {
 public:
  // Raises EFCreateError / EFOpenError naming the file and the system's reason.
  TFileStream(const String& FileName, WORD Mode);
  ~TFileStream() override;

  int Read(void* Buffer, int Count) override;
  int Write(const void* Buffer, int Count) override;
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
  std::int64_t Size() override;
  void SetSize(std::int64_t NewSize) override;
  const String& FileName() const { return fileName_; }
  // The open file's identity, however it is named now.
  TFileIdentity Identity() const;

 private:
  String fileName_;
  int fd_ = -1;
};

class TMemoryStream : public TStream {
 public:
  int Read(void* Buffer, int Count) override;
  int Write(const void* Buffer, int Count) override;
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
  std::int64_t Size() override { return static_cast<std::int64_t>(data_.size()); }
  void SetSize(std::int64_t NewSize) override;

  void* Memory() { return data_.data(); }
  void Clear();
  void LoadFromStream(TStream* Stream);
  void LoadFromFile(const String& FileName);
  void SaveToStream(TStream* Stream);
  // Written to a temporary file renamed over the old one: a failed save keeps the old file.
  void SaveToFile(const String& FileName);

 private:
  std::vector<BYTE> data_;
  std::int64_t position_ = 0;
};

// Replaces FileName with Size bytes through a temporary file in the same folder and a rename;
// raises EFCreateError or EWriteError and leaves the old file when that fails.
void WriteFileReplacing(const String& FileName, const void* Data, std::size_t Size);
