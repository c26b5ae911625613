// Shared set-up of the fuzz targets: one temporary data folder per process,
// the engine's folders in it, and a quiet log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Creates the folder once (data/, config/, state/ and an asset folder with
// res/) and points the file utilities at it; returns it, ending with "/".
const std::string& dataFolder();

// Replaces a file's content (not atomically: the targets are one process).
void writeFile(const std::string& path, const uint8_t* data, size_t size);

// Stops the process in a way libFuzzer reports as a crash, with a message.
[[noreturn]] void fail(const char* what);

}  // namespace fuzz
