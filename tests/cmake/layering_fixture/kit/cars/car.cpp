#include "kit/cars/car.h"

#include <vector>

#include "app/main.h"
#include "kit/cars/local.h"
#include "kit/tyres/tyre.h"
#include "kit/wheels/wheel.h"
#include "local.h"
