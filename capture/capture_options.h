// What a run writes of the show, as the command line asks: the frame log,
// the frames and shots as PNGs, the record and the WAV. Read by the outputs
// in this folder only; the host knows nothing of them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"

// How the 320 x 200 screen is laid out in a picture of another size.
// integer: the 4:3 picture is 320 x 240 display pixels times the largest
// whole number that fits (1600 x 1200 is 5, exactly 5 x 6 output pixels per
// screen pixel); fit: the largest 4:3 rectangle, whatever its scale.
enum class ScaleMode { integer, fit };

enum class VideoCodec { ffv1, h264, vp9 };

// --record and --wav run headless.
struct CaptureOptions {
    std::string frame_log;        // one line per presented frame
    std::string frames_dir;       // every presented frame as PNG
    std::vector<uint16_t> shots;  // music positions to capture once each
    std::string shot_dir;
    std::string record;  // video of every retrace with the tune, through ffmpeg
    VideoCodec codec = VideoCodec::ffv1;
    std::optional<FrameSize> size;  // of the video (else 1600 x 1200) and the shots (else 320 x 200)
    ScaleMode scale = ScaleMode::integer;
    uint32_t fps = 0;   // video frames a second; 0: one per retrace
    std::string wav;    // the tune as heard, 16-bit stereo
    uint32_t jobs = 0;  // processes encoding the lossless record in parts; 0: one per core
};
