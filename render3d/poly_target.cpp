// The polygon renderer's target picture and depth buffer.
#include "render3d/render3d.h"

uint8_t* small_frame = nullptr;
int32_t* zbuffer = nullptr;
