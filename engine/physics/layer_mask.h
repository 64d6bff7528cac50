#pragma once
// Physics layers: 32 named layers and the matrix of which layers collide. Both are process-wide
// settings (like a project's physics settings) and go back to their defaults with ResetProcessState.
//
// A GameObject's layer (GameObject::layer) picks its row in the matrix; queries take a bit mask of
// layers (bit n = layer n).
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace sky {

inline constexpr int kLayerCount = 32;

class LayerMask {
public:
    // Return the layer named `name`, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // Return the name of `layer`, or an empty string for an unnamed or out-of-range layer.
    static const std::string& LayerToName(int layer);
    // Name a layer (0..31); an empty name clears it. Out-of-range layers are ignored.
    static void SetLayerName(int layer, std::string name);
    // Return the mask of the named layers; unknown names add nothing.
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
};

// The collision matrix (Physics::LayerCollision and IgnoreLayerCollision are the game-facing forms).
// Layers collide with every layer by default; a change reaches bodies already
// in the world before the next physics step.
class LayerMatrix {
public:
    // Return true when objects on layers a and b collide (and raise trigger and collision events).
    static bool Get(int a, int b);
    // Set whether layers a and b collide; symmetric. Out-of-range layers are ignored.
    static void Set(int a, int b, bool collide);
    // Return the row of `layer`: bit n set when it collides with layer n.
    static uint32_t Row(int layer);
    // Return a counter bumped by every change (physics polls it to re-filter pairs).
    static uint32_t version();
};

}  // namespace sky
