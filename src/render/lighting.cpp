// Lighting.
#include "render/lighting.h"

void initScene() {}
