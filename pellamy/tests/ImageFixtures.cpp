/*
 * Builds small disc image files in memory, byte for byte the same on each run, together with the
 * type, geometry, stream and size a reader should report for them. A table maps each fixture name
 * to a function; MakeFixture runs one, and WriteFixture puts its files into a folder and returns
 * the path to open. The functions start from one shared ISO or UDF volume, wrap it in raw sectors,
 * headers, chunks or split parts, and keep the plain volume as the expected stream in most cases.
 * Data bytes are computed from their position, so a read from a wrong offset shows up as a
 * mismatch.
 */
#include "pellamy/tests/ImageFixtures.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>

#include <zlib.h>

namespace ImageFixtures {
namespace {

constexpr std::size_t kSector = 2048;
// The size of the shared volume in bytes, 512 * 2048 = 1048576. It has to agree with the length of
// Iso(), because some fixtures compute their expected size from this constant and take their
// stream from Iso().
constexpr std::uint64_t kVolumeSize = 512 * kSector;
// 150 sectors of 2048 bytes are 307200. Some formats are expected to report a size that is this
// much smaller, even where the file holds no such lead.
constexpr std::uint64_t kPregapPlain = 150 * kSector;

// Multiplies by a large odd constant, lets it wrap at 64 bits and keeps the top byte, so
// neighbouring positions get unrelated values: 0 gives 0x9E and 1 gives 0x3C. The + 1 keeps
// position 0 from always giving 0. The salt gives different regions different bytes at the same
// position.
std::uint8_t PositionByte(std::uint64_t position, std::uint8_t salt) {
  return static_cast<std::uint8_t>(((position + 1) * 0x9E3779B97F4A7C15ull) >> 56) ^ salt;
}

// Grows the buffer with zeros when the text would run past its end and otherwise overwrites in
// place. The length comes from the view, so text with zero bytes inside is copied whole.
void Put(Bytes& bytes, std::size_t offset, std::string_view text) {
  if (bytes.size() < offset + text.size()) bytes.resize(offset + text.size());
  std::memcpy(bytes.data() + offset, text.data(), text.size());
}

// ISO 9660 stores such numbers twice, little-endian and then big-endian: 512 becomes 00 02 00 00
// 00 00 02 00. Unlike Put this does not grow the buffer, so 8 bytes must already be there.
void PutBothEndian32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    bytes[offset + 7 - i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

// The 16 bit form of the same rule takes 4 bytes: 2048 (0x0800) becomes 00 08 08 00.
void PutBothEndian16(Bytes& bytes, std::size_t offset, std::uint16_t value) {
  bytes[offset] = bytes[offset + 3] = static_cast<std::uint8_t>(value);
  bytes[offset + 1] = bytes[offset + 2] = static_cast<std::uint8_t>(value >> 8);
}

// Writes an ISO 9660 directory record with a one byte name, where 0 means the directory itself and
// 1 its parent. The fields not set here, such as the date, rely on the buffer being zero.
void PutDirectoryRecord(Bytes& bytes, std::size_t offset, std::uint32_t extent, std::uint8_t name) {
  // The record length: 33 fixed bytes and one for the name. Volume places the second record 34
  // bytes behind the first because of this.
  bytes[offset] = 34;
  PutBothEndian32(bytes, offset + 2, extent);
  PutBothEndian32(bytes, offset + 10, kSector);
  bytes[offset + 25] = 2;  // a directory
  PutBothEndian16(bytes, offset + 28, 1);
  bytes[offset + 32] = 1;
  bytes[offset + 33] = name;
}

// Lays out sectors 0 to 15 as zeros, the descriptors from sector 16 and position bytes from sector
// 19 on. It needs at least 19 sectors, as the ISO branch writes directory records into sector 18
// without growing the buffer.
Bytes Volume(std::uint32_t sectors, bool udf) {
  Bytes volume(static_cast<std::size_t>(sectors) * kSector, 0);
  for (std::size_t i = 19 * kSector; i < volume.size(); ++i) volume[i] = PositionByte(i, 0);
  const std::size_t descriptor = 16 * kSector;
  if (udf) {
    // The literals are split because a hex escape would swallow the letters B, E and A as further
    // digits. The length 7 is given because the first byte is zero and would end a plain C string
    // at once.
    Put(volume, descriptor, std::string_view("\x00" "BEA01" "\x01", 7));
    Put(volume, descriptor + kSector, std::string_view("\x00" "NSR02" "\x01", 7));
    Put(volume, descriptor + 2 * kSector, std::string_view("\x00" "TEA01" "\x01", 7));
    return volume;
  }
  // Type 1 marks the primary volume descriptor; the 0xFF one in the next sector ends the
  // descriptor list.
  Put(volume, descriptor, std::string_view("\x01" "CD001" "\x01", 7));
  Put(volume, descriptor + 8, std::string(32, ' '));
  // The name is padded with spaces to its 32 byte field: 9 letters and 23 spaces.
  Put(volume, descriptor + 40, "ZORB_TEST" + std::string(23, ' '));
  PutBothEndian32(volume, descriptor + 80, sectors);
  PutBothEndian16(volume, descriptor + 120, 1);
  PutBothEndian16(volume, descriptor + 124, 1);
  PutBothEndian16(volume, descriptor + 128, kSector);
  // The root record inside the descriptor points to sector 18, where the same directory lists
  // itself and, as its own parent, itself again.
  PutDirectoryRecord(volume, descriptor + 156, 18, 0);
  volume[descriptor + 881] = 1;
  Put(volume, descriptor + kSector, std::string_view("\xFF" "CD001" "\x01", 7));
  PutDirectoryRecord(volume, 18 * kSector, 18, 0);
  PutDirectoryRecord(volume, 18 * kSector + 34, 18, 1);
  return volume;
}

// Holds for values below 100: 59 becomes 5 * 16 + 9 = 0x59.
std::uint8_t Bcd(std::uint32_t value) { return static_cast<std::uint8_t>((value / 10) * 16 + value % 10); }

// Writes the 16 bytes in front of a raw sector: sync, minute, second, frame and mode. The address
// counts frames from 00:00:00 and no 150 frame lead is added here. Address 166 gives minute 0,
// second 2 and frame 16, stored as 00 02 16.
void AppendHeader(Bytes& out, std::uint32_t address, std::uint8_t mode) {
  static constexpr std::uint8_t kSync[12] = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};
  out.insert(out.end(), std::begin(kSync), std::end(kSync));
  out.push_back(Bcd(address / 4500));
  out.push_back(Bcd(address / 75 % 60));
  out.push_back(Bcd(address % 75));
  out.push_back(mode);
}

// The four byte subheader is stored twice, as CD-ROM XA asks, so it takes 8 bytes. Just the
// submode byte varies between the layouts.
void AppendSubheader(Bytes& out, std::uint8_t submode) {
  for (int copy = 0; copy < 2; ++copy) out.insert(out.end(), {0, 0, submode, 0});
}

// The position is the current length of the buffer, so the bytes depend on what was appended
// before: the same call gives other values in another sector.
void AppendFiller(Bytes& out, std::size_t count, std::uint8_t salt) {
  for (std::size_t i = 0; i < count; ++i) out.push_back(PositionByte(out.size(), salt));
}

Bytes Zeros(std::size_t count) { return Bytes(count, 0); }

// A header of `size` bytes that starts with `text`.
Bytes Header(std::string_view text, std::size_t size) {
  Bytes header = Zeros(size);
  // The size is a minimum: a text longer than it makes the header grow, which would shift the data
  // joined behind it.
  Put(header, 0, text);
  return header;
}

template <class... Parts>
Bytes Join(const Parts&... parts) {
  Bytes joined;
  (joined.insert(joined.end(), parts.begin(), parts.end()), ...);
  return joined;
}

// Position bytes with a sync pattern at the very start and in no later sector by design. The mode
// byte at offset 15 is filler as well, so the sync alone does not make this a data track.
Bytes RawAudio(std::size_t sectors) {
  Bytes audio;
  AppendFiller(audio, sectors * 2352, 0x33);
  Put(audio, 0, std::string_view("\x00\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x00", 12));
  return audio;
}

// Built on first use and then shared by the builders. A builder that wants to change bytes takes a
// copy first, as the vcd one does.
const Bytes& Iso() {
  static const Bytes volume = IsoVolume();
  return volume;
}

const Bytes& Udf() {
  static const Bytes volume = UdfVolume();
  return volume;
}

// The size is passed apart from the stream because the two differ for several fixtures. The open
// name is copied into the fixture before it is moved into the file entry; the other way round it
// would be empty.
Fixture Image(std::string name, std::string openName, std::int32_t type, SectorGeometry geometry,
              Bytes file, Bytes stream, std::uint64_t size) {
  Fixture fixture;
  fixture.name = std::move(name);
  fixture.openName = openName;
  fixture.files.push_back({std::move(openName), std::move(file)});
  fixture.imageType = type;
  fixture.geometry = geometry;
  fixture.stream = std::move(stream);
  fixture.size = size;
  return fixture;
}

// The password of the protected fixtures: its first byte makes the permutation tables reorder.
constexpr const char* kPassword = "Zorb secret";

// Records the password and encrypts nothing. The builder must already have made the file with the
// same kPassword.
Fixture Protected(Fixture image) {
  image.password = kPassword;
  return image;
}

// The same image read through a key file beside it.
Fixture Keyed(Fixture image, std::string keyName, Bytes key) {
  // The image stays the first file and the key file comes after it; then the name to open switches
  // from the image to the key. The name is copied here because the next line moves it.
  image.files.push_back({keyName, std::move(key)});
  image.openName = std::move(keyName);
  return image;
}

// An image that streams the 1 MiB volume and reports its size.
Fixture VolumeImage(std::string name, std::string openName, std::int32_t type,
                    SectorGeometry geometry, Bytes file) {
  return Image(std::move(name), std::move(openName), type, geometry, std::move(file), Iso(),
               Iso().size());
}

Fixture RawImage(std::string name, std::string openName, std::int32_t type, Layout layout,
                 SectorGeometry geometry) {
  return VolumeImage(std::move(name), std::move(openName), type, geometry, EncodeSectors(Iso(), layout));
}

// The bytes of `image` from `from` to `to`.
Bytes Cut(const Bytes& image, std::size_t from, std::size_t to) {
  // The end is clamped to the image but the start is not, so the start must not lie behind the end
  // of the image. UifVolumeBlocks depends on the clamp for a short last block.
  return Bytes(image.begin() + from, image.begin() + std::min(to, image.size()));
}

// The first offset at or after `offset` whose byte is not zero, so a later part's data start is
// where its data really begins.
std::size_t NonZeroFrom(const Bytes& bytes, std::size_t offset) {
  while (offset < bytes.size() && bytes[offset] == 0) ++offset;
  return offset;
}

// A split set of `image` cut at `cuts`, one file per suffix, each later part behind `padding` zeros.
Fixture SplitSet(std::string name, std::int32_t type, SectorGeometry geometry, const Bytes& image,
                 std::vector<std::size_t> cuts, std::vector<std::string> names, std::size_t padding = 0) {
  Fixture fixture;
  fixture.name = std::move(name);
  fixture.openName = names.front();
  fixture.imageType = type;
  fixture.geometry = geometry;
  fixture.stream = Iso();
  fixture.size = Iso().size();
  // With 0 in front and the image size at the end, each neighbouring pair bounds one part: cuts of
  // 300000 and 700001 give 0 to 300000, 300000 to 700001 and 700001 to 1048576. The cuts must
  // ascend, and there must be one more name than cuts.
  cuts.insert(cuts.begin(), 0);
  cuts.push_back(image.size());
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i)
    fixture.files.push_back({names[i], Join(i == 0 ? Bytes() : Zeros(padding), Cut(image, cuts[i], cuts[i + 1]))});
  return fixture;
}

// Writes the low bytes of the value, lowest first, into space that must already exist. Higher
// bytes that do not fit into the given size are dropped.
void PutLe(Bytes& bytes, std::size_t offset, std::uint64_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

Bytes RawDeflate(const std::uint8_t* data, std::size_t size) {
  z_stream stream{};
  // Negative window bits make zlib write a bare deflate stream with no header and no checksum,
  // unlike ZlibCompress. The bound on the next line depends on these settings, so it has to come
  // after this call.
  deflateInit2(&stream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  Bytes out(deflateBound(&stream, static_cast<uLong>(size)));
  stream.next_in = const_cast<Bytef*>(data);
  stream.avail_in = static_cast<uInt>(size);
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  // The buffer has the size of the bound, so one call with Z_FINISH can write the whole stream
  // without a loop.
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// The map is built once, but its functions build a fixture just when called. Each name is written
// twice, as the key and inside the fixture, and both should stay equal. The map sorts by key,
// which gives FixtureNames a stable order.
const std::map<std::string, std::function<Fixture()>>& Builders() {
  static const std::map<std::string, std::function<Fixture()>> builders = {
      {"iso", [] { return VolumeImage("iso", "image.iso", 11, kPlainGeometry, Iso()); }},
      {"iso-udf", [] { return Image("iso-udf", "image.iso", 11, kPlainGeometry, Udf(), Udf(), Udf().size()); }},
      {"iso-upper", [] { return VolumeImage("iso-upper", "image.ISO", 11, kPlainGeometry, Iso()); }},
      {"vdi", [] { return VolumeImage("vdi", "image.vdi", 11, kPlainGeometry, Iso()); }},
      {"vcd", [] {
         Bytes file = Iso();
         // Offset 0 lies in the 16 unused sectors in front of the descriptors, so the volume stays
         // readable. The expected stream is this changed copy and not Iso().
         Put(file, 0, "FarStone");
         return Image("vcd", "image.vcd", 11, kPlainGeometry, file, file, file.size());
       }},
      {"nrg-iso", [] { return Image("nrg-iso", "image.nrg", 1, kPlainGeometry, Iso(), Iso(), kVolumeSize - 307200); }},
      {"nrg", [] { return VolumeImage("nrg", "image.nrg", 1, kUnsetGeometry, Join(Zeros(307200), Iso())); }},
      {"nrg-udf", [] {
         return Image("nrg-udf", "image.nrg", 1, kUnsetGeometry, Join(Zeros(307200), Udf()), Udf(), Udf().size());
       }},
      {"bin-plain", [] { return VolumeImage("bin-plain", "image.bin", 2, kPlainGeometry, Iso()); }},
      {"bin-mode1", [] { return RawImage("bin-mode1", "image.bin", 2, Layout::Mode1Raw, kMode1RawGeometry); }},
      {"bin-mode2", [] {
         return RawImage("bin-mode2", "image.bin", 2, Layout::Mode2Form1Raw, kMode2Form1RawGeometry);
       }},
      {"cue", [] {
         return Keyed(RawImage("cue", "image.bin", 2, Layout::Mode1Raw, kMode1RawGeometry), "image.cue",
                      Header("FILE \"image.bin\" BINARY\r\n  TRACK 01 MODE1/2352\r\n", 48));
       }},
      {"icd", [] {
         return Keyed(VolumeImage("icd", "image.bin", 2, kPlainGeometry, Iso()), "image.icd",
                      Header("<DiscLayout><SessionCount>1</SessionCount></DiscLayout>", 55));
       }},
      {"img-mode1", [] { return RawImage("img-mode1", "image.img", 7, Layout::Mode1Raw, kMode1RawGeometry); }},
      {"img-mode2", [] {
         return RawImage("img-mode2", "image.img", 7, Layout::Mode2Form1Raw, kMode2Form1RawGeometry);
       }},
      {"ccd", [] {
         return Keyed(RawImage("ccd", "image.img", 7, Layout::Mode1Raw, kMode1RawGeometry), "image.ccd",
                      Header("[CloneCD]\r\nVersion=3\r\n", 22));
       }},
      {"sub", [] {
         return Keyed(RawImage("sub", "image.img", 7, Layout::Mode1Raw, kMode1RawGeometry), "image.sub",
                      Bytes(96, 0xFF));
       }},
      {"mdf-plain", [] { return VolumeImage("mdf-plain", "image.mdf", 3, kPlainGeometry, Iso()); }},
      {"mdf-mode1", [] { return RawImage("mdf-mode1", "image.mdf", 3, Layout::Mode1Raw, kMode1RawGeometry); }},
      {"mdf-mode2", [] {
         return RawImage("mdf-mode2", "image.mdf", 3, Layout::Mode2Form1Raw, kMode2Form1RawGeometry);
       }},
      {"mdf-subchannel", [] {
         return RawImage("mdf-subchannel", "image.mdf", 3, Layout::Mode1SubchannelMdf, kMode1SubchannelGeometry);
       }},
      {"mdf-audio", [] {
         // The whole file is the expected stream, 300 * 2352 = 705600 bytes, since audio sectors
         // have no user data to cut out.
         const Bytes audio = RawAudio(300);
         return Image("mdf-audio", "image.mdf", 3, kRawAudioGeometry, audio, audio, audio.size());
       }},
      {"mds", [] {
         return Keyed(RawImage("mds", "image.mdf", 3, Layout::Mode1Raw, kMode1RawGeometry), "image.mds",
                      Header("MEDIA DESCRIPTOR\x01\x05", 88));
       }},
      {"xmf", [] { return RawImage("xmf", "image.xmf", 3, Layout::Mode1Raw, kMode1RawGeometry); }},
      {"xmd", [] {
         return Keyed(RawImage("xmd", "image.xmf", 3, Layout::Mode1Raw, kMode1RawGeometry), "image.xmd",
                      Header("MEDIA DESCRIPTOR\x01\x05", 88));
       }},
      {"pdi-mode1", [] {
         return VolumeImage("pdi-mode1", "image.pdi", 4, kMode1RawGeometry,
                            Join(Header("TTAFMPVOBCDIMG\x01", 304), EncodeSectors(Iso(), Layout::Mode1Raw)));
       }},
      {"pdi-2336", [] {
         return VolumeImage("pdi-2336", "image.pdi", 4, kMode2Geometry2336,
                            Join(Header("TTAFMPVOBCDIMG\x01", 304), EncodeSectors(Iso(), Layout::Mode2Raw2336)));
       }},
      {"pdi-plain", [] {
         return VolumeImage("pdi-plain", "image.pdi", 4, kPlainGeometry, Join(Header("TTAFMPVOBCDIMG\x01", 304), Iso()));
       }},
      {"pdi-nomark", [] {
         // The header has a text other than the mark but keeps its length of 304, and the type is
         // still 4: the volume behind the header decides.
         return VolumeImage("pdi-nomark", "image.pdi", 4, kPlainGeometry, Join(Header("not a mark", 304), Iso()));
       }},
      {"b5i-plain", [] {
         // The stream is the full 1048576 bytes while the expected size is 1048576 - 307200 =
         // 741376.
         return Image("b5i-plain", "image.b5i", 5, kPlainGeometry, Iso(), Iso(), kVolumeSize - kPregapPlain);
       }},
      {"b5i-mode1", [] {
         // 150 raw sectors lie in front of the volume, so its first sector starts at 150 * 2352 =
         // 352800. The expected stream leaves them out.
         return VolumeImage("b5i-mode1", "image.b5i", 5, kMode1RawGeometry,
                            Join(Pregap(Layout::Mode1Raw), EncodeSectors(Iso(), Layout::Mode1Raw)));
       }},
      {"b5i-subchannel", [] {
         return VolumeImage("b5i-subchannel", "image.b5i", 5, kMode1SubchannelGeometry,
                            Join(Pregap(Layout::Mode1SubchannelFF), EncodeSectors(Iso(), Layout::Mode1SubchannelFF)));
       }},
      {"b5t", [] {
         return Keyed(VolumeImage("b5t", "image.B5I", 5, kMode1RawGeometry,
                                  Join(Pregap(Layout::Mode1Raw), EncodeSectors(Iso(), Layout::Mode1Raw))),
                      "image.b5t", Header("BWT5 STREAM SIGN", 64));
       }},
      {"b5t-lower-companion", [] {
         return Keyed(VolumeImage("b5t-lower-companion", "image.b5i", 5, kMode1RawGeometry,
                                  Join(Pregap(Layout::Mode1Raw), EncodeSectors(Iso(), Layout::Mode1Raw))),
                      "image.b5t", Header("BWT5 STREAM SIGN", 64));
       }},
      {"b6i-plain", [] {
         return Image("b6i-plain", "image.b6i", 6, kPlainGeometry, Iso(), Iso(), kVolumeSize - kPregapPlain);
       }},
      {"b6i-zeros", [] {
         // One zero sector in front moves the volume descriptor from 32768 to 34816. The stream
         // keeps that sector, and the expected size is 1050624 - 307200 = 743424.
         const Bytes file = Join(Zeros(kSector), Iso());
         return Image("b6i-zeros", "image.b6i", 6, kPlainGeometry, file, file, file.size() - kPregapPlain);
       }},
      {"b6i-subchannel", [] {
         return VolumeImage("b6i-subchannel", "image.b6i", 6, kMode1SubchannelGeometry,
                            Join(Pregap(Layout::Mode1SubchannelMdf), EncodeSectors(Iso(), Layout::Mode1SubchannelFF)));
       }},
      {"b6t", [] {
         return Keyed(VolumeImage("b6t", "image.B6I", 6, kMode1SubchannelGeometry,
                                  Join(Pregap(Layout::Mode1SubchannelFF), EncodeSectors(Iso(), Layout::Mode1SubchannelFF))),
                      "image.b6t", Header("BWT5 STREAM SIGN", 64));
       }},
      {"c2d", [] {
         return VolumeImage("c2d", "image.c2d", 23, kUnsetGeometry,
                            Join(Header("Adaptec CeQuadrat VirtualCD File", 131072), Iso()));
       }},
      {"ncd", [] { return VolumeImage("ncd", "image.ncd", 22, kUnsetGeometry, Join(Zeros(93774), Iso())); }},
      {"dat-iso", [] { return VolumeImage("dat-iso", "image.dat", 21, kPlainGeometry, Iso()); }},
      {"dat", [] { return VolumeImage("dat", "image.dat", 21, kUnsetGeometry, Join(Zeros(307200), Iso())); }},
      {"bwi-iso", [] { return VolumeImage("bwi-iso", "image.bwi", 20, kPlainGeometry, Iso()); }},
      {"bwi", [] { return RawImage("bwi", "image.bwi", 20, Layout::Mode1Raw, kMode1RawGeometry); }},
      {"bwi-pregap", [] {
         return VolumeImage("bwi-pregap", "image.bwi", 20, kMode1RawGeometry,
                            Join(Pregap(Layout::Mode1Raw), EncodeSectors(Iso(), Layout::Mode1Raw)));
       }},
      {"bwt", [] {
         return Keyed(RawImage("bwt", "image.bwi", 20, Layout::Mode1Raw, kMode1RawGeometry), "image.bwt",
                      Header("BLINDWRITE TOC FILE", 64));
       }},
      {"fcd", [] {
         // The mark sits at 140 and the file leaves out the first 32768 bytes of the volume, so
         // the descriptor follows right after this header at 512. The expected stream is still the
         // full volume, whose first 16 sectors are zero.
         Bytes header = Zeros(512);
         Put(header, 140, "FCD");
         return VolumeImage("fcd", "image.fcd", 19, kUnsetGeometry,
                            Join(header, Bytes(Iso().begin() + 32768, Iso().end())));
       }},
      {"ashdisc-33000", [] {
         // 232 + 32768 = 33000 is where the volume descriptor lands, hence the name. The next two
         // fixtures subtract 32768 from the wanted offset for the same reason.
         return VolumeImage("ashdisc-33000", "image.ashdisc", 18, kUnsetGeometry, Join(Header("ashdisc", 232), Iso()));
       }},
      {"ashdisc-340200", [] {
         return VolumeImage("ashdisc-340200", "image.ashdisc", 18, kUnsetGeometry,
                            Join(Header("ashdisc", 340200 - 32768), Iso()));
       }},
      {"ashdisc-340340", [] {
         return VolumeImage("ashdisc-340340", "image.ashdisc", 18, kUnsetGeometry,
                            Join(Header("ashdisc", 340340 - 32768), Iso()));
       }},
      {"vaporcd", [] {
         return VolumeImage("vaporcd", "image.VaporCD", 13, kUnsetGeometry, Join(Header("VaporCD", 65536), Iso()));
       }},
      {"c00", [] { return VolumeImage("c00", "image.C00", 17, kPlainGeometry, Iso()); }},
      {"p2i", [] {
         return Keyed(VolumeImage("p2i", "image.C00", 17, kPlainGeometry, Iso()), "image.p2i",
                      Header("MakeProductionType=1\r\n", 22));
       }},
      {"rif", [] {
         return Keyed(VolumeImage("rif", "image.C00", 17, kPlainGeometry, Iso()), "image.rif",
                      Header("Total Sectors: 512\r\n", 20));
       }},
      {"rif-cyberlink", [] {
         return Keyed(VolumeImage("rif-cyberlink", "image.C00", 17, kPlainGeometry, Iso()), "image.rif",
                      Header("CYBERLINK-IMAGE-FILE-FORMAT", 64));
       }},
      {"di01a", [] { return VolumeImage("di01a", "image.di01a", 15, kPlainGeometry, Iso()); }},
      {"di", [] {
         return Keyed(VolumeImage("di", "image.di01a", 15, kPlainGeometry, Iso()), "image.di",
                      Bytes(64, '*'));
       }},
      {"ibq", [] { return VolumeImage("ibq", "image.ibq", 14, kPlainGeometry, Iso()); }},
      {"ibp", [] {
         return Keyed(VolumeImage("ibp", "image.ibq", 14, kPlainGeometry, Iso()), "image.ibp",
                      Header("IBP file", 32));
       }},
      {"000-iso", [] { return VolumeImage("000-iso", "image.000", 7, kPlainGeometry, Iso()); }},
      {"000-raw", [] { return RawImage("000-raw", "image.000", 7, Layout::Mode1Raw, kMode1RawGeometry); }},
      {"000-search", [] {
         // With 4096 zeros in front the descriptor lies at 36864 and not at its usual 32768, and
         // the expected type is 16 instead of the 7 of the other .000 fixtures.
         return VolumeImage("000-search", "image.000", 16, kUnsetGeometry, Join(Zeros(4096), Iso()));
       }},
      {"dvd", [] {
         return Keyed(RawImage("dvd", "image.000", 7, Layout::Mode1Raw, kMode1RawGeometry), "image.dvd",
                      Header("key", 16));
       }},
      {"vc4", [] {
         return Keyed(VolumeImage("vc4", "image.000", 16, kUnsetGeometry, Join(Zeros(4096), Iso())), "image.vc4",
                      Header("key", 16));
       }},
      {"cdi-iso", [] {
         return Image("cdi-iso", "image.cdi", 9, kPlainGeometry, Iso(), Iso(), kVolumeSize - kPregapPlain);
       }},
      {"cdi-1164", [] {
         // The expected size is the file length less 307200, 1164 + 1048576 - 307200 = 742540,
         // although the stream is the whole volume.
         return Image("cdi-1164", "image.cdi", 9, kPlainGeometry, Join(Zeros(1164), Iso()), Iso(),
                      1164 + kVolumeSize - kPregapPlain);
       }},
      {"cdi-307200", [] {
         return VolumeImage("cdi-307200", "image.cdi", 9, kPlainGeometry, Join(Zeros(307200), Iso()));
       }},
      {"cdi-2336", [] {
         // 150 sectors of 2336 bytes are 350400. The pattern at 339968, which is 307200 + 32768,
         // is the same 8 bytes as a subheader with submode 0x20.
         Bytes pregap = Zeros(350400);
         Put(pregap, 339968, std::string_view("\x00\x00\x20\x00\x00\x00\x20\x00", 8));
         const Bytes sectors = EncodeSectors(Iso(), Layout::CdiRaw2336);
         // The expected size counts raw sectors, 512 * 2336 = 1196032, while the stream holds just
         // the 2048 user bytes of each.
         return Image("cdi-2336", "image.cdi", 9, kMode2Geometry2336, Join(pregap, sectors), Iso(), sectors.size());
       }},
      {"set-c00", [] {
         // Both cuts fall inside a sector, so reading that sector has to join bytes from two
         // files.
         return SplitSet("set-c00", 17, kPlainGeometry, Iso(), {300000, 700001},
                         {"image.C00", "image.C01", "image.C02"});
       }},
      {"set-ibq", [] {
         return SplitSet("set-ibq", 14, kPlainGeometry, Iso(), {500000}, {"image.ibq", "image.ibq01"});
       }},
      {"set-di", [] {
         return SplitSet("set-di", 15, kPlainGeometry, Iso(), {123457}, {"image.di01a", "image.di01b"});
       }},
      {"set-000-search", [] {
         const Bytes image = Join(Zeros(4096), Iso());
         // The cuts count from the start of the joined image, 4096 zeros included. Each is moved
         // on to a byte that is not zero, so the 264 zeros in front of a later part end exactly
         // where its data begins.
         Fixture set = SplitSet("set-000-search", 16, kUnsetGeometry, image,
                                {NonZeroFrom(image, 400000), NonZeroFrom(image, 800000)},
                                {"image.000", "image.001", "image.002"}, 264);
         return set;
       }},
      {"set-pdi", [] {
         // The cut is 1000 bytes into raw sector 200: 304 + 470400 + 1000 = 471704.
         return SplitSet("set-pdi", 4, kMode1RawGeometry,
                         Join(Header("TTAFMPVOBCDIMG\x01", 304), EncodeSectors(Iso(), Layout::Mode1Raw)),
                         {304 + 200 * 2352 + 1000}, {"image.pdi", "image.pdi01"});
       }},
      {"set-pdi-plain", [] {
         return SplitSet("set-pdi-plain", 4, kPlainGeometry, Join(Header("TTAFMPVOBCDIMG\x01", 304), Iso()),
                         {304 + 100 * 2048 + 7}, {"image.pdi", "image.pdi01"});
       }},
      {"set-b5i", [] {
         // The cut is 10 bytes into the raw sector that holds volume sector 300, so the sync
         // pattern itself is split between the two files.
         return SplitSet("set-b5i", 5, kMode1RawGeometry,
                         Join(Pregap(Layout::Mode1Raw), EncodeSectors(Iso(), Layout::Mode1Raw)),
                         {(150 + 300) * 2352 + 10}, {"image.B5I", "image.B00"});
       }},
      {"set-000-raw", [] {
         // The first cut lies in the user data of sector 100, the second 5 bytes into the sync of
         // sector 300.
         return SplitSet("set-000-raw", 7, kMode1RawGeometry, EncodeSectors(Iso(), Layout::Mode1Raw),
                         {2352 * 100 + 2000, 2352 * 300 + 5}, {"image.000", "image.001", "image.002"});
       }},
      {"daa", [] { return Image("daa", "image.daa", 8, kUnsetGeometry, DaaFile(Iso()), Iso(), kVolumeSize); }},
      {"daa-4096", [] {
         return Image("daa-4096", "image.daa", 8, kUnsetGeometry, DaaFile(Iso(), 4096), Iso(), kVolumeSize);
       }},
      {"daa-131072", [] {
         return Image("daa-131072", "image.daa", 8, kUnsetGeometry, DaaFile(Iso(), 131072), Iso(), kVolumeSize);
       }},
      {"uif", [] { return Image("uif", "image.uif", 10, kUnsetGeometry, UifVolumeFile(Iso()), Iso(), kVolumeSize); }},
      {"daa-protected", [] {
         // The same kPassword encrypts the file here and is recorded by Protected, which keeps the
         // two from drifting apart.
         return Protected(Image("daa-protected", "image.daa", 8, kUnsetGeometry,
                                ProtectedDaaFile(Iso(), kPassword, 3), Iso(), kVolumeSize));
       }},
      {"daa-type1", [] {
         return Protected(Image("daa-type1", "image.daa", 8, kUnsetGeometry, ProtectedDaaFile(Iso(), kPassword, 1),
                                Iso(), kVolumeSize));
       }},
      {"uif-protected", [] {
         return Protected(Image("uif-protected", "image.uif", 10, kUnsetGeometry,
                                ProtectedUifFile(UifVolumeBlocks(Iso()), kPassword), Iso(), kVolumeSize));
       }},
      {"unknown", [] {
         Bytes file;
         // 10000 bytes end before offset 32768, so no volume descriptor can be found. The expected
         // size is 0 although the stream is the whole file.
         AppendFiller(file, 10000, 0x77);
         return Image("unknown", "image.xyz", 0, kUnsetGeometry, file, file, 0);
       }},
  };
  return builders;
}

}  // namespace

Bytes IsoVolume(std::uint32_t sectors) { return Volume(sectors, false); }
Bytes UdfVolume(std::uint32_t sectors) { return Volume(sectors, true); }

// Wraps each 2048 bytes of user data into one sector of the layout. The parts add up to 16 + 2048
// + 288 = 2352 for mode 1, 16 + 8 + 2048 + 280 = 2352 for mode 2, 2336 without the 16 byte header,
// and 2448 with a subchannel. Plain data passes through unchanged, but in the other layouts a last
// partial sector is dropped.
Bytes EncodeSectors(const Bytes& userData, Layout layout, std::uint32_t firstAddress) {
  if (layout == Layout::Plain) return userData;
  Bytes out;
  const std::size_t sectors = userData.size() / kSector;
  out.reserve(sectors * 2448);
  for (std::size_t i = 0; i < sectors; ++i) {
    const auto address = static_cast<std::uint32_t>(firstAddress + i);
    switch (layout) {
      case Layout::Mode2Form1Raw:
        AppendHeader(out, address, 2);
        AppendSubheader(out, 0x08);
        break;
      case Layout::Mode2Raw2336: AppendSubheader(out, 0x08); break;
      case Layout::CdiRaw2336: AppendSubheader(out, 0x20); break;
      // The three mode 1 layouts share this header and differ just in the subchannel added at the
      // end of the sector.
      default: AppendHeader(out, address, 1);
    }
    out.insert(out.end(), userData.begin() + i * kSector, userData.begin() + (i + 1) * kSector);
    const bool mode1 = layout == Layout::Mode1Raw || layout == Layout::Mode1SubchannelFF ||
                       layout == Layout::Mode1SubchannelMdf;
    AppendFiller(out, mode1 ? 288 : 280, 0xA5);
    if (layout == Layout::Mode1SubchannelFF) out.insert(out.end(), 96, 0xFF);
    if (layout == Layout::Mode1SubchannelMdf) {
      // 12 fixed bytes and 84 of filler make up the same 96 bytes as the 0xFF subchannel.
      out.insert(out.end(), {0x80, 0xC0, 0x80, 0x80, 0x80, 0x80, 0x80, 0xC0, 0x80, 0x80, 0x80, 0x80});
      AppendFiller(out, 84, 0x3C);
    }
  }
  return out;
}

// An empty encryption block leaves the table right behind the 76 byte header, and an empty
// function means that the chunks stay as compressed.
Bytes DaaFile(const Bytes& volume, std::uint32_t chunkSize) { return DaaFile(volume, chunkSize, {}, {}); }

// Writes header, encryption block, chunk table and chunks in that order. The chunk count is
// rounded up: 1048576 bytes make 256 chunks of 4096 or 8 of 131072. The chunk size must not be
// zero.
Bytes DaaFile(const Bytes& volume, std::uint32_t chunkSize, const Bytes& encryption,
              const std::function<void(Bytes&)>& scramble) {
  const std::size_t chunks = (volume.size() + chunkSize - 1) / chunkSize;
  Bytes table, data;
  for (std::size_t i = 0; i < chunks; ++i) {
    // The last chunk takes what is left of the volume when that is less than a full chunk.
    const std::size_t size = std::min<std::size_t>(chunkSize, volume.size() - i * chunkSize);
    Bytes chunk = RawDeflate(volume.data() + i * chunkSize, size);
    // Has to run before the length is taken, so that the table describes the bytes that are really
    // stored.
    if (scramble) scramble(chunk);
    const std::size_t length = chunk.size();
    // The three length bytes go high, low, middle: 0x012345 is stored as 01 45 23. A length that
    // needs more than 24 bits would be cut.
    table.insert(table.end(), {static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length),
                               static_cast<std::uint8_t>(length >> 8)});
    data.insert(data.end(), chunk.begin(), chunk.end());
  }
  const std::size_t tableOffset = 76 + encryption.size();
  Bytes header = Header("DAA", 76);
  PutLe(header, 16, tableOffset, 4);
  PutLe(header, 20, 256, 4);
  PutLe(header, 24, tableOffset + table.size(), 4);
  PutLe(header, 28, 1, 4);
  PutLe(header, 36, chunkSize, 4);
  PutLe(header, 40, volume.size(), 8);
  PutLe(header, 48, tableOffset + table.size() + data.size(), 8);
  // The checksum covers the first 72 bytes, so it has to be written after the other fields; a
  // change to any of them later would make it wrong.
  PutLe(header, 72, crc32(0, header.data(), 72), 4);
  return Join(header, encryption, table, data);
}

Bytes ZlibCompress(const Bytes& data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  Bytes out(size);
  compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), 6);
  // The call above replaced the bound in size with the real length, and this drops the unused
  // tail.
  out.resize(size);
  return out;
}

// Writes the block data, the compressed block list and a 64 byte trailer; with encryption, a
// protected copy of the trailer goes in front of the list. The plain trailer stays last in both
// forms.
Bytes UifFile(const std::vector<UifBlockSpec>& blocks, std::uint16_t kind,
              const std::function<void(Bytes&)>& encrypt) {
  Bytes file, list;
  std::uint32_t sectors = 0;
  for (const UifBlockSpec& block : blocks) {
    Bytes entry(24, 0);
    // A block without stored bytes gets offset 0. The others get the current end of the data, so
    // this must be read before the block is appended.
    PutLe(entry, 0, block.stored.empty() ? 0 : file.size(), 8);
    // This is the length before encryption, while the offset of the next block follows from the
    // bytes really written.
    PutLe(entry, 8, block.stored.size(), 4);
    PutLe(entry, 16, block.sectors, 4);
    PutLe(entry, 20, block.type, 4);
    list.insert(list.end(), entry.begin(), entry.end());
    Bytes stored = block.stored;
    if (encrypt) encrypt(stored);
    file.insert(file.end(), stored.begin(), stored.end());
    sectors += block.sectors;
  }
  Bytes packed = ZlibCompress(list);
  // The list is compressed first and encrypted after, so a reader has to undo the two in the
  // opposite order.
  if (encrypt) encrypt(packed);
  Bytes header = Header("blhr", 16);
  // The length counts what follows this field: the other 8 bytes of the 16 byte header and the
  // packed list.
  PutLe(header, 4, packed.size() + 8, 4);
  PutLe(header, 12, blocks.size(), 4);
  Bytes trailer = Header("bbis", 64);
  PutLe(trailer, 10, kind, 2);
  PutLe(trailer, 16, sectors, 4);
  PutLe(trailer, 20, kSector, 4);
  // Without encryption this is exactly where the list header starts, as the list follows the block
  // data directly.
  PutLe(trailer, 28, file.size(), 8);
  if (!encrypt) return Join(file, header, packed, trailer);
  // The list lies 72 bytes behind the offset the trailer gives, after the encrypted trailer copy.
  Bytes copy = trailer;
  // Encrypts a copy made after the trailer fields were filled in, so both hold the same values.
  encrypt(copy);
  Bytes protection = Header("bsdr", 8);
  PutLe(protection, 4, 64, 4);
  return Join(file, protection, copy, header, packed, trailer);
}

Bytes UifVolumeFile(const Bytes& volume) { return UifFile(UifVolumeBlocks(volume)); }

// Splits the volume into blocks of 16 sectors, 32768 bytes, and uses all three block types. In the
// shared ISO volume block 0 is all zeros and stores nothing, block 1 is stored as it is, blocks 2
// and 3 are compressed and block 4 is stored again. The zero test comes first, so it wins over the
// position rule.
std::vector<UifBlockSpec> UifVolumeBlocks(const Bytes& volume) {
  constexpr std::size_t kBlock = 16 * kSector;
  std::vector<UifBlockSpec> blocks;
  for (std::size_t i = 0; i * kBlock < volume.size(); ++i) {
    const Bytes data = Cut(volume, i * kBlock, (i + 1) * kBlock);
    const auto sectors = static_cast<std::uint32_t>(data.size() / kSector);
    if (std::all_of(data.begin(), data.end(), [](auto b) { return b == 0; }))
      blocks.push_back({3, sectors, {}});
    else if (i % 3 == 1)
      blocks.push_back({1, sectors, data});
    else
      blocks.push_back({5, sectors, ZlibCompress(data)});
  }
  return blocks;
}

// Encodes 150 zero sectors with addresses 0 to 149, which end at 00:01:74. The length follows the
// layout: 352800 bytes for raw mode 1 and 367200 with a subchannel.
Bytes Pregap(Layout layout) { return EncodeSectors(Zeros(150 * kSector), layout, 0); }

std::vector<std::string> FixtureNames() {
  std::vector<std::string> names;
  for (const auto& [name, builder] : Builders()) names.push_back(name);
  return names;
}

// Builds a new fixture on each call, so the caller may change it freely. An unknown name throws
// instead of giving an empty fixture.
Fixture MakeFixture(const std::string& name) {
  const auto found = Builders().find(name);
  if (found == Builders().end()) throw std::invalid_argument("no fixture " + name);
  return found->second();
}

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open is caught here too, because writing to a stream that did not open leaves it in
  // the failed state.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Creates the folder if needed and overwrites files of the same name. The returned path is the
// file to open, which for keyed fixtures is the key file and not the image.
std::filesystem::path WriteFixture(const std::filesystem::path& folder, const Fixture& fixture) {
  std::filesystem::create_directories(folder);
  for (const FixtureFile& file : fixture.files) WriteBytes(folder / file.name, file.bytes);
  return folder / fixture.openName;
}

}  // namespace ImageFixtures
