#pragma once
#include "engine/core/core.h"
#include "kit/tyres/tyre.h"
