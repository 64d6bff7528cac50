#include "game/vehicles/proxies.h"

#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"

namespace sky {

void Proxies::Awake() {
    if (auto* r = GetComponent<MeshRenderer>()) {
        // Off at once, so it is not drawn in the frame before the removal takes effect.
        r->SetEnabled(false);
        Destroy(r);
    }
    Destroy(this);
}

}  // namespace sky
