#pragma once
// A digest of the open city's state, to tell whether two runs played the same: the same build on two
// runs, or the x86-64 and arm64 builds of one commit. Each part is a list of text lines hashed on
// its own, so a difference names the part it is in:
//   player    the player's root: tag, position and pose
//   vehicles  every active vehicle: name, its root's tag, position and pose
//   people    every active pedestrian: position and pose
//   counters  the level controller's states and kill counters, the wallet, frame count, game time
//   store     every key of the persisted store with its kind and value
// Positions are in millimetres, rounded; a pose is the points one metre ahead and one metre above the
// object, also in millimetres, so a turn of about a milliradian shows. Lines of a part are sorted, so
// the order objects were made in does not count. Parts whose objects are missing (another scene) are
// empty. Main thread, any time after the city was built.
#include <cstdint>
#include <string>
#include <vector>

namespace sky::city {

struct DigestPart {
    std::string name;
    std::vector<std::string> lines;
    uint64_t hash = 0;  // FNV-1a over the lines, each ended by '\n'
};

struct CityDigest {
    std::vector<DigestPart> parts;  // in the order listed above
    uint64_t hash = 0;              // FNV-1a over the parts' names and hashes

    // Return the part named `name`, or nullptr.
    const DigestPart* Part(std::string_view name) const;
};

// Take the digest of the running engine's city now.
CityDigest TakeCityDigest();

// Return `hash` as 16 lower-case hex digits.
std::string DigestHex(uint64_t hash);

}  // namespace sky::city
