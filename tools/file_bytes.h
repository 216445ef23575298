// Whole-file reads and writes for the command-line tools, failing with a
// one-line reason instead of leaving partial files behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

// Reads the whole file; throws std::runtime_error with a one-line reason.
// Files over `limit` bytes are refused before they are read.
std::vector<uint8_t> read_file_bytes(const std::filesystem::path& path, uintmax_t limit);

// Writes the bytes to a temporary file beside `path` (beside the file a link
// names) and renames it into place, so a failed write never leaves a partial
// file under the name. A device or a pipe is written in place; a folder is
// refused. Throws std::runtime_error with the system's reason.
void write_file_bytes(const std::filesystem::path& path, std::span<const uint8_t> bytes);
