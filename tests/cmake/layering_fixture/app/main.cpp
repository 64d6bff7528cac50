#include "engine/gfx/gfx.h"
#include "kit/cars/car.h"
