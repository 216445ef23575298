// The distances at which the tick holds the glow clouds. Constants; read by
// the tick handler.
#include "assets/assets.h"

const float cloud_distance = 500.0f;
const float twin_cloud_distance = 420.0f;
