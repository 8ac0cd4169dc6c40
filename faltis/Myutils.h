#pragma once
// Free helpers of the cover program: pixel arrays (VT_UI1 arrays of the bounds (4, width, height),
// blue, green, red and the fourth byte per pixel, stored rows bottom-up), Base64 and small text
// helpers.
//
// The pixel functions live in this namespace because the program also links the skin engine's
// CreateImageArray of the same name.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "faltis/Base64Vectors.h"
#include "platform/com/SafeArray.h"
#include "platform/win/WinTypes.h"

class TBitmap;

namespace Myutils {

// Width and height of a pixel array; 0 for none or for an array of another shape.
int ImageWidth(const SAFEARRAY* Image);
int ImageHeight(const SAFEARRAY* Image);
// The first pixel of stored row 0 as 32-bit values 0xAARRGGBB; null when the array has no pixels.
std::uint32_t* ImagePixels(SAFEARRAY* Image);

// A new zero-filled array of the bounds (BytesPerPixel, Width, Height); a width or height of 0
// gives an array without data. None for negative sizes or when memory runs out.
SAFEARRAY* CreateImageArray(int Width, int Height, int BytesPerPixel = 4);
// The same with four bytes a pixel that are not cleared, for a caller that writes all of them.
SAFEARRAY* CreateUnclearedImageArray(int Width, int Height);
// Writes Value into the Width x Height pixels at the picture's top-left corner (the top stored
// rows), clamped to the array.
void FillPixels(SAFEARRAY* Image, std::uint32_t Value, int Width, int Height);
void FillImage(SAFEARRAY* Image, std::uint32_t Value);
// New arrays, Height x Width. Left: picture pixel (x, y) lands at (h - 1 - y, x), a quarter turn
// clockwise as the picture is seen; Right: at (y, w - 1 - x).
SAFEARRAY* RotateImageLeft(SAFEARRAY* Image);
SAFEARRAY* RotateImageRight(SAFEARRAY* Image);
// Channel numbers are clamped into 0..3 (blue, green, red, fourth byte); only the bottom-left
// area both arrays share is copied.
void CopyImageChannel(SAFEARRAY* Source, SAFEARRAY* Destination, int SourceChannel, int DestinationChannel);

// Standard Base64 with "=" padding and no line breaks. The encoder takes the exact bytes.
std::string Base64Encode(std::string_view Bytes);
// The coders of runs of groups: the vector one when this processor runs it, then plain code.
// The functions here use the first; these two overloads take either, so that each is tested.
const std::vector<Base64Coder>& Base64Coders();
std::string Base64Encode(std::string_view Bytes, const Base64Coder& Coder);
// The same appended to Text, written in place (a picture's text is tens of megabytes).
void AppendBase64(String& Text, std::string_view Bytes);
void AppendBase64(std::string& Text, std::string_view Bytes);
// Length 0 measures the zero-terminated text and decodes its whole groups of four only; any other
// length that is not a multiple of 4 gives none. Characters outside the alphabet decode as 0.
// The result holds the decoded bytes (padding counted out), with a zero after them.
std::optional<std::string> Base64Decode(const char* Text, std::size_t Length);
std::optional<std::string> Base64DecodeSized(const char* Text, std::size_t Length, int& Count);
// The same for a text as its UTF-8 bytes, decoded without converting it when it is ASCII.
std::optional<std::string> Base64DecodeSized(std::u16string_view Text, int& Count);
// The whole text decoded into Out by the same rules, when it gives exactly Size bytes (a
// picture's pixels, decoded in place); Out holds nothing of use otherwise.
bool Base64DecodeInto(std::string_view Text, void* Out, std::size_t Size);
bool Base64DecodeInto(std::string_view Text, void* Out, std::size_t Size, const Base64Coder& Coder);
// The value of a character of the Base64 alphabet, -1 for any other ("=" included).
int Base64Digit(char16_t Character);

// A text in Base64 as the program's files keep it: its UTF-8 bytes and the terminating zero, so
// the empty text is "AA==".
std::string TextToBase64(const String& Text);
// The text decoded up to its first zero byte: UTF-8 where the bytes are valid UTF-8, otherwise
// Windows-1252 (files of older versions). False when Length is not a multiple of 4.
bool Base64ToText(const char* Encoded, std::size_t Length, String& Text);
// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(std::string_view Bytes);
// Bytes as text by the same rule.
String BytesToText(std::string_view Bytes);

// The path without its trailing back slashes and slashes; one made only of them becomes empty.
String ExcludeTrailingSlashes(const String& Path);

// False for none and for an array one pixel wide or high; otherwise its width and height.
bool GetImageArraySize(SAFEARRAY* Image, int& Width, int& Height);
// A new bitmap of the array's picture (the caller's), or none as GetImageArraySize says.
TBitmap* ImageArrayToBitmap(SAFEARRAY* Image);
// A new bitmap of the JPEG bytes (the caller's), none for no bytes; bytes that are no JPEG raise
// the decoder's error.
TBitmap* JpegToBitmap(const void* Bytes, int Count);
// The picture as JPEG of quality 85 in a new VT_UI1 vector (the caller's), or none.
SAFEARRAY* ImageToJpegArray(SAFEARRAY* Image);

String NewLinesToSpaces(const String& Text);
// The path without the extension of its last part ("disc.cov.xml" loses ".xml").
String RemoveFileExt(const String& Path);

// The "FileVersion" of the file's U.S. English block with the Latin-1 code page; "0.0.0.0" for a
// missing file, a file without a version record and a record without that block.
String GetFileVersionString(const String& Path);

}  // namespace Myutils

namespace ZorbUTILS {

// True for a missing folder and for one that lists nothing beside "." and "..".
bool IsDirectoryEmpty(const String& Folder);

}  // namespace ZorbUTILS
