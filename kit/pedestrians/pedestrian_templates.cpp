/*
 * Builds pedestrian templates by wrapping a character look in a second build step that adds
 * navigation and wandering. The work in that step runs for each copy, not when the template is
 * made, so random values differ between copies of one variant.
 */
#include "kit/pedestrians/pedestrian_templates.h"

#include "engine/core/random.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "kit/character/character_templates.h"
#include "kit/character/third_person_character.h"
#include "kit/pedestrians/pedestrian_control.h"

namespace sky::kit {

Template PedestrianTemplate(int variant) {
    const Template look = CharacterTemplate(CharacterLook::Pedestrian(variant));
    Template t;
    t.name = "Pedestrian";
    t.build = [look](GameObject& root) {
        // The look must be built first, because the lookups below adjust components it may have
        // created.
        look.build(root);
        root.SetTag("Human");
        if (auto* motor = root.GetComponent<ThirdPersonCharacter>()) motor->SetEnabled(false);
        if (auto* capsule = root.GetComponent<CapsuleCollider>()) {
            // Centred at 1 m with half its height 0.8 m, the capsule spans 0.2 to 1.8 m.
            capsule->SetHeight(1.6f);
            capsule->SetCenter({0, 1.f, 0});
        }
        if (auto* rb = root.GetComponent<Rigidbody>()) {
            rb->SetUseGravity(false);
            rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
        }
        auto* agent = root.AddComponent<NavMeshAgent>();
        agent->radius = 0.35f;
        agent->height = 1.8f;
        agent->acceleration = 6.f;
        agent->angularSpeed = 360.f;
        agent->stoppingDistance = 0.5f;
        agent->obstacleAvoidance = ObstacleAvoidance::Medium;
        auto* control = root.AddComponent<PedestrianControl>();
        control->walkSpeed = Random::Range(1.5f, 2.f);
        // The agent gets the same speed as the control, so planned motion and walking pace agree.
        agent->speed = control->walkSpeed;
    };
    return t;
}

std::vector<Template> PedestrianTemplates() {
    std::vector<Template> out;
    out.reserve(static_cast<size_t>(CharacterLook::pedestrianVariants()));
    for (int i = 0; i < CharacterLook::pedestrianVariants(); ++i) out.push_back(PedestrianTemplate(i));
    return out;
}

}  // namespace sky::kit
