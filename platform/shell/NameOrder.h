#pragma once
// The order of names in a folder: case ignored (Unicode simple folding), runs of digits compared
// by value ("file2" before "file10"), ties broken by the code units, so a name equals only itself.

#include <string_view>

namespace shell {

// Negative, zero or positive. UTF-8 names may hold invalid bytes, each its own character.
int CompareNames(std::string_view a, std::string_view b);
int CompareNames(std::u16string_view a, std::u16string_view b);

}  // namespace shell
