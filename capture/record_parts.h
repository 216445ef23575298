// A record in parts: the run's video frames are cut into segments, and
// workers (this program started again with the run's own command line)
// encode several at once, each replaying the show unseen up to its
// segment's first frame. Each segment begins with a key frame and refers
// to nothing outside itself (the lossless record's frames are all key
// frames), so the segments join without being coded again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "capture/part_assignment.h"

// In a worker: its assignment, taken from (and removed from) the
// environment. False in any other run; anything there that a worker is
// never given ends the run with one line and 64.
bool read_part_assignment(PartAssignment& part);

struct EncodedPart {
    std::string file;
    uint64_t frames = 0;
};

struct PartsRequest {
    std::vector<std::string> command_line;  // the run's, the program first
    std::string folder;                     // where the segments are written
    uint64_t first = 0, end = 0;            // video frames of the run
    uint32_t jobs = 1;                      // workers at a time
    // Segments of this many frames from `first` on (the last one shorter),
    // the same whatever `jobs`; 0: about two a worker, at least 70 frames.
    uint64_t segment_frames = 0;
    bool (*stop)() = nullptr;  // true once the run is asked to end
    void (*progress)(double fraction) = nullptr;
};

// Encodes the segments and gives back, in order, those done without a gap
// from the first: all of them, or once `stop` says so the ones finished by
// then (the first unfinished one is let finish, so there is always one).
// False with `error` when a worker failed; the others are then ended.
bool encode_in_parts(const PartsRequest& request, std::vector<EncodedPart>& done, std::string& error);

// Ends every worker still running: at once (from a fault's report), or by
// asking each to stop and waiting for it.
void end_parts(bool at_once);

// Removes every file the segments have used (their video; the messages
// are kept in memory), without allocating: also from a fault's report.
void remove_part_files();
