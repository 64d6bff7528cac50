#pragma once
// Routes the mouse and every finger to the UI.
//
// Each frame (first thing, right after Input samples the frame) every pointer is hit-tested against
// the raycast targets of all canvases; the top-most graphic wins (higher sortingOrder canvases first,
// then later in hierarchy order). Components on the hit object or its ancestors receive the events of
// the handler interfaces they implement:
//
//   enter/exit   as the pointer moves over and off an object and its ancestors (a finger enters on
//                touch-down and exits on lift; the desktop mouse hovers)
//   down         the first object up from the hit that handles it (else the first that handles clicks)
//                becomes the pointer's press target; up always goes back to that target
//   click        on release, when the click handler under the pointer is the press target
//   drag         the first drag handler up from the press; begin after `dragThreshold` pixels (or at
//                once when OnInitializePotentialDrag clears useDragThreshold), then every move, end on
//                release. A drag that starts outside the press target cancels the press (up, no click).
//
// Fingers are independent pointers (pointerId = fingerId), so two thumbs hold two buttons. Without a
// touch screen the mouse is pointer 0. Pointer positions are screen pixels, top-left origin.
//
// Handlers run inside the engine frame; they may destroy or deactivate objects (destruction waits for
// the end of the frame and every event re-checks its target).
//
// The back key (Escape, Android's back button) is not routed here: game code reads
// Input::GetKeyDown(KeyCode::Escape).
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace sky {

class Graphic;

struct PointerEventData {
    int pointerId = 0;
    Vector2 position{0, 0};           // pixels, top-left origin
    Vector2 delta{0, 0};              // movement this frame
    Vector2 pressPosition{0, 0};      // where the press began
    Ref<GameObject> pointerEnter;     // the object under the pointer (hit graphic's object)
    Ref<GameObject> pointerPress;     // the object that received the press
    Ref<GameObject> rawPointerPress;  // the object hit at the press
    Ref<GameObject> pointerDrag;      // the object receiving drag events
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true;
    int clickCount = 0;   // 2 for a double click on the same object
    float clickTime = 0;  // real time of the last click
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

// One entry of the hit list, in drawing order.
struct RaycastTarget {
    Graphic* graphic;
    Rect rect;                 // the graphic's local rect
    Vector2 clipMin, clipMax;  // screen pixels, top-left origin
};

class EventSystem {
public:
    // Return the event system of the running engine (it comes with the UI system).
    static EventSystem& current();

    // Pixels a pointer must travel from its press before a drag begins.
    float dragThreshold = 10;
    // Seconds between clicks on one object that make a double click.
    float doubleClickTime = 0.3f;

    // Return the top-most raycast target's object under a screen point, or nullptr.
    GameObject* RaycastTop(Vector2 screen) const;
    // Return every raycast target's object under a screen point, top-most first.
    std::vector<GameObject*> RaycastAll(Vector2 screen) const;
    // Return true when the pointer (a fingerId; -1 for any pointer) was over a UI target this frame.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    // Return the state of a pointer that is down or hovering, or nullptr.
    const PointerEventData* pointer(int pointerId) const;

    // The UI system's per-frame step: route this frame's input. `targets` is the hit list.
    void Process(std::vector<RaycastTarget> targets);
    // Replace the hit list (the UI system, after the frame's final layout).
    void SetTargets(std::vector<RaycastTarget> targets);
    // Release every pointer without clicks (engine shutdown, scene unload).
    void ReleaseAll();

private:
    struct Pointer {
        PointerEventData data;
        std::vector<Ref<GameObject>> hovered;  // the hit object and its ancestors
        bool pressed = false;
        bool seen = false;
        bool gone = false;  // a lifted finger, forgotten after this frame
        Ref<GameObject> lastPress;
    };
    struct Sample {
        int id;
        Vector2 position, delta;
        bool began, ended, canceled, touch;
    };
    Pointer& PointerFor(int id);
    void Step(Pointer& p, const Sample& s);
    void Press(Pointer& p, GameObject* hit);
    void Drag(Pointer& p);
    void Release(Pointer& p, GameObject* hit, bool click);
    void Hover(Pointer& p, GameObject* hit);

    std::vector<RaycastTarget> targets_;
    std::vector<Pointer> pointers_;
};

}  // namespace sky
