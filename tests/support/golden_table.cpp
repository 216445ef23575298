// The golden table read back, and its frame rows written out the one way.
#include "tests/support/golden_table.h"

#include <cstdio>
#include <fstream>

// Turns the golden table into a map from a row's first word to the whole row, and formats a logged
// frame as such a row, so a test can compare the two as plain strings.
std::map<std::string, std::string> read_golden_table(const std::string& path)
{
    std::map<std::string, std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        // A row without a space is its own key, and a later row with the same name replaces the
        // earlier one.
        lines[line.substr(0, line.find(' '))] = line;
    }
    return lines;
}

std::string golden_frame_line(const std::string& name, const LoggedFrame& f)
{
    char text[128];
    std::snprintf(text, sizeof text, "%-14s %6llu %04X %5u %016llx", name.c_str(),
                  static_cast<unsigned long long>(f.index), f.position, f.ticks,
                  static_cast<unsigned long long>(f.hash));
    return text;
}
