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

void OceanSurface::LinesInside(float centre, float lo, float hi, std::vector<float>& lines,
                               std::vector<int>& lineOf) const {
    const int n = std::max(halfCells, 1);
    lines.clear();
    lineOf.resize(static_cast<size_t>(2 * n + 1));
    for (int i = -n; i <= n; ++i) {
        const float v = std::clamp(centre + LineOffset(i), lo, hi);
        if (lines.empty() || v != lines.back()) lines.push_back(v);
        lineOf[static_cast<size_t>(i + n)] = static_cast<int>(lines.size()) - 1;
    }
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

    // Snapped to the near cells, so the grid under the camera does not swim as it moves. Lines held
    // onto the sea's edge are one line, sampled and shaded once (a camera inland presses most of them
    // together).
    LinesInside(std::round(eye.x / nearSpacing) * nearSpacing, area.minX, area.maxX, xs_, columnOf_);
    LinesInside(std::round(eye.z / nearSpacing) * nearSpacing, area.minZ, area.maxZ, zs_, rowOf_);
    field.SampleGrid(xs_, zs_, t, samples_);
    shades_.resize(samples_.size());
    const size_t columns = xs_.size();
    for (size_t k = 0; k < samples_.size(); ++k) {
        const WaterSample& s = samples_[k];
        const Vector3 p{xs_[k % columns], s.height, zs_[k / columns]};
        const Vector3 toEye = eye - p;
        const float distance = glm::length(toEye);
        const Vector3 view = distance > 1e-5f ? toEye * (1.f / distance) : vec3::zero;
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
        shades_[k] = {std::min(c.x, 1.f), std::min(c.y, 1.f), std::min(c.z, 1.f), 1};
    }
    for (int j = 0; j < side; ++j) {
        const size_t row = static_cast<size_t>(rowOf_[static_cast<size_t>(j)]) * columns;
        for (int i = 0; i < side; ++i) {
            const size_t column = static_cast<size_t>(columnOf_[static_cast<size_t>(i)]);
            const size_t k = static_cast<size_t>(j * side + i), from = row + column;
            mesh_->positions[k] = {xs_[column], samples_[from].height, zs_[row / columns]};
            mesh_->normals[k] = samples_[from].normal;
            mesh_->colors[k] = shades_[from];
        }
    }
    mesh_->Apply();
}

}  // namespace sky::kit
