#include "game/missions/look_at_check_point.h"

#include "engine/core/engine.h"

namespace sky {

void LookAtCheckPoint::Update() {
    // A scan over every object each frame is costly in the city; the point found last stays the
    // current one for as long as it is showing and still tagged.
    GameObject* t = target.Get();
    if (!t || t->isDestroying() || !t->activeInHierarchy() || !t->CompareTag("CheckPoint")) {
        t = FindWithTag("CheckPoint");
        target = t;
    }
    if (t) transform().LookAt(t->transform());
}

}  // namespace sky
