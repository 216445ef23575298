// The record's codec, container and filter choices: what ffmpeg is told to
// make of the frames and the sound for a codec, a container and a frame
// rate. Plain functions of what they are given; the running record
// (capture.cpp) hands them its options.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "capture/capture_options.h"
#include "platform/host.h"

// What the video's arguments depend on.
struct VideoFormat {
    VideoCodec codec = VideoCodec::ffv1;
    // Frames a second of the video; 0 is every retrace period.
    uint32_t fps = 0;
    // The cores of the machine and the encoders that share them at once.
    unsigned cores = 1;
    uint32_t jobs = 1;
};

// The rate lossy sound is coded at: the one every player and browser takes.
constexpr uint32_t shared_audio_rate = 48000;

// The file name's extension in lower case, without its dot; empty for none.
std::string extension_of(const std::string& path);

// MP4 and its kin, which take ALAC for lossless sound and want the index at
// the front.
bool is_quicktime(const std::string& extension);

// The video's frame rate as ffmpeg reads it: "25", or the retrace rate as a
// reduced fraction.
std::string frame_rate_text(uint32_t fps);

// The frames the encoder is sent: 4:2:0 made by the program for the share
// file, 32-bit RGB for any other.
std::string input_pixel_format(VideoCodec codec);

// The share file's key-frame interval, in frames: 4 s, each key frame the
// first of a segment coded on its own.
uint64_t share_segment_frames(uint32_t fps);

// The video codec with its settings and, where the codec needs it, the
// filters that make its picture.
std::vector<std::string> video_codec_args(const VideoFormat& format);

// The sound's codec with what it needs in a file of this extension.
std::vector<std::string> audio_codec_args(VideoCodec codec, const std::string& extension);

// What the container is told beyond the codecs.
std::vector<std::string> container_args(const std::string& extension);
