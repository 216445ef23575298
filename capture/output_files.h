// Where the run's output files really land: through links, and whether two
// of the names the user gave are one file.
#pragma once

#include <string>

// `path` with every link it ends in followed, also to a file that does not
// exist yet; outputs are replaced there, never the link itself.
std::string output_target(const std::string& path);

// True when the two names are one file: the same device and inode where
// both exist, the same resolved path where they do not.
bool same_output_file(const std::string& a, const std::string& b);

// Whether `name` is the name of a frame's file in a --frames folder: six
// digits or more, then ".png".
bool is_frame_file_name(const std::string& name);

// Why `path` cannot be replaced by renaming a finished file over it (a
// folder, a device, a pipe, links that loop), or empty when it can.
std::string not_replaceable(const std::string& path);
