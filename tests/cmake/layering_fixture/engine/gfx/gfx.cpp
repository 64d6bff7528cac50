#include "engine/gfx/gfx.h"
#include "engine/core/core.h"
