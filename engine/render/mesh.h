#pragma once
// Triangle meshes made in code. Front faces wind clockwise seen from the front (left-handed world);
// per-vertex colours let one mesh carry the coloured parts of a vehicle or a character.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/bounds.h"
#include "engine/core/math.h"

namespace sky {

class Mesh {
public:
    Mesh();
    explicit Mesh(std::string meshName);
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    std::string name;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;   // unit length; filled by Apply() when left empty
    std::vector<Vector2> uvs;       // filled with zeros by Apply() when left empty
    std::vector<Color> colors;      // filled with white by Apply() when left empty
    std::vector<uint32_t> indices;  // three per triangle

    // Fill missing attributes, recompute the bounds and bump the version. Call after editing the arrays;
    // the renderer re-uploads a mesh whose version changed.
    void Apply();
    // Bump the version after changing vertex attributes in place, taking their bounds from the caller:
    // the vertex count and the indices stay as the last Apply left them, so the renderer sends the
    // vertices again and keeps the indices (a mesh that moves every frame, like the sea).
    void ApplyVertices(const Bounds& vertexBounds);
    // Replace the normals by area-weighted face normals (smooth where vertices are shared).
    void RecalculateNormals();
    void RecalculateBounds();

    // Return the bounds in mesh space (as of the last Apply or RecalculateBounds).
    const Bounds& bounds() const { return bounds_; }
    // Return an id unique among all meshes of the process (renderer caches and batch sorting).
    uint32_t id() const { return id_; }
    uint32_t version() const { return version_; }
    // Return the version of the last Apply: the indices and the vertex count are unchanged while it is.
    uint32_t shapeVersion() const { return shapeVersion_; }
    size_t vertexCount() const { return positions.size(); }
    size_t triangleCount() const { return indices.size() / 3; }
    // Return true when every attribute has one entry per vertex and every index is in range.
    bool IsValid() const;

private:
    Bounds bounds_;
    uint32_t id_;
    uint32_t version_ = 0;
    uint32_t shapeVersion_ = 0;
    size_t shapeVertices_ = 0;  // the vertex count at the last Apply
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace sky
