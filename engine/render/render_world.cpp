/*
 * Keeps lists of the registered scene components and turns them into one RenderFrame per Render
 * call. BuildFrame copies the scene-wide look, puts the mesh renderers in batch order, picks a
 * camera, collects what it sees, adds the UI and counts the cost; Render then passes the frame to
 * Draw. The order matters, because AddOpaque merges only neighbours and so depends on the sorting
 * in PrepareRenderers. The scratch vectors are members so that their memory is reused from frame
 * to frame.
 */
#include "engine/render/render_world.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/static_batching.h"

namespace sky {
namespace {

template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
    // Registering twice has no effect. The list keeps registration order, which decides the main
    // light and which of several equal cameras wins.
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}
template <class T>
void Erase(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);  // keeps order: the first enabled camera stays the main one
}

// Material in the high half and mesh in the low half, so sorting by key groups by material first
// and by mesh within it. Material 3 with mesh 7 gives (3 << 32) | 7. Mesh ids must fit in 32 bits
// or they would run into the material's half.
uint64_t BatchKey(const MeshRenderer& r) {
    const uint64_t mat = r.material ? r.material->id() : 0;
    const uint64_t mesh = r.mesh ? r.mesh->id() : 0;
    return (mat << 32) | mesh;
}

// Alpha is left unscaled.
Color Times(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

}  // namespace

RenderWorld& RenderWorld::Get() { return Engine::Get().GetSystem<RenderWorld>(); }

RenderWorld* RenderWorld::Find() {
    Engine* e = Engine::TryGet();
    return e ? e->FindSystem<RenderWorld>() : nullptr;
}

// ---- registration ----

void RenderWorld::Add(MeshRenderer* r) {
    // A negative worldIndex_ means not registered, so a repeated Add or Remove is caught without
    // searching the list.
    if (r->worldIndex_ >= 0) return;
    r->worldIndex_ = static_cast<int>(renderers_.size());
    renderers_.push_back(r);
    renderersUnsorted_ = true;
}

void RenderWorld::Remove(MeshRenderer* r) {
    if (r->worldIndex_ < 0) return;
    // Leave a hole: the list stays in batch order and is compacted once per frame.
    renderers_[static_cast<size_t>(r->worldIndex_)] = nullptr;
    r->worldIndex_ = -1;
    ++rendererHoles_;
}

void RenderWorld::Add(Camera* c) { AddOnce(cameras_, c); }
void RenderWorld::Remove(Camera* c) { Erase(cameras_, c); }
void RenderWorld::Add(Light* l) { AddOnce(lights_, l); }
void RenderWorld::Remove(Light* l) { Erase(lights_, l); }
void RenderWorld::Add(SpriteRenderer* s) { AddOnce(sprites_, s); }
void RenderWorld::Remove(SpriteRenderer* s) { Erase(sprites_, s); }
void RenderWorld::Add(ParticleSystem* p) { AddOnce(particles_, p); }
void RenderWorld::Remove(ParticleSystem* p) { Erase(particles_, p); }
void RenderWorld::Add(StaticBatch* b) { AddOnce(staticBatches_, b); }
void RenderWorld::Remove(StaticBatch* b) { Erase(staticBatches_, b); }

void RenderWorld::BeforeSceneUnload() { RenderSettings::Reset(); }

// Removed renderers still occupy a null slot until the next compaction, so those are subtracted.
size_t RenderWorld::meshRendererCount() const { return renderers_.size() - rendererHoles_; }

// ---- queries ----

Camera* RenderWorld::mainCamera() const {
    for (Camera* c : cameras_)
        if (c->CompareTag("MainCamera")) return c;
    return nullptr;
}

Camera* RenderWorld::renderCamera() const {
    if (Camera* m = mainCamera()) return m;
    Camera* best = nullptr;
    // The strict comparison lets the camera registered first win a tie: depths 0, 5, 5 pick the
    // second camera.
    for (Camera* c : cameras_)
        if (!best || c->depth > best->depth) best = c;
    return best;
}

Light* RenderWorld::mainLight() const { return lights_.empty() ? nullptr : lights_.front(); }

// ---- frame building ----

void RenderWorld::PrepareRenderers() {
    // Sources that moved or changed since the last frame leave their batches (and may draw again).
    for (size_t i = 0; i < staticBatches_.size(); ++i) staticBatches_[i]->Refresh();
    // Has to come before the key loop, which dereferences every entry. Closing the holes shifts
    // later renderers, so the sort is forced in order to reach the code that rewrites their
    // indices.
    if (rendererHoles_ > 0) {
        std::erase(renderers_, nullptr);
        rendererHoles_ = 0;
        renderersUnsorted_ = true;  // indices moved
    }
    // Game code may swap a renderer's mesh or material at any time; notice it here.
    for (MeshRenderer* r : renderers_) {
        const uint64_t k = BatchKey(*r);
        // The key is cached in the renderer, so a frame in which nothing was added, removed or
        // swapped skips the sort.
        if (k != r->sortKey_) {
            r->sortKey_ = k;
            renderersUnsorted_ = true;
        }
    }
    if (!renderersUnsorted_) return;
    std::stable_sort(renderers_.begin(), renderers_.end(),
                     [](const MeshRenderer* a, const MeshRenderer* b) { return a->sortKey_ < b->sortKey_; });
    // Remove finds a renderer's slot through worldIndex_, so the indices must be rewritten after
    // each reordering; a stale one would blank another renderer's slot.
    for (size_t i = 0; i < renderers_.size(); ++i) renderers_[i]->worldIndex_ = static_cast<int>(i);
    renderersUnsorted_ = false;
}

// Appends one instance, opening a new batch when mesh or material differs from the last one. The
// mesh is passed separately because far renderers draw their lodMesh. nearestScratch_ runs
// parallel to out.opaque and instanceNearest_ to out.instances. Meshes A, A, B of one material at
// 5, 3 and 9 give batch A with first 0, count 2, nearest 3, and batch B with first 2, count 1,
// nearest 9.
void RenderWorld::AddOpaque(RenderFrame& out, const Mesh* mesh, const MeshRenderer& r, float nearest) {
    const Material* mat = r.material.get();
    if (out.opaque.empty() || out.opaque.back().mesh != mesh || out.opaque.back().material != mat) {
        out.opaque.push_back({mesh, mat, static_cast<uint32_t>(out.instances.size()), 0});
        nearestScratch_.push_back(nearest);
    }
    out.instances.push_back({r.transform().localToWorldMatrix(), r.color});
    instanceNearest_.push_back(nearest);
    ++out.opaque.back().count;
    nearestScratch_.back() = std::min(nearestScratch_.back(), nearest);
}

// Orders the opaque batches by queue and then by nearest depth, and rebuilds the instance array in
// that same order. Ties keep the order in which the batches were collected.
void RenderWorld::SortOpaque(RenderFrame& out) {
    orderScratch_.clear();
    for (uint32_t i = 0; i < out.opaque.size(); ++i) {
        const Material& m = *out.opaque[i].material;
        // Materials not sorted by distance come first in their queue, in material order.
        orderScratch_.push_back({m.renderQueue, m.frontToBack ? nearestScratch_[i] : -INFINITY, i});
    }
    std::stable_sort(orderScratch_.begin(), orderScratch_.end(), [](const Order& a, const Order& b) {
        return a.queue != b.queue ? a.queue < b.queue : a.nearest < b.nearest;
    });
    batchScratch_.clear();
    instanceScratch_.clear();
    // Each batch is copied with its instances and gets a new start. If X (first 0, count 2) and Y
    // (first 2, count 1) change places, Y starts at 0 and X at 1.
    for (const Order& o : orderScratch_) {
        MeshBatch b = out.opaque[o.batch];
        const auto first = static_cast<uint32_t>(instanceScratch_.size());
        if (b.material->frontToBack && b.count > 1) {
            // The instances of one draw are drawn in order too: nearest first.
            indexScratch_.resize(b.count);
            for (uint32_t i = 0; i < b.count; ++i) indexScratch_[i] = b.first + i;
            // Indices are sorted rather than instances because the depths in instanceNearest_ are
            // stored by the old position, which out.instances keeps until the swap below.
            std::sort(indexScratch_.begin(), indexScratch_.end(),
                      [&](uint32_t x, uint32_t y) { return instanceNearest_[x] < instanceNearest_[y]; });
            for (uint32_t i : indexScratch_) instanceScratch_.push_back(out.instances[i]);
        } else {
            instanceScratch_.insert(instanceScratch_.end(), out.instances.begin() + b.first,
                                    out.instances.begin() + b.first + b.count);
        }
        b.first = first;
        batchScratch_.push_back(b);
    }
    // Both lists must be swapped together, since the new start values only fit the rebuilt
    // instance array.
    out.opaque.swap(batchScratch_);
    out.instances.swap(instanceScratch_);
}

// Each drawable renderer is culled, put aside as transparent, put aside as far, or added to an
// opaque batch at once. Renderers without a mesh, material or indices, and those with a sky
// material, are skipped and enter neither the visible nor the culled count.
void RenderWorld::CollectMeshes(RenderFrame& out, const Frustum& frustum, const Vector3& eye,
                                const Vector3& forward) {
    transparentScratch_.clear();
    lodScratch_.clear();
    nearestScratch_.clear();
    instanceNearest_.clear();
    // The dot product of this with a box's extents is how far the box reaches from its centre
    // along the view. Looking along z, a box with extents (1, 2, 3) centred at depth 10 has its
    // nearest corner at depth 7.
    const Vector3 reach = glm::abs(forward);
    for (MeshRenderer* r : renderers_) {
        // Cleared before the skips below, so a renderer that lost its mesh does not stay marked
        // visible.
        r->visible_ = false;
        const Mesh* mesh = r->mesh.get();
        const Material* mat = r->material.get();
        if (!mesh || !mat || mesh->indices.empty() || mat->shading == Shading::Sky) continue;
        const Bounds b = r->bounds();
        const Vector3 toCentre = b.center - eye;
        // Compares squared lengths to avoid a square root. The distance runs from the eye to the
        // box's centre, and a cullDistance of zero or less turns this test off.
        if ((r->cullDistance > 0 && glm::dot(toCentre, toCentre) > r->cullDistance * r->cullDistance) ||
            !frustum.Intersects(b)) {
            ++out.stats.culledRenderers;
            continue;
        }
        r->visible_ = true;
        ++out.stats.visibleRenderers;
        // Depth along the view direction, not straight-line distance; it drives both the sorting
        // and the switch to the cheaper mesh.
        const float depth = glm::dot(toCentre, forward);
        if (mat->transparent) {
            transparentScratch_.push_back({depth, r});
            continue;
        }
        const float nearest = depth - glm::dot(reach, b.extents);
        // Transparent renderers have already left the loop, so they keep their full mesh at any
        // distance.
        if (r->lodMesh && r->lodDistance > 0 && depth > r->lodDistance && !r->lodMesh->indices.empty()) {
            // Same layout as BatchKey but with the cheaper mesh. The list follows the full meshes,
            // so renderers sharing a lodMesh may be far apart in it and need a sort of their own.
            lodScratch_.push_back({(static_cast<uint64_t>(mat->id()) << 32) | r->lodMesh->id(), r, nearest});
            continue;
        }
        // The list is in batch order, so equal mesh and material pairs are neighbours.
        AddOpaque(out, mesh, *r, nearest);
    }
    // Far renderers with a cheaper mesh, grouped by that mesh and their material.
    std::stable_sort(lodScratch_.begin(), lodScratch_.end(),
                     [](const Far& a, const Far& b) { return a.key < b.key; });
    for (const Far& l : lodScratch_) AddOpaque(out, l.renderer->lodMesh.get(), *l.renderer, l.nearest);
    // Must run before any transparent instance is appended: it rebuilds out.instances from the
    // opaque batches alone, so others would be lost.
    SortOpaque(out);
    std::stable_sort(transparentScratch_.begin(), transparentScratch_.end(),
                     [](const Transparent& a, const Transparent& b) { return a.depth > b.depth; });
    for (const Transparent& t : transparentScratch_) {
        const Mesh* mesh = t.renderer->mesh.get();
        const Material* mat = t.renderer->material.get();
        // Only neighbours in depth order are merged, because grouping further would break back to
        // front. A, A, B, A makes three batches.
        if (out.transparent.empty() || out.transparent.back().mesh != mesh ||
            out.transparent.back().material != mat)
            out.transparent.push_back({mesh, mat, static_cast<uint32_t>(out.instances.size()), 0});
        out.instances.push_back({t.renderer->transform().localToWorldMatrix(), t.renderer->color});
        ++out.transparent.back().count;
    }
}

void RenderWorld::CollectBillboards(RenderFrame& out, const Frustum& frustum, const Vector3& eye,
                                    const Vector3& forward, const Vector3& right, const Vector3& up) {
    billboardScratch_.clear();
    for (SpriteRenderer* s : sprites_) {
        if (s->color.a <= 0) continue;
        const Transform& t = s->transform();
        const Vector3 sc = glm::abs(t.lossyScale());
        // The largest axis scale applies to both sides, so the sprite keeps its proportions. Size
        // (2, 1) with scale (1, 3, 1) gives half sizes (3, 1.5).
        const Vector2 half = s->size * 0.5f * std::max(sc.x, std::max(sc.y, sc.z));
        const Vector3 c = t.position();
        // The sphere's radius is half the quad's diagonal, which covers the quad whichever way the
        // camera turns it.
        if (!frustum.IntersectsSphere(c, glm::length(half))) continue;
        billboardScratch_.push_back({glm::dot(c - eye, forward), c, half, s->uvMin, s->uvMax,
                                     PackColor(s->color), s->texture, s->additive});
    }
    for (ParticleSystem* ps : particles_) {
        if (ps->particles_.empty()) continue;
        const TextureId tex = ps->texture ? ps->texture : SoftDotTexture();
        for (const Particle& p : ps->particles_) {
            const Color col = ps->ColorOf(p);
            if (col.a <= 0) continue;
            const float half = ps->SizeOf(p) * 0.5f;
            const Vector3 c = ps->WorldPosition(p);
            // The factor is just above the square root of 2, turning half a side into half the
            // diagonal of a square.
            if (half <= 0 || !frustum.IntersectsSphere(c, half * 1.4143f)) continue;
            billboardScratch_.push_back({glm::dot(c - eye, forward),
                                         c,
                                         {half, half},
                                         {0, 0},
                                         {1, 1},
                                         PackColor(col),
                                         tex,
                                         ps->additive});
        }
    }
    // Sprites and particles are sorted as one list so that they overlap correctly by depth. At
    // equal depth, sprites stay ahead of particles.
    std::stable_sort(billboardScratch_.begin(), billboardScratch_.end(),
                     [](const Billboard& a, const Billboard& b) { return a.depth > b.depth; });
    for (const Billboard& b : billboardScratch_) {
        const Vector3 r = right * b.halfSize.x, u = up * b.halfSize.y;
        const uint32_t quad = static_cast<uint32_t>(out.billboardVertices.size() / 4);
        // Corners run bottom left, top left, top right, bottom right. The bottom ones take
        // uvMax.y, as v grows downwards in the picture.
        out.billboardVertices.push_back({b.centre - r - u, {b.uvMin.x, b.uvMax.y}, b.color});
        out.billboardVertices.push_back({b.centre - r + u, {b.uvMin.x, b.uvMin.y}, b.color});
        out.billboardVertices.push_back({b.centre + r + u, {b.uvMax.x, b.uvMin.y}, b.color});
        out.billboardVertices.push_back({b.centre + r - u, {b.uvMax.x, b.uvMax.y}, b.color});
        auto& batches = out.billboardBatches;
        if (!batches.empty() && batches.back().texture == b.texture && batches.back().additive == b.additive)
            ++batches.back().quadCount;
        else
            batches.push_back({b.texture, b.additive, quad, 1});
    }
}

void RenderWorld::BuildFrame(RenderFrame& out, int width, int height) {
    out.Clear();
    // At least one pixel each way, so the aspect ratio below never divides by zero.
    out.width = std::max(1, width);
    out.height = std::max(1, height);

    // 1. Scene-wide look.
    out.fog = RenderSettings::fog;
    out.fogColor = RenderSettings::fogColor;
    out.fogDensity = RenderSettings::fog ? std::max(0.f, RenderSettings::fogDensity) : 0.f;
    out.ambient = RenderSettings::ambientLight;
    if (Light* l = mainLight()) {
        out.lightDirection = Normalized(l->direction());
        out.lightColor = Times(l->color, l->intensity);
    } else {
        // Without a light the frame still gets a fixed direction and a white light at 0.8, and
        // does not keep the last scene's values.
        out.lightDirection = Normalized(Vector3(0.4f, -1.f, 0.6f));
        out.lightColor = Times(Color::White(), 0.8f);
    }

    // 2. The camera; without one only the UI is drawn over a black screen.
    PrepareRenderers();
    Camera* cam = renderCamera();
    if (cam) {
        const float aspect = static_cast<float>(out.width) / static_cast<float>(out.height);
        const Transform& ct = cam->transform();
        out.hasCamera = true;
        out.view = cam->worldToCameraMatrix();
        out.projection = cam->projectionMatrix(aspect);
        out.viewProjection = out.projection * out.view;
        out.cameraPosition = ct.position();
        const Quaternion rot = ct.rotation();
        // The clamp keeps the half angle below 90 degrees, where the tangent has no finite value.
        // A field of view of 60 gives about 0.577, and an aspect of 16:9 widens rayRight to about
        // 1.026.
        const float tanY = std::tan(glm::radians(Clamp(cam->fieldOfView, 1e-3f, 179.f)) * 0.5f);
        const Vector3 right = rot * vec3::right, up = rot * vec3::up, forward = rot * vec3::forward;
        out.rayRight = right * (tanY * aspect);
        out.rayUp = up * tanY;
        out.rayForward = forward;
        out.clearColor = cam->backgroundColor;
        const Material* sky = RenderSettings::skybox.get();
        // When one of these conditions fails, out.sky stays null from Clear and clearColor is
        // used.
        if (cam->clearFlags == CameraClear::Skybox && sky && sky->shading == Shading::Sky) out.sky = sky;

        // 3. Meshes and billboards inside the view.
        const Frustum frustum = Frustum::FromMatrix(out.viewProjection);
        CollectMeshes(out, frustum, out.cameraPosition, forward);
        CollectBillboards(out, frustum, out.cameraPosition, forward, right, up);
    } else {
        out.clearColor = Color::Black();
        // No mesh is collected without a camera, so the flags are cleared here. The loop needs
        // PrepareRenderers to have removed the null slots.
        for (MeshRenderer* r : renderers_) r->visible_ = false;
    }

    // 4. The UI on top.
    BuildUiBatches(UiDrawList::Frame(), out);

    // 5. What this costs.
    RenderStats& s = out.stats;
    s.meshBatches = static_cast<int>(out.opaque.size() + out.transparent.size());
    s.billboards = static_cast<int>(out.billboardVertices.size() / 4);
    s.uiQuads = static_cast<int>(out.uiVertices.size() / 4);
    // Each batch counts as one draw call, and the sky as one more with a single triangle.
    s.drawCalls = (out.sky ? 1 : 0) + s.meshBatches + static_cast<int>(out.billboardBatches.size()) +
                  static_cast<int>(out.uiBatches.size());
    long tris = out.sky ? 1 : 0;
    for (const auto* list : {&out.opaque, &out.transparent})
        for (const MeshBatch& b : *list) tris += static_cast<long>(b.mesh->triangleCount()) * b.count;
    tris += 2L * (s.billboards + s.uiQuads);
    s.triangles = static_cast<int>(std::min<long>(tris, 0x7fffffff));
}

// ---- Renderer ----

void Renderer::Render() {
    const int w = Screen::width(), h = Screen::height();
    if (RenderWorld* world = RenderWorld::Find()) {
        world->BuildFrame(frame_, w, h);
    } else {
        // Nothing has registered yet: an empty frame with the UI alone.
        frame_.Clear();
        // Nothing here divides by the size, so it is taken as it is. A zero size leaves every clip
        // rectangle empty and BuildUiBatches adds no quads.
        frame_.width = w;
        frame_.height = h;
        frame_.clearColor = Color::Black();
        BuildUiBatches(UiDrawList::Frame(), frame_);
        frame_.stats.uiQuads = static_cast<int>(frame_.uiVertices.size() / 4);
        frame_.stats.drawCalls = static_cast<int>(frame_.uiBatches.size());
        frame_.stats.triangles = frame_.stats.uiQuads * 2;
    }
    Draw(frame_);
}

}  // namespace sky
