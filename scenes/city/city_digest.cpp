/*
 * Turns the running scene into sorted text lines and folds them into 64-bit hashes, one for each
 * part and one for the whole. The part builders read live objects and the current store and only
 * fill in lines; their hashes stay 0 until Close sorts and hashes them. TakeCityDigest runs the
 * builders, closes each part, then chains the part names and hashes into the total. Nothing is
 * cached, so each call sees the state at that moment.
 */
#include "scenes/city/city_digest.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <variant>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/store/prefs.h"
#include "game/level/constant.h"
#include "game/level/level_manager.h"
#include "kit/pedestrians/pedestrian_control.h"
#include "kit/vehicles/vehicle_controller.h"
#include "scenes/city/city_scene.h"

namespace sky::city {
namespace {

constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

// Takes the running hash as h, so calls can be chained over several strings. The bytes are read as
// unsigned because plain char is signed on some platforms, and a byte from 0x80 up would then be
// sign-extended and change the result.
uint64_t Fnv(uint64_t h, std::string_view s) {
    for (unsigned char c : s) {
        h ^= c;
        h *= kFnvPrime;
    }
    return h;
}

// Millimetres as a whole number; through double so the rounding sees the float as stored.
long long Mm(float metres) { return std::llround(static_cast<double>(metres) * 1000.0); }

std::string Mm(const Vector3& v) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "%lld,%lld,%lld", Mm(v.x), Mm(v.y), Mm(v.z));
    return buf;
}

// Position, then the points one metre ahead and one metre above: enough to tell any turn apart.
std::string Pose(Transform& t) {
    // The point ahead alone would miss a roll about the forward axis; the point above moves in
    // that case.
    const Vector3 p = t.position();
    return Mm(p) + " ahead " + Mm(p + t.forward()) + " above " + Mm(p + t.up());
}

// Values the way they are written to the file: a float by its nine significant digits, which give
// back the same float, so two runs whose floats differ in the last bit differ here too.
std::string StoreLine(const std::string& key, const Store::Value& v) {
    char buf[48];
    if (const int* i = std::get_if<int>(&v)) return key + " int " + std::to_string(*i);
    if (const float* f = std::get_if<float>(&v)) {
        std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(*f));
        return key + " float " + buf;
    }
    std::string line = key + " string ";
    // Line breaks inside a value stay inside its line.
    for (char c : std::get<std::string>(v)) {
        // The backslash is escaped as well, so a real line break and a backslash followed by an n
        // still give different lines.
        if (c == '\n')
            line += "\\n";
        else if (c == '\\')
            line += "\\\\";
        else
            line += c;
    }
    return line;
}

void Close(DigestPart& part) {
    // Sorting has to come before hashing, since the hash depends on line order.
    std::sort(part.lines.begin(), part.lines.end());
    part.hash = kFnvOffset;
    for (const std::string& l : part.lines) part.hash = Fnv(Fnv(part.hash, l), "\n");
}

DigestPart PlayerPart() {
    DigestPart part{.name = "player", .lines = {}};
    if (GameObject* player = CityScene::Current().player.Get()) {
        Transform& root = player->transform().root();
        part.lines.push_back(root.gameObject().tag() +
                             (player->activeInHierarchy() ? " active " : " inactive ") +
                             Pose(player->transform()));
    }
    return part;
}

DigestPart VehiclesPart() {
    DigestPart part{.name = "vehicles", .lines = {}};
    for (kit::VehicleController* v : FindObjectsOfType<kit::VehicleController>()) {
        Transform& t = v->transform();
        part.lines.push_back(t.gameObject().name() + " " + t.root().gameObject().tag() + " " + Pose(t));
    }
    return part;
}

DigestPart PeoplePart() {
    DigestPart part{.name = "people", .lines = {}};
    // These lines carry no name, so two people in the same pose give equal lines; both are kept,
    // and the head count still affects the hash.
    for (kit::PedestrianControl* p : FindObjectsOfType<kit::PedestrianControl>())
        part.lines.push_back(Pose(p->transform()));
    return part;
}

DigestPart CountersPart() {
    DigestPart part{.name = "counters", .lines = {}};
    auto add = [&](const char* name, long long value) {
        // The brackets make a std::string first; name + " " would try to add two pointers.
        part.lines.push_back(name + (" " + std::to_string(value)));
    };
    for (LevelManager* l : FindObjectsOfType<LevelManager>()) {
        add("levelState", static_cast<int>(l->levelState));
        add("playerState", static_cast<int>(l->playerState));
        add("killCounter", l->killCounter);
        add("civilianCounter", l->civilianCounter);
        add("rampage_Counter", l->rampage_Counter);
        add("isDead", l->isDead);
        add("rampageComplete", l->rampageComplete);
    }
    // Added even when no LevelManager is found, so this part always has lines.
    add("TotalCash", Constant::GetTotalCash());
    add("frameCount", static_cast<long long>(Time::frameCount()));
    add("timeMs", std::llround(static_cast<double>(Time::time()) * 1000.0));
    return part;
}

DigestPart StorePart() {
    DigestPart part{.name = "store", .lines = {}};
    Prefs::Current().ForEachValue(
        [&](const std::string& key, const Store::Value& v) { part.lines.push_back(StoreLine(key, v)); });
    return part;
}

}  // namespace

// The pointer refers into parts, so it is valid only while this digest lives and the vector is
// unchanged.
const DigestPart* CityDigest::Part(std::string_view name) const {
    for (const DigestPart& p : parts)
        if (p.name == name) return &p;
    return nullptr;
}

CityDigest TakeCityDigest() {
    CityDigest d;
    // The order here feeds the total hash; reordering the parts changes it even when every part is
    // equal.
    d.parts = {PlayerPart(), VehiclesPart(), PeoplePart(), CountersPart(), StorePart()};
    d.hash = kFnvOffset;
    for (DigestPart& p : d.parts) {
        Close(p);
        // The part's hash goes in as hex text, so the machine's byte order plays no role.
        d.hash = Fnv(Fnv(d.hash, p.name), DigestHex(p.hash));
    }
    return d;
}

std::string DigestHex(uint64_t hash) {
    char buf[20];
    // Zero-padded to a fixed width: 255 gives 00000000000000ff.
    std::snprintf(buf, sizeof buf, "%016" PRIx64, hash);
    return buf;
}

}  // namespace sky::city
