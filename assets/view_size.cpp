// The projection viewport. Starts at the polygon scenes' 160 x 100; the
// presentation step and the polygon scenes rewrite it.
#include "assets/assets.h"

int32_t view_width = 160;
int32_t view_height = 100;
