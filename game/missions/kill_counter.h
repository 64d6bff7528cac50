#pragma once
// A marker component with no behaviour; scenes may carry it.
#include "engine/core/object.h"

namespace sky {

class killCounter : public Behaviour {};

}  // namespace sky
