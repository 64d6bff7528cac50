#include "game/characters/enemy_locator.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"

namespace sky {

void EnemyLocator::Awake() {
    canvas = FindWithTag("MainCanvas");
    if (Camera* main = Camera::main()) View = main;
    GameObject* c = canvas.Get();
    if (!c || !healthPanel) return;
    GameObject* copy = Instantiate(healthPanel, &c->transform());
    if (!copy) return;
    copy->SetName("EnemyHealthBar");
    // A bar belongs to the world behind the HUD: first on the canvas, so the controls, the objective
    // panel and every pop-up made before or after it draw over it.
    copy->transform().SetAsFirstSibling();
    HP = copy;
    if (Transform* bar = copy->transform().Find("Bar"))
        if (auto* img = bar->gameObject().GetComponent<Image>()) {
            Bar = img;
            img->fillAmount = 1;
        }
    if (auto* group = copy->GetComponent<CanvasGroup>()) {
        CG = group;
        group->alpha = isPlayer ? 1.f : 0.f;
    }
    // Until the first frame places it, the copy would show at the template's own spot.
    copy->SetActive(false);
}

void EnemyLocator::updateBarValue(float value) {
    Image* bar = Bar.Get();
    if (!bar) return;
    bar->fillAmount = value;
    isUpdate = true;
    if (CanvasGroup* g = CG.Get()) g->alpha = 1;
}

void EnemyLocator::DestroyHealthBar() {
    if (GameObject* hp = HP.Get()) Destroy(hp);
    // Gone for this component at once, although the engine removes the copy at the end of the frame.
    HP = nullptr;
    Bar = nullptr;
    CG = nullptr;
}

void EnemyLocator::changeMainCamera(Camera* cam) { View = cam; }

void EnemyLocator::LateUpdate() {
    GameObject* hp = HP.Get();
    const Camera* view = View.Get();
    if (!hp || !view) return;
    CanvasGroup* g = CG.Get();

    // 1. The display timer and the fade.
    if (isUpdate) {
        timer += Time::deltaTime();
        if (timer >= timeToStay) {
            timer = 0;
            if (g) g->alpha = 0;
            isUpdate = false;
        }
        if (g && g->alpha != 0) g->alpha = std::max(0.f, g->alpha - Time::deltaTime());
    }

    // 2. Place the copy over the character. A point behind the camera projects mirrored in front of it,
    // and one off the screen would draw at the edge of the canvas: both hide the bar instead. A clear bar
    // is switched off too, so a street full of unhurt people draws no bars at all.
    const Vector3 s = view->WorldToScreenPoint(transform().position() + Vector3(0, healthPanelOffset, 0));
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    onScreen_ = s.z > view->nearClipPlane && s.x >= 0 && s.x <= w && s.y >= 0 && s.y <= h;
    const bool show = onScreen_ && (!g || g->alpha > 0);
    if (hp->activeSelf() != show) hp->SetActive(show);
    // The root canvas's world space is screen pixels with y up.
    if (show) hp->transform().SetPosition({s.x, h - s.y, 0});
}

void EnemyLocator::OnDestroy() {
    // The copy lives on the canvas, not under the character: it goes with its character, or it would
    // stay frozen on the screen where the character was last seen.
    DestroyHealthBar();
}

void lookatPlayer::Awake() { player = FindGameObject("pTarget"); }

void lookatPlayer::Update() {
    if (const GameObject* p = player.Get()) transform().LookAt(p->transform());
}

void LookAt::Update() {
    if (const Camera* cam = Camera::main()) transform().LookAt(cam->transform());
}

}  // namespace sky
