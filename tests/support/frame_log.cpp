// Reads the frame log of a run back into entries, one per presented frame.
#include "tests/support/frame_log.h"

#include <cstdio>
#include <fstream>

std::vector<LoggedFrame> read_frame_log(const std::string& path)
{
    std::vector<LoggedFrame> frames;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        unsigned long long index = 0, hash = 0;
        LoggedFrame frame;
        if (std::sscanf(line.c_str(), "%llu %lf %4x %u %16llx", &index, &frame.ms, &frame.position, &frame.ticks,
                        &hash) != 5)
            continue;
        frame.index = index;
        frame.hash = hash;
        frames.push_back(frame);
    }
    return frames;
}
