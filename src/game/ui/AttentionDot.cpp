/*
 * Turns a stream's values into the visibility of a dot. Both Initialize overloads put their
 * subscription into the same serial slot, which drops the one held before. The callbacks reach the
 * dot through a Ref and test it first, so a value that comes after its destruction is ignored.
 */
#include "game/ui/AttentionDot.h"

#include "engine/core/GameObject.h"

void AttentionDot::Awake() { ToggleVisibility(false); }

void AttentionDot::Initialize(Rx::Observable<bool> stateObservable) {
    Ref<AttentionDot> self = this;
    serialSubscription->Set(stateObservable.Subscribe(
        [self](bool visible) {
            if (AttentionDot* dot = self.Get()) dot->ToggleVisibility(visible);
        },
        [self] {
            if (AttentionDot* dot = self.Get()) Object::Destroy(dot->GetGameObject());
        }));
}

// Signals only show the dot; hiding it again takes a ToggleVisibility(false) call.
void AttentionDot::Initialize(Rx::Observable<Rx::Unit> triggerObservable) {
    Ref<AttentionDot> self = this;
    serialSubscription->Set(triggerObservable.Subscribe(
        [self](Rx::Unit) {
            if (AttentionDot* dot = self.Get()) dot->ToggleVisibility(true);
        },
        [self] {
            if (AttentionDot* dot = self.Get()) Object::Destroy(dot->GetGameObject());
        }));
}

void AttentionDot::ToggleVisibility(bool visible) {
    // A dot that is its own graphics stays switched on so that it keeps listening; only its
    // children show.
    if (graphicsRoot) {
        graphicsRoot->SetActive(visible);
        return;
    }
    for (Transform* child : GetTransform()->Children()) child->GetGameObject()->SetActive(visible);
}

// Reads back what ToggleVisibility set. Without a graphics root one active child is enough, and a
// dot with no children counts as hidden.
bool AttentionDot::IsShown() const {
    if (graphicsRoot) return graphicsRoot->ActiveSelf();
    for (const Transform* child : GetTransform()->Children())
        if (child->GetGameObject()->ActiveSelf()) return true;
    return false;
}

void AttentionDot::OnDestroy() { serialSubscription->Dispose(); }
