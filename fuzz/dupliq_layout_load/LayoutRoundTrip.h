#pragma once
// Bytes as a layout file: loading, reading the cells of the session and track indices given (also
// outside the tables), putting outside the tables, saving and loading again. A load without error
// must come back to equal cells.

#include <cstddef>
#include <vector>

#include "platform/win/Windows.h"

void LayoutRoundTrip(const unsigned char* data, std::size_t size, const std::vector<LONG>& indices);
