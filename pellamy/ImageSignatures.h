#pragma once
// The byte patterns that identify image layouts and the volume descriptors inside them.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

using ByteView = std::span<const std::uint8_t>;

// ISO 9660 primary volume descriptor header: type 1, "CD001", version 1, one zero byte.
inline constexpr std::string_view kIsoDescriptorHeader{"\x01" "CD001" "\x01\x00", 8};
// ECMA-167 beginning-of-extended-area descriptor, which opens a UDF volume.
inline constexpr std::string_view kUdfDescriptorHeader{"\x00" "BEA01" "\x01\x00", 8};
inline constexpr std::string_view kSyncPattern{"\x00\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x00", 12};
// Sync and the header of sector 0 at 00:02:00 in mode 1, plain and scrambled.
inline constexpr std::string_view kMode1FirstSector{
    "\x00\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x00\x00\x02\x00\x01", 16};
inline constexpr std::string_view kScrambledMode1FirstSector{
    "\x00\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x00\x01\x82\x00\x61", 16};
inline constexpr std::string_view kMode2Form1Subheader{"\x00\x00\x08\x00\x00\x00\x08\x00", 8};
inline constexpr std::string_view kCdiSubheader{"\x00\x00\x20\x00\x00\x00\x20\x00", 8};
inline constexpr std::string_view kMdfSubchannelStart{"\x80\xC0\x80\x80\x80\x80\x80\xC0\x80\x80\x80\x80", 12};
inline constexpr std::string_view kPdiHeaderMark{"TTAFMPVOBCDIMG\x01\x00", 16};

// True when `bytes` holds at least the pattern and begins with it.
bool StartsWith(ByteView bytes, std::string_view pattern);
// True when `bytes` holds at least `count` bytes and each of the first `count` equals `value`.
bool StartsWithRepeated(ByteView bytes, std::size_t count, std::uint8_t value);
// Either descriptor header, the ISO form compared first.
bool IsVolumeDescriptorHeader(ByteView bytes);
