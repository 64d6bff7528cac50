#include "engine/render/static_batching.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include "engine/core/engine.h"
#include "engine/render/render_world.h"

namespace sky {
namespace {

// What a combined mesh shares: one material, one level of detail and one cull distance, one cell.
struct GroupKey {
    uint32_t material;
    float lodDistance, cullDistance;
    int cellX, cellZ;
    bool operator<(const GroupKey& o) const {
        return std::tie(material, lodDistance, cullDistance, cellX, cellZ) <
               std::tie(o.material, o.lodDistance, o.cullDistance, o.cellX, o.cellZ);
    }
};

struct Candidate {
    MeshRenderer* renderer;
    Matrix4 toRoot;       // the source's placement in the root's space
    Vector3 worldCentre;  // of its full mesh's world bounds
    bool lod;
};

bool HasLod(const MeshRenderer& r) { return r.lodMesh && r.lodDistance > 0 && !r.lodMesh->indices.empty(); }

bool UsableMesh(const Mesh* m, uint32_t maxVertices) {
    return m && !m->indices.empty() && m->vertexCount() <= maxVertices && m->IsValid();
}

bool Mergeable(const MeshRenderer& r, const StaticBatchOptions& o) {
    if (!r.enabled() || !UsableMesh(r.mesh.get(), o.maxVertices)) return false;
    const Material* m = r.material.get();
    if (!m || m->transparent || m->shading == Shading::Sky) return false;
    // Vertex colours are clamped to 0..1 on the GPU, a per-renderer tint is not.
    const Color& c = r.color;
    for (float v : {c.r, c.g, c.b, c.a})
        if (!(v >= 0.f && v <= 1.f)) return false;
    if (HasLod(r) && !UsableMesh(r.lodMesh.get(), o.maxVertices)) return false;
    // Already drawn by a batch (a second Combine over the same root).
    if (r.gameObject().GetComponentInParent<StaticBatch>()) return false;
    return !o.filter || o.filter(r);
}

// Append `src` placed by `m` to `dst` as the lit shader draws it as an instance: normals through the
// inverse transpose of the rotation-scale part, texture coordinates of world-tiled materials scaled
// by the size of the face, the tint multiplied into the vertex colours.
void Append(Mesh& dst, const Mesh& src, const Matrix4& m, const Color& tint, bool worldScaleUV) {
    const glm::mat3 r(m);
    const Vector3 s2 =
        glm::max(Vector3(glm::dot(r[0], r[0]), glm::dot(r[1], r[1]), glm::dot(r[2], r[2])), Vector3(1e-8f));
    const Vector3 s = glm::sqrt(s2);
    const auto base = static_cast<uint32_t>(dst.positions.size());
    for (size_t i = 0; i < src.vertexCount(); ++i) {
        dst.positions.push_back(Vector3(m * Vector4(src.positions[i], 1.f)));
        const Vector3 n = Normalized(r * (src.normals[i] / s2));
        dst.normals.push_back(n == vec3::zero ? vec3::up : n);
        Vector2 uv = src.uvs[i];
        if (worldScaleUV) {
            const Vector3 an = glm::abs(src.normals[i]);
            uv *= an.x > 0.5f ? Vector2(s.z, s.y) : (an.y > 0.5f ? Vector2(s.x, s.z) : Vector2(s.x, s.y));
        }
        dst.uvs.push_back(uv);
        const Color& c = src.colors[i];
        dst.colors.push_back({c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
    }
    for (uint32_t i : src.indices) dst.indices.push_back(base + i);
}

}  // namespace

StaticBatch* StaticBatching::Combine(GameObject& root, const StaticBatchOptions& o) {
    const Matrix4 rootToWorld = root.transform().localToWorldMatrix();
    const Matrix4 worldToRoot = glm::inverse(rootToWorld);
    const float cell = std::max(o.cellSize, 1.f);
    const float lodCell = std::max(o.lodCellSize, 1.f);

    // 1. Sources, grouped by what a combined mesh shares.
    std::vector<Candidate> candidates;
    for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>()) {
        if (!Mergeable(*r, o)) continue;
        const Bounds b = r->bounds();
        // Wider than a cell: merging saves nothing and would make the cell's box too big to cull.
        if (b.size().x > cell || b.size().z > cell) continue;
        candidates.push_back({r, worldToRoot * r->transform().localToWorldMatrix(), b.center, HasLod(*r)});
    }
    std::map<GroupKey, std::vector<const Candidate*>> groups;
    for (const Candidate& c : candidates) {
        const MeshRenderer& r = *c.renderer;
        const float side = c.lod ? lodCell : cell;
        const Vector3 p = Vector3(worldToRoot * Vector4(c.worldCentre, 1.f));
        const GroupKey key{r.material->id(), c.lod ? r.lodDistance : 0.f, std::max(r.cullDistance, 0.f),
                           static_cast<int>(std::floor(p.x / side)),
                           static_cast<int>(std::floor(p.z / side))};
        groups[key].push_back(&c);
    }
    if (groups.empty()) return nullptr;

    GameObject* holder = Engine::Get().CreateGameObject("Static Batches", &root.transform());
    auto* batch = holder->AddComponent<StaticBatch>();

    // 2. One combined mesh (and its cheap twin) per group, split where it would grow too large.
    auto emit = [&](const GroupKey& key, const std::vector<const Candidate*>& members) {
        const MaterialPtr& material = members.front()->renderer->material;
        const auto part = static_cast<uint32_t>(batch->parts_.size());
        const auto firstSource = static_cast<uint32_t>(batch->sources_.size());
        auto mesh = std::make_shared<Mesh>("Static Batch " + material->name);
        auto far =
            key.lodDistance > 0 ? std::make_shared<Mesh>("Static Batch " + material->name + " Far") : nullptr;
        for (const Candidate* c : members) {
            MeshRenderer& r = *c->renderer;
            StaticBatch::Source s;
            s.renderer = &r;
            s.mesh = r.mesh;
            s.lodMesh = r.lodMesh;
            s.material = r.material;
            s.color = r.color;
            s.lodDistance = r.lodDistance;
            s.cullDistance = r.cullDistance;
            s.meshVersion = r.mesh->version();
            s.lodVersion = r.lodMesh ? r.lodMesh->version() : 0;
            s.transformChange = r.transform().changeCount();
            s.part = part;
            const size_t indices = mesh->indices.size();
            Append(*mesh, *r.mesh, c->toRoot, r.color, material->worldScaleUV);
            s.count = static_cast<uint32_t>(mesh->indices.size() - indices);
            if (far) {
                const size_t lodIndices = far->indices.size();
                Append(*far, *r.lodMesh, c->toRoot, r.color, material->worldScaleUV);
                s.lodCount = static_cast<uint32_t>(far->indices.size() - lodIndices);
            }
            batch->sources_.push_back(std::move(s));
        }
        mesh->Apply();
        if (far) far->Apply();

        GameObject* go = Engine::Get().CreateGameObject(mesh->name, &holder->transform());
        auto* r = go->AddComponent<MeshRenderer>(mesh, material);
        // The farthest a member's centre lies from the batch's: pushed out by this much, the batch
        // switches to far meshes or stops drawing only where every member would have.
        const Vector3 centre = mesh->bounds().Transformed(rootToWorld).center;
        float spread = 0;
        for (const Candidate* c : members) spread = std::max(spread, glm::length(c->worldCentre - centre));
        if (far) {
            r->lodMesh = far;
            r->lodDistance = key.lodDistance + spread;
        }
        if (key.cullDistance > 0) r->cullDistance = key.cullDistance + spread;
        batch->parts_.push_back({r, firstSource, static_cast<uint32_t>(members.size())});
    };
    for (const auto& [key, members] : groups) {
        std::vector<const Candidate*> run;
        size_t vertices = 0, lodVertices = 0;
        for (const Candidate* c : members) {
            const size_t v = c->renderer->mesh->vertexCount();
            const size_t lv = key.lodDistance > 0 ? c->renderer->lodMesh->vertexCount() : 0;
            if (!run.empty() && (vertices + v > o.maxVertices || lodVertices + lv > o.maxVertices)) {
                emit(key, run);
                run.clear();
                vertices = lodVertices = 0;
            }
            run.push_back(c);
            vertices += v;
            lodVertices += lv;
        }
        emit(key, run);
    }

    batch->TakeOver();
    return batch;
}

// ---- StaticBatch ----

void StaticBatch::TakeOver() {
    // The sources stop drawing themselves; their objects, colliders and transforms stay.
    for (uint32_t i = 0; i < sources_.size(); ++i) {
        MeshRenderer* r = sources_[i].renderer;
        r->SetEnabled(false);
        r->staticBatch_ = this;
        r->staticIndex_ = i;
    }
    merged_ = sources_.size();
}

std::vector<MeshRenderer*> StaticBatch::renderers() const {
    std::vector<MeshRenderer*> out;
    for (const Part& p : parts_)
        if (MeshRenderer* r = p.renderer.Get()) out.push_back(r);
    return out;
}

MeshRenderer* StaticBatch::BatchOf(const MeshRenderer& source) const {
    if (source.staticBatch_ != this) return nullptr;
    const Source& s = sources_[source.staticIndex_];
    return s.merged ? parts_[s.part].renderer.Get() : nullptr;
}

bool StaticBatch::Unchanged(const Source& s) const {
    const MeshRenderer& r = *s.renderer;
    const GameObject& go = r.gameObject();
    return r.transform().changeCount() == s.transformChange && go.activeInHierarchy() && !go.isDestroying() &&
           r.mesh == s.mesh && r.material == s.material && r.color == s.color && r.lodMesh == s.lodMesh &&
           r.lodDistance == s.lodDistance && r.cullDistance == s.cullDistance &&
           s.mesh->version() == s.meshVersion && (!s.lodMesh || s.lodMesh->version() == s.lodVersion);
}

void StaticBatch::Release(uint32_t i) {
    Source& s = sources_[i];
    if (!s.merged) return;
    s.merged = false;
    --merged_;
    s.renderer->staticBatch_ = nullptr;
    s.renderer = nullptr;
    parts_[s.part].dirty = dirty_ = true;
}

void StaticBatch::Refresh() {
    if (merged_ == 0 && !dirty_) return;
    for (uint32_t i = 0; i < sources_.size(); ++i) {
        Source& s = sources_[i];
        if (!s.merged || Unchanged(s)) continue;
        MeshRenderer* r = s.renderer;
        Release(i);
        // Still there and not switched off by the game: it draws itself again, wherever it is now.
        if (!r->gameObject().isDestroying()) r->SetEnabled(true);
    }
    if (!dirty_) return;
    dirty_ = false;
    for (Part& p : parts_)
        if (p.dirty) Rebuild(p);
}

void StaticBatch::Rebuild(Part& part) {
    part.dirty = false;
    MeshRenderer* r = part.renderer.Get();
    std::vector<uint32_t> none;
    std::vector<uint32_t>& indices = r ? r->mesh->indices : none;
    std::vector<uint32_t>& lodIndices = r && r->lodMesh ? r->lodMesh->indices : none;
    // Squeeze out the triangles of the sources that left; the others keep their order. Only the index
    // lists change: the vertices of the sources that left stay, unreferenced.
    size_t read = 0, write = 0, lodRead = 0, lodWrite = 0;
    for (uint32_t i = part.firstSource; i < part.firstSource + part.sourceCount; ++i) {
        Source& s = sources_[i];
        if (!s.inMesh) continue;
        if (s.merged && r) {
            std::copy_n(indices.begin() + static_cast<std::ptrdiff_t>(read), s.count,
                        indices.begin() + static_cast<std::ptrdiff_t>(write));
            if (r->lodMesh)
                std::copy_n(lodIndices.begin() + static_cast<std::ptrdiff_t>(lodRead), s.lodCount,
                            lodIndices.begin() + static_cast<std::ptrdiff_t>(lodWrite));
            write += s.count;
            lodWrite += s.lodCount;
        }
        read += s.count;
        lodRead += s.lodCount;
        s.inMesh = s.merged;
    }
    if (!r) return;
    if (write == 0) {
        r->SetEnabled(false);
        return;
    }
    indices.resize(write);
    r->mesh->Apply();
    if (r->lodMesh) {
        lodIndices.resize(lodWrite);
        r->lodMesh->Apply();
    }
}

StaticBatch::~StaticBatch() {
    // Gone before its sources (they tell the batch when they go first).
    for (Source& s : sources_)
        if (s.merged) s.renderer->staticBatch_ = nullptr;
}

void StaticBatch::OnEnable() { RenderWorld::Get().Add(this); }

void StaticBatch::OnDisable() {
    if (RenderWorld* w = RenderWorld::Find()) w->Remove(this);
}

void StaticBatch::OnDestroy() {
    for (uint32_t i = 0; i < sources_.size(); ++i) {
        if (!sources_[i].merged) continue;
        MeshRenderer* r = sources_[i].renderer;
        Release(i);
        if (!r->gameObject().isDestroying()) r->SetEnabled(true);
    }
}

}  // namespace sky
