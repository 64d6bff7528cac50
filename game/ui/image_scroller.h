#pragma once
// Placed on scrolling menu pictures; it has no behaviour of its own.
#include "engine/core/object.h"

namespace sky {

class ImageScroller : public Behaviour {};

}  // namespace sky
