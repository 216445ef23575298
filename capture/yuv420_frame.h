// The laid-out picture as the share file's encoder takes it: 4:2:0 BT.709
// in studio range, planar (the luma, then Cb, then Cr), made from the screen
// and the DAC without an RGB picture in between.
#pragma once

#include <cstddef>
#include <cstdint>

#include "capture/frame_scaler.h"

// The bytes of one such picture; the layout's width and height are even.
size_t yuv420_bytes(FrameSize size);

// Each chroma sample is the average of its 2 x 2 pixels; each pixel's luma
// is then moved by what the chroma a player interpolates back there
// (bilinear, each sample at the centre of its pixels) gets wrong, so that
// red, green and blue together come out as near the screen's as the luma
// allows: luma += 0.5437 (Cb - Cb') + 0.3607 (Cr - Cr'), the least-squares
// answer for BT.709 in studio range.
void scale_frame_yuv420(const FrameLayout& layout, const uint8_t* screen, const uint8_t* dac, uint8_t* out);
