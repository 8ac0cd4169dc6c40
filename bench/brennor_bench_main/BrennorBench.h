#pragma once
// What the benchmarks of the burning program share. Their main gives each run a private
// registry, drive folder and desktop folders under a temporary root, COM, the audio CD writer
// registered, the program's data module, and message boxes that take their first button, as
// nobody answers them.

#include <chrono>
#include <filesystem>

// The run's temporary root, removed at the end.
const std::filesystem::path& BenchRoot();
double Seconds(std::chrono::steady_clock::duration Span);
