// The golden table of the show (tests/show/golden/frames.txt) read back, and
// the form of its frame rows: name, frame index, music position, tick count
// and the frame's hash. Reads the table; writes nothing.
#pragma once

#include <map>
#include <string>

#include "tests/support/frame_log.h"

// Every row of the table at `path` by its name (the row's first word).
std::map<std::string, std::string> read_golden_table(const std::string& path);

// The table's row for `frame` under `name`.
std::string golden_frame_line(const std::string& name, const LoggedFrame& frame);
