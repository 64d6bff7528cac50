/*
 * Turns boxes, round solids, tapered solids, planes and whole source meshes into vertices and
 * triangles appended to one shared mesh. The static functions go through Single, which runs the
 * matching Add method on a temporary builder, so both routes use the same generators. Each Add
 * works through a Writer for its part, which places and tints a vertex and returns its index; the
 * generators then join those indices with Quad and Triangle. Triangle picks the winding from the
 * placed normals, while AddMesh keeps the winding of its source. Build hands the finished mesh
 * over and leaves the builder with an empty one.
 */
#include "engine/render/mesh_builder.h"

#include <algorithm>
#include <cmath>

namespace sky {
namespace {

// Appends vertices placed by a part's transform.
struct Writer {
    Mesh& m;
    Matrix4 place;
    // Inverse transpose of the placement, so normals stay perpendicular to their surface when the
    // scale differs per axis.
    glm::mat3 normalPlace;
    Color tint;

    Writer(Mesh& mesh, const MeshPart& p) : m(mesh), tint(p.color) {
        // Read right to left: scale, then rotate, then translate. The quaternion is normalized
        // first so that one of another length cannot distort the part.
        place = glm::translate(Matrix4(1.f), p.position) * glm::mat4_cast(glm::normalize(p.rotation)) *
                glm::scale(Matrix4(1.f), p.scale);
        normalPlace = glm::transpose(glm::inverse(glm::mat3(place)));
        // Keep the arrays in step even if the mesh came in with some left empty.
        const size_t n = m.positions.size();
        m.normals.resize(n, vec3::up);
        m.uvs.resize(n, Vector2(0, 0));
        m.colors.resize(n, Color::White());
    }

    // The returned index counts from the start of the whole mesh, not of this part, so it can go
    // straight into Triangle or Quad. Colours multiply per channel: 0.5 under a tint of 0.5 is
    // stored as 0.25.
    uint32_t Vertex(const Vector3& p, const Vector3& n, const Vector2& uv, const Color& c = Color::White()) {
        m.positions.push_back(Vector3(place * Vector4(p, 1.f)));
        const Vector3 wn = Normalized(normalPlace * n);
        m.normals.push_back(wn == vec3::zero ? vec3::up : wn);
        m.uvs.push_back(uv);
        m.colors.push_back({c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
        return static_cast<uint32_t>(m.positions.size() - 1);
    }

    // Emit a triangle, turned so that its front faces the way its vertex normals point; drops
    // degenerate triangles (the poles of a sphere).
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        // Uses the placed positions, so a mirroring scale is already accounted for when the
        // winding is chosen below.
        const Vector3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        // The cross product is twice the area long, so this drops triangles whose placed area is
        // under about 5e-8.
        if (glm::dot(face, face) < 1e-14f) return;
        const Vector3 out = m.normals[a] + m.normals[b] + m.normals[c];
        if (glm::dot(face, out) < 0) std::swap(b, c);
        m.indices.insert(m.indices.end(), {a, b, c});
    }
    // Corners must follow the outline in either direction, because the split runs from a to c. If
    // one edge has shrunk to a point, one triangle is dropped and the other still fills the shape.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
};

// Faces share no vertices, since each corner needs a different normal and texture coordinate per
// face: a full box takes 24 vertices, one without its bottom 20.
void WriteBox(Mesh& mesh, const Vector3& size, const MeshPart& part, BoxUv uvMode, bool withBottom) {
    Writer w(mesh, part);
    const Vector3 h = size * 0.5f;
    // Outward normal, then the face's right and up as seen from outside (right x up = -normal).
    struct Face {
        Vector3 n, right, up;
    };
    static const Face faces[6] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    for (const Face& f : faces) {
        // Tests the normal before placement, so the face left out is the part's own -Y side even
        // when the part is rotated.
        if (f.n.y < 0 && !withBottom) continue;
        // Face centre and half-edges. For size {1.8, 0.6, 4} the +X face has c = (0.9, 0, 0), r =
        // (0, 0, 2), u = (0, 0.3, 0), which puts bl at (0.9, -0.3, -2).
        const Vector3 c = f.n * h, r = f.right * h, u = f.up * h;
        const bool cap = f.n.y != 0 && uvMode == BoxUv::SidesOnly;
        // Texture rows run top to bottom, so the top edge of a face reads v = 0.
        auto uv = [cap](float x, float y) { return cap ? Vector2(0, 0) : Vector2(x, y); };
        const uint32_t bl = w.Vertex(c - r - u, f.n, uv(0, 1));
        const uint32_t tl = w.Vertex(c - r + u, f.n, uv(0, 0));
        const uint32_t tr = w.Vertex(c + r + u, f.n, uv(1, 0));
        const uint32_t br = w.Vertex(c + r - u, f.n, uv(1, 1));
        w.Quad(bl, tl, tr, br);
    }
}

// A sphere whose upper half is raised and lower half lowered by `stretch` (a capsule when > 0).
void WriteRound(Mesh& mesh, float radius, float stretch, int segments, int rings, const MeshPart& part) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    if (rings % 2) ++rings;  // an even count puts a ring on the equator, where a capsule splits
    Writer w(mesh, part);
    const float totalV = 2.f * radius + 2.f * stretch;
    // Vertex indices of the ring above and of the ring being written.
    std::vector<uint32_t> prev, cur;
    auto ring = [&](int i, float offset) {
        const float theta = kPi * static_cast<float>(i) / static_cast<float>(rings);
        cur.clear();
        // The last column repeats the first one's position with u = 1 instead of 0; sharing the
        // vertices would squeeze the whole texture backwards into the last segment.
        for (int j = 0; j <= segments; ++j) {
            const float phi = 2.f * kPi * static_cast<float>(j) / static_cast<float>(segments);
            const Vector3 n(std::sin(theta) * std::cos(phi), std::cos(theta),
                            std::sin(theta) * std::sin(phi));
            const Vector3 p = n * radius + Vector3(0, offset, 0);
            // v follows height, not angle, so a capsule's wall gets its share of the texture. With
            // radius 0.5 and stretch 0.5, totalV is 2: the top pole reads 0, the upper equator
            // 0.25, the lower 0.75 and the bottom pole 1.
            const float v = totalV > 0 ? (radius + stretch - p.y) / totalV : 0.f;
            cur.push_back(w.Vertex(p, n, {static_cast<float>(j) / static_cast<float>(segments), v}));
        }
        if (!prev.empty())
            for (int j = 0; j < segments; ++j)
                w.Quad(prev[static_cast<size_t>(j)], prev[static_cast<size_t>(j) + 1],
                       cur[static_cast<size_t>(j) + 1], cur[static_cast<size_t>(j)]);
        prev.swap(cur);
    };
    // Both loops write the equator ring, once raised and once lowered, and the quads joining the
    // two form a capsule's straight wall. With a stretch of 0 the rings coincide and Triangle
    // drops those quads.
    for (int i = 0; i <= rings / 2; ++i) ring(i, stretch);
    for (int i = rings / 2; i <= rings; ++i) ring(i, -stretch);
}

// A side wall between two radii (a cylinder when equal, a cone when the top is 0) with flat caps.
void WriteLathe(Mesh& mesh, float bottomRadius, float topRadius, float height, int segments,
                const MeshPart& part) {
    segments = std::max(segments, 3);
    Writer w(mesh, part);
    const float hy = height * 0.5f;
    // The wall's normal leans up by the slope of the side.
    const float slope = height > 0 ? (bottomRadius - topRadius) / height : 0.f;
    std::vector<uint32_t> bottom, top;
    for (int j = 0; j <= segments; ++j) {
        const float u = static_cast<float>(j) / static_cast<float>(segments);
        const float phi = 2.f * kPi * u;
        const Vector3 d(std::cos(phi), 0, std::sin(phi));
        // Perpendicular to the side: a cone of radius 0.5 and height 1 has slope 0.5, and (1, 0.5)
        // in radius and height is at right angles to its side's direction (-0.5, 1).
        const Vector3 n = Normalized(d + Vector3(0, slope, 0));
        bottom.push_back(w.Vertex(d * bottomRadius + Vector3(0, -hy, 0), n, {u, 1}));
        // On a cone these vertices all meet at the tip but keep separate normals, so shading still
        // varies around it.
        top.push_back(w.Vertex(d * topRadius + Vector3(0, hy, 0), n, {u, 0}));
    }
    for (size_t j = 0; j < static_cast<size_t>(segments); ++j)
        w.Quad(bottom[j], top[j], top[j + 1], bottom[j + 1]);
    // Caps get their own rim vertices, because the wall's normals point sideways and its texture
    // coordinates differ.
    auto cap = [&](float y, float r, const Vector3& n) {
        // Skips the top of a cone, which has no area.
        if (r <= 0) return;
        const uint32_t centre = w.Vertex({0, y, 0}, n, {0.5f, 0.5f});
        std::vector<uint32_t> rim;
        for (int j = 0; j <= segments; ++j) {
            const float phi = 2.f * kPi * static_cast<float>(j) / static_cast<float>(segments);
            const Vector3 d(std::cos(phi), 0, std::sin(phi));
            // Maps the cap to a circle inscribed in the texture: the rim point at +X reads (1,
            // 0.5), the one at +Z (0.5, 0).
            rim.push_back(w.Vertex(d * r + Vector3(0, y, 0), n, {0.5f + d.x * 0.5f, 0.5f - d.z * 0.5f}));
        }
        // Both caps list the rim in the same order; Triangle turns whichever one would face
        // inwards.
        for (size_t j = 0; j < static_cast<size_t>(segments); ++j) w.Triangle(centre, rim[j], rim[j + 1]);
    };
    cap(hy, topRadius, vec3::up);
    cap(-hy, bottomRadius, vec3::down);
}

// Four vertices and two triangles whatever `tiles` is: it only scales the texture coordinates, so
// repetition depends on how the texture is sampled beyond 1. The +Z edge reads v = 0.
void WritePlane(Mesh& mesh, float width, float depth, const MeshPart& part, const Vector2& tiles) {
    Writer w(mesh, part);
    const float hx = width * 0.5f, hz = depth * 0.5f;
    const uint32_t bl = w.Vertex({-hx, 0, -hz}, vec3::up, {0, tiles.y});
    const uint32_t tl = w.Vertex({-hx, 0, hz}, vec3::up, {0, 0});
    const uint32_t tr = w.Vertex({hx, 0, hz}, vec3::up, {tiles.x, 0});
    const uint32_t br = w.Vertex({hx, 0, -hz}, vec3::up, {tiles.x, tiles.y});
    w.Quad(bl, tl, tr, br);
}

// Passes on a part with only the colour set, so the shape stays at the origin, unrotated and
// unscaled.
MeshPtr Single(const char* name, const Color& color, auto&& write) {
    MeshBuilder b;
    write(b, MeshPart{.color = color});
    return b.Build(name);
}

}  // namespace

MeshPtr MeshBuilder::Box(const Vector3& size, const Color& color, BoxUv uv, bool withBottom) {
    return Single("Box", color,
                  [&](MeshBuilder& b, const MeshPart& p) { b.AddBox(size, p, uv, withBottom); });
}
MeshPtr MeshBuilder::Sphere(float radius, int segments, int rings, const Color& color) {
    return Single("Sphere", color,
                  [&](MeshBuilder& b, const MeshPart& p) { b.AddSphere(radius, p, segments, rings); });
}
MeshPtr MeshBuilder::Capsule(float radius, float height, int segments, const Color& color) {
    return Single("Capsule", color,
                  [&](MeshBuilder& b, const MeshPart& p) { b.AddCapsule(radius, height, p, segments); });
}
MeshPtr MeshBuilder::Cylinder(float radius, float height, int segments, const Color& color) {
    return Single("Cylinder", color,
                  [&](MeshBuilder& b, const MeshPart& p) { b.AddCylinder(radius, height, p, segments); });
}
MeshPtr MeshBuilder::Cone(float radius, float height, int segments, const Color& color) {
    return Single("Cone", color,
                  [&](MeshBuilder& b, const MeshPart& p) { b.AddCone(radius, height, p, segments); });
}
MeshPtr MeshBuilder::Plane(float width, float depth, const Vector2& tiles, const Color& color) {
    return Single("Plane", color,
                  [&](MeshBuilder& b, const MeshPart& p) { b.AddPlane(width, depth, p, tiles); });
}

MeshBuilder& MeshBuilder::AddBox(const Vector3& size, const MeshPart& part, BoxUv uv, bool withBottom) {
    WriteBox(*mesh_, size, part, uv, withBottom);
    return *this;
}
MeshBuilder& MeshBuilder::AddSphere(float radius, const MeshPart& part, int segments, int rings) {
    WriteRound(*mesh_, radius, 0.f, segments, rings, part);
    return *this;
}
MeshBuilder& MeshBuilder::AddCapsule(float radius, float height, const MeshPart& part, int segments) {
    // Half the length of the straight wall: height 2 and radius 0.5 give 0.5. A height below twice
    // the radius gives 0, so the result is a plain sphere of that radius.
    const float stretch = std::max(0.f, height * 0.5f - radius);
    // Dividing and multiplying by 2 rounds down to an even count: 13 segments give 12 rings.
    WriteRound(*mesh_, radius, stretch, segments, std::max(4, segments / 2 * 2), part);
    return *this;
}
MeshBuilder& MeshBuilder::AddCylinder(float radius, float height, const MeshPart& part, int segments) {
    WriteLathe(*mesh_, radius, radius, height, segments, part);
    return *this;
}
MeshBuilder& MeshBuilder::AddCone(float radius, float height, const MeshPart& part, int segments) {
    WriteLathe(*mesh_, radius, 0.f, height, segments, part);
    return *this;
}
MeshBuilder& MeshBuilder::AddPlane(float width, float depth, const MeshPart& part, const Vector2& tiles) {
    WritePlane(*mesh_, width, depth, part, tiles);
    return *this;
}

// `src` must not be the mesh being built, as the index loop rereads its size while appending to
// mesh_.
MeshBuilder& MeshBuilder::AddMesh(const Mesh& src, const MeshPart& part) {
    Writer w(*mesh_, part);
    // Taken before any vertex is added, so source vertex i lands at base + i: with 24 vertices
    // present, source index 5 becomes 29.
    const uint32_t base = static_cast<uint32_t>(mesh_->positions.size());
    const size_t n = src.positions.size();
    for (size_t i = 0; i < n; ++i) {
        w.Vertex(src.positions[i], i < src.normals.size() ? src.normals[i] : vec3::up,
                 i < src.uvs.size() ? src.uvs[i] : Vector2(0, 0),
                 i < src.colors.size() ? src.colors[i] : Color::White());
    }
    // A mirroring part (negative scale) flips the winding; keep fronts facing out.
    const bool mirrored = glm::determinant(glm::mat3(w.place)) < 0;
    // Bypasses Triangle to keep the source's winding, even where its normals disagree. One or two
    // leftover indices at the end are ignored.
    for (size_t i = 0; i + 2 < src.indices.size(); i += 3) {
        uint32_t a = src.indices[i], b = src.indices[i + 1], c = src.indices[i + 2];
        // An index past the source's vertices would, once shifted by base, reach outside this
        // part, so the whole triangle is skipped.
        if (a >= n || b >= n || c >= n) continue;
        if (mirrored) std::swap(b, c);
        mesh_->indices.insert(mesh_->indices.end(), {base + a, base + b, base + c});
    }
    return *this;
}

MeshPtr MeshBuilder::Build(std::string name) {
    MeshPtr out = std::move(mesh_);
    // The move left mesh_ null, and both the Add methods and current() dereference it. The new
    // mesh also keeps later parts out of the one returned.
    mesh_ = std::make_shared<Mesh>();
    out->name = std::move(name);
    out->Apply();
    return out;
}

}  // namespace sky
