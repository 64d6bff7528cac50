#include "engine/core/core.h"
#include "kit/cars/car.h"
