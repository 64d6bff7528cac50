#include "kit/water/ocean_surface.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_world.h"
#include "kit/water/ocean.h"

namespace sky::kit {

namespace {

Vector3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

// x^80 by squaring: the sun's glint is a tight highlight.
float Glint(float x) {
    const float x2 = x * x, x4 = x2 * x2, x8 = x4 * x4, x16 = x8 * x8, x32 = x16 * x16;
    return x32 * x32 * x16;
}

}  // namespace

void OceanSurface::Awake() {
    mesh_ = std::make_shared<Mesh>("Ocean Surface");
    material_ = Material::Unlit(Color::White(), "Ocean");
    auto* r = GetComponent<MeshRenderer>();
    if (!r) r = gameObject().AddComponent<MeshRenderer>();
    r->mesh = mesh_;
    r->material = material_;
    BuildIndices();
}

float OceanSurface::LineOffset(int i) const {
    const float u = static_cast<float>(i);
    return nearSpacing * u + cubic_ * u * u * u;
}

void OceanSurface::BuildIndices() {
    const int n = std::max(halfCells, 1), side = 2 * n + 1;
    cubic_ = std::max(0.f, (reach - nearSpacing * static_cast<float>(n)) / static_cast<float>(n * n * n));
    mesh_->positions.assign(static_cast<size_t>(side * side), vec3::zero);
    mesh_->normals.assign(mesh_->positions.size(), vec3::up);
    mesh_->uvs.assign(mesh_->positions.size(), Vector2(0, 0));
    mesh_->colors.assign(mesh_->positions.size(), deepColor);
    mesh_->indices.clear();
    mesh_->indices.reserve(static_cast<size_t>((side - 1) * (side - 1) * 6));
    auto at = [side](int i, int j) { return static_cast<uint32_t>(j * side + i); };
    for (int j = 0; j + 1 < side; ++j)
        for (int i = 0; i + 1 < side; ++i) {
            // Wound to face up.
            mesh_->indices.insert(mesh_->indices.end(), {at(i, j), at(i, j + 1), at(i + 1, j)});
            mesh_->indices.insert(mesh_->indices.end(), {at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)});
        }
    mesh_->Apply();
}

void OceanSurface::LateUpdate() {
    Camera* cam = Camera::main();
    if (!cam) cam = RenderWorld::Get().renderCamera();
    if (cam) Rebuild(cam->transform().position());
}

void OceanSurface::Rebuild(const Vector3& eye) {
    Ocean* o = ocean.Get();
    if (!o) o = Ocean::Main();
    if (!o || !mesh_) return;
    const int n = std::max(halfCells, 1), side = 2 * n + 1;
    if (mesh_->positions.size() != static_cast<size_t>(side * side)) BuildIndices();

    // The look of the sky and the sun this frame.
    const RenderWorld& world = RenderWorld::Get();
    const Light* sun = world.mainLight();
    const Vector3 toSun = sun ? -sun->direction() : Normalized(Vector3(-0.4f, 1.f, -0.6f));
    const Vector3 sunColor = sun ? Rgb(sun->color) * sun->intensity : vec3::one;
    const Vector3 ambient = Rgb(RenderSettings::ambientLight);
    Vector3 skyLow = Rgb(RenderSettings::fogColor), skyHigh = skyLow;
    if (const Material* sky = RenderSettings::skybox.get()) {
        skyLow = Rgb(sky->skyHorizon);
        skyHigh = Rgb(sky->skyTop);
    }
    const Vector3 deep = Rgb(deepColor), crest = Rgb(shallowColor), foam = Rgb(foamColor);
    const WaveField& field = o->field;
    const float t = o->now(), swell = std::max(field.MaxAmplitude(), 1e-3f);

    // Snapped to the near cells, so the grid under the camera does not swim as it moves.
    const float cx = std::round(eye.x / nearSpacing) * nearSpacing;
    const float cz = std::round(eye.z / nearSpacing) * nearSpacing;
    for (int j = 0; j < side; ++j) {
        const float z = std::clamp(cz + LineOffset(j - n), area.minZ, area.maxZ);
        for (int i = 0; i < side; ++i) {
            const float x = std::clamp(cx + LineOffset(i - n), area.minX, area.maxX);
            const WaterSample s = field.Sample(x, z, t);
            const size_t k = static_cast<size_t>(j * side + i);
            const Vector3 p{x, s.height, z};
            mesh_->positions[k] = p;
            mesh_->normals[k] = s.normal;

            const Vector3 view = Normalized(eye - p);
            const float facing = std::max(glm::dot(s.normal, view), 0.f);
            const float edge = 1.f - facing, edge2 = edge * edge;
            const float fresnel = 0.04f + 0.96f * edge2 * edge2 * edge;
            const Vector3 mirror = glm::reflect(-view, s.normal);
            const Vector3 sky = glm::mix(skyLow, skyHigh, std::sqrt(std::clamp(mirror.y, 0.f, 1.f)));
            const float lift = std::clamp((s.height - field.level) / swell * 0.5f + 0.5f, 0.f, 1.f);
            const float lit = std::max(glm::dot(s.normal, toSun), 0.f);
            Vector3 c = glm::mix(deep, crest, lift) * (ambient + sunColor * (0.6f * lit));
            c = glm::mix(c, sky, fresnel * 0.85f);
            c += sunColor * (glint * Glint(std::max(glm::dot(mirror, toSun), 0.f)));
            c = glm::mix(c, foam, s.foam);
            mesh_->colors[k] = {std::min(c.x, 1.f), std::min(c.y, 1.f), std::min(c.z, 1.f), 1};
        }
    }
    mesh_->Apply();
}

}  // namespace sky::kit
