// The show's golden table for the tests of this folder, read once, and the
// names of its rows for music positions ("o05r04").
#pragma once

#include <cstdio>
#include <map>
#include <string>

#include "tests/support/golden_table.h"

inline const std::map<std::string, std::string>& golden()
{
    static const std::map<std::string, std::string> table =
        read_golden_table(std::string(AFTERGLOW_GOLDEN_DIR) + "/frames.txt");
    return table;
}

inline std::string row_name(unsigned position)
{
    char name[16];
    std::snprintf(name, sizeof name, "o%02ur%02u", position >> 8, position & 0xFF);
    return name;
}
