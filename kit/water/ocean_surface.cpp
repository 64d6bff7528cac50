#include "kit/water/ocean_surface.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_world.h"
#include "kit/water/lanes.h"
#include "kit/water/ocean.h"

namespace sky::kit {

namespace {

Vector3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

constexpr size_t kPoints = kLanes;  // shaded together

// x^80 by squaring: the sun's glint is a tight highlight.
Lanes Glint(Lanes x) {
    const Lanes x2 = x * x, x4 = x2 * x2, x8 = x4 * x4, x16 = x8 * x8, x32 = x16 * x16;
    return x32 * x32 * x16;
}

// Three lanes of coordinates or colour channels, with the little vector algebra the shading takes.
struct Lanes3 {
    Lanes x, y, z;

    static Lanes3 Splat(const Vector3& v) { return {kit::Splat(v.x), kit::Splat(v.y), kit::Splat(v.z)}; }
    Lanes3 operator+(const Lanes3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Lanes3 operator-(const Lanes3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Lanes3 operator*(const Lanes3& o) const { return {x * o.x, y * o.y, z * o.z}; }
    Lanes3 operator*(Lanes s) const { return {x * s, y * s, z * s}; }
    Lanes Dot(const Lanes3& o) const { return x * o.x + y * o.y + z * o.z; }
    // Return this towards `to` by `t` (0 here, 1 there).
    Lanes3 Mix(const Lanes3& to, Lanes t) const { return *this + (to - *this) * t; }
};

// Every enabled surface, refreshed once the frame's LateUpdates have placed the camera.
class OceanSurfaces final : public EngineSystem {
public:
    static OceanSurfaces& Get() { return Engine::Get().GetSystem<OceanSurfaces>(); }
    std::vector<OceanSurface*> live;

    void AfterUpdate() override {
        RenderWorld* world = live.empty() ? nullptr : RenderWorld::Find();
        const Camera* cam = world ? world->renderCamera() : nullptr;
        if (!cam) return;
        for (OceanSurface* s : live) s->Refresh(*cam);
    }
};

// The light and colours a frame's sea is shaded with.
struct SeaLook {
    Lanes3 toSun, sunColor, ambient, skyLow, skyHigh, deep, crest, foam;
    float level, swell, glint;

    // Shade `count` (1..4) points of one grid row at z: x from `xs`, the samples from `s`, seen from
    // `eye`; the colours go to `out`.
    void Shade(const Lanes3& eye, const float* xs, float z, const WaterSample* s, size_t count,
               Color* out) const {
        Lanes3 p{Splat(0), Splat(0), Splat(z)}, n = p;
        Lanes foamed = Splat(0);
        for (size_t l = 0; l < kPoints; ++l) {
            const size_t k = std::min(l, count - 1);  // past the end: the last point again
            p.x[l] = xs[k];
            p.y[l] = s[k].height;
            n.x[l] = s[k].normal.x;
            n.y[l] = s[k].normal.y;
            n.z[l] = s[k].normal.z;
            foamed[l] = s[k].foam;
        }
        const Lanes3 toEye = eye - p;
        const Lanes d2 = toEye.Dot(toEye);
        const Lanes3 view = toEye * Select(d2 > 1e-10f, RSqrt(d2), Splat(0));
        const Lanes towards = n.Dot(view);
        const Lanes edge = 1.f - Max(towards, Splat(0)), edge2 = edge * edge;
        const Lanes fresnel = 0.04f + 0.96f * edge2 * edge2 * edge;
        // The view mirrored in the surface: where the sky and the sun are seen from.
        const Lanes3 mirror = n * (2.f * towards) - view;
        const Lanes up = Min(Max(mirror.y, Splat(0)), Splat(1));
        const Lanes3 sky = skyLow.Mix(skyHigh, up * RSqrt(up));
        const Lanes lift = Min(Max((p.y - level) / swell * 0.5f + 0.5f, Splat(0)), Splat(1));
        const Lanes lit = Max(n.Dot(toSun), Splat(0));
        Lanes3 c = deep.Mix(crest, lift) * (ambient + sunColor * (0.6f * lit));
        c = c.Mix(sky, fresnel * 0.85f);
        c = c + sunColor * (glint * Glint(Max(mirror.Dot(toSun), Splat(0))));
        c = c.Mix(foam, foamed);
        for (size_t l = 0; l < count; ++l)
            out[l] = {std::min(c.x[l], 1.f), std::min(c.y[l], 1.f), std::min(c.z[l], 1.f), 1};
    }
};

constexpr size_t kBlock = 8;  // vertices a side of a block shaded or left as a whole

}  // namespace

// A camera's view volume, tested against boxes both ways: a box outside one of the volume's planes,
// or the volume wholly to one side of the box. The planes alone pass the sea's long boxes whenever
// they reach round the volume's sides, even with the sea behind the camera.
struct OceanSurface::View {
    Frustum frustum;
    Vector3 lo, hi;  // round the volume's corners

    explicit View(const Camera& camera) : frustum(camera.frustum()) {
        const Matrix4 toWorld = glm::inverse(camera.viewProjectionMatrix());
        for (int c = 0; c < 8; ++c) {
            const Vector4 p =
                toWorld * Vector4(c & 1 ? 1.f : -1.f, c & 2 ? 1.f : -1.f, c & 4 ? 1.f : -1.f, 1.f);
            const Vector3 corner = Vector3(p) / p.w;
            lo = c == 0 ? corner : glm::min(lo, corner);
            hi = c == 0 ? corner : glm::max(hi, corner);
        }
    }
    bool Sees(const Bounds& b) const {
        return Bounds::FromMinMax(lo, hi).Intersects(b) && frustum.Intersects(b);
    }
};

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

void OceanSurface::OnEnable() { OceanSurfaces::Get().live.push_back(this); }

void OceanSurface::OnDisable() { std::erase(OceanSurfaces::Get().live, this); }

void OceanSurface::Refresh(const Camera& camera) {
    Ocean* o = ocean.Get();
    if (!o) o = Ocean::Main();
    if (!o || !mesh_) return;
    const Vector3 eye = camera.transform().position();
    const View view(camera);
    // Where the new grid can be: its reach round the eye, held inside the sea, as high as every wave
    // and ring together. Past the old grid as well, so a mesh in view is never left behind.
    const WaveField& field = o->field;
    const float out = LineOffset(std::max(halfCells, 1)) + nearSpacing;
    const float rise =
        field.MaxAmplitude() + std::abs(field.ringLook.height) * static_cast<float>(field.rings().size());
    const Vector3 lo{std::clamp(eye.x - out, area.minX, area.maxX), field.level - rise,
                     std::clamp(eye.z - out, area.minZ, area.maxZ)};
    const Vector3 hi{std::clamp(eye.x + out, area.minX, area.maxX), field.level + rise,
                     std::clamp(eye.z + out, area.minZ, area.maxZ)};
    const auto* drawn = GetComponent<MeshRenderer>();
    if (!view.Sees(Bounds::FromMinMax(lo, hi)) && !(drawn && view.Sees(drawn->bounds()))) return;
    Lift(eye, &view);
}

void OceanSurface::Rebuild(const Vector3& eye) { Lift(eye, nullptr); }

void OceanSurface::Lift(const Vector3& eye, const View* view) {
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
    const WaveField& field = o->field;
    const SeaLook look{.toSun = Lanes3::Splat(toSun),
                       .sunColor = Lanes3::Splat(sunColor),
                       .ambient = Lanes3::Splat(ambient),
                       .skyLow = Lanes3::Splat(skyLow),
                       .skyHigh = Lanes3::Splat(skyHigh),
                       .deep = Lanes3::Splat(Rgb(deepColor)),
                       .crest = Lanes3::Splat(Rgb(shallowColor)),
                       .foam = Lanes3::Splat(Rgb(foamColor)),
                       .level = field.level,
                       .swell = std::max(field.MaxAmplitude(), 1e-3f),
                       .glint = glint};

    // Snapped to the near cells, so the grid under the camera does not swim as it moves. Lines held
    // onto the sea's edge are one line, sampled and shaded once (a camera inland presses most of them
    // together).
    LinesInside(std::round(eye.x / nearSpacing) * nearSpacing, area.minX, area.maxX, xs_, columnOf_);
    LinesInside(std::round(eye.z / nearSpacing) * nearSpacing, area.minZ, area.maxZ, zs_, rowOf_);
    field.SampleGrid(xs_, zs_, o->now(), samples_);
    const size_t columns = xs_.size(), rows = zs_.size();
    shades_.resize(samples_.size(), deepColor);
    const Lanes3 eyes = Lanes3::Splat(eye);
    // Shaded in blocks; a block's box takes in the next line round it, so that every cell in view has
    // all four of its corners shaded.
    for (size_t bj = 0; bj < rows; bj += kBlock)
        for (size_t bi = 0; bi < columns; bi += kBlock) {
            const size_t i1 = std::min(bi + kBlock, columns), j1 = std::min(bj + kBlock, rows);
            if (view) {
                const size_t ia = bi > 0 ? bi - 1 : 0, ib = std::min(i1 + 1, columns);
                const size_t ja = bj > 0 ? bj - 1 : 0, jb = std::min(j1 + 1, rows);
                float low = samples_[ja * columns + ia].height, high = low;
                for (size_t j = ja; j < jb; ++j)
                    for (size_t i = ia; i < ib; ++i) {
                        low = std::min(low, samples_[j * columns + i].height);
                        high = std::max(high, samples_[j * columns + i].height);
                    }
                if (!view->Sees(
                        Bounds::FromMinMax({xs_[ia], low, zs_[ja]}, {xs_[ib - 1], high, zs_[jb - 1]})))
                    continue;
            }
            for (size_t j = bj; j < j1; ++j)
                for (size_t i = bi; i < i1; i += kPoints) {
                    const size_t k = j * columns + i;
                    look.Shade(eyes, &xs_[i], zs_[j], &samples_[k], std::min(kPoints, i1 - i), &shades_[k]);
                }
        }
    // Into the mesh: a grid row held onto the same line as the one before is a copy of it.
    Mesh& m = *mesh_;
    const size_t width = static_cast<size_t>(side);
    float low = samples_[0].height, high = low;
    for (const WaterSample& s : samples_) {
        low = std::min(low, s.height);
        high = std::max(high, s.height);
    }
    for (size_t j = 0; j < width; ++j) {
        const size_t row = static_cast<size_t>(rowOf_[j]), first = j * width;
        if (j > 0 && rowOf_[j] == rowOf_[j - 1]) {
            std::copy_n(m.positions.begin() + static_cast<std::ptrdiff_t>(first - width), width,
                        m.positions.begin() + static_cast<std::ptrdiff_t>(first));
            std::copy_n(m.normals.begin() + static_cast<std::ptrdiff_t>(first - width), width,
                        m.normals.begin() + static_cast<std::ptrdiff_t>(first));
            std::copy_n(m.colors.begin() + static_cast<std::ptrdiff_t>(first - width), width,
                        m.colors.begin() + static_cast<std::ptrdiff_t>(first));
            continue;
        }
        for (size_t i = 0; i < width; ++i) {
            const size_t column = static_cast<size_t>(columnOf_[i]), from = row * columns + column;
            m.positions[first + i] = {xs_[column], samples_[from].height, zs_[row]};
            m.normals[first + i] = samples_[from].normal;
            m.colors[first + i] = shades_[from];
        }
    }
    m.ApplyVertices(Bounds::FromMinMax({xs_.front(), low, zs_.front()}, {xs_.back(), high, zs_.back()}));
}

}  // namespace sky::kit
