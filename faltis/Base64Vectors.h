#pragma once
// Runs of whole Base64 groups coded with the processor's vector instructions (SSSE3 on x86-64,
// checked at run time); Myutils' Base64 functions code what they leave one group at a time.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace Myutils {

struct Base64Coder {
  const char* Name;
  // Encodes a leading run of the Groups groups of three bytes at In to Out; returns its length.
  std::size_t (*Encode)(const std::uint8_t* In, std::size_t Groups, char* Out);
  // Decodes a leading run of the Groups groups of four characters at In whose characters are all
  // in the alphabet ("=" is not), writing no byte beyond Room; returns its length in groups.
  std::size_t (*Decode)(const char* In, std::size_t Groups, std::uint8_t* Out, std::size_t Room);
};

// The vector coder, when this processor runs it.
std::optional<Base64Coder> Base64VectorCoder();

}  // namespace Myutils
