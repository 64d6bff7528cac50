#pragma once
#include "engine/core/core.h"
