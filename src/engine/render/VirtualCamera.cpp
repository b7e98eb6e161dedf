/*
 * Works out the view each virtual camera offers and picks the one to show. Enabling a camera
 * stamps it with a growing number and lists it; SelectLive compares the listed ones, and State
 * gives the view of one camera. The follow memory in run links successive State calls.
 */
#include "engine/render/VirtualCamera.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

// t is not clamped: sizes 5 and 10 give 6.25 at 0.25, but 15 at 2.
CameraState CameraState::Lerp(const CameraState& from, const CameraState& to, float t) {
    CameraState out;
    out.Position = from.Position + (to.Position - from.Position) * t;
    out.Rotation = glm::slerp(from.Rotation, to.Rotation, t);
    out.OrthographicSize =
        from.OrthographicSize + (to.OrthographicSize - from.OrthographicSize) * t;
    return out;
}

VirtualCamera::~VirtualCamera() { EnabledList<VirtualCamera>::Remove(run->enabledSlot); }

void VirtualCamera::OnEnable() {
    static uint64_t nextSequence = 1;
    run->activationSequence = nextSequence++;
    // Forgets the old target, so a re-enabled camera without one starts from its own position.
    run->hasFollowed = false;
    EnabledList<VirtualCamera>::Add(this, run->enabledSlot);
}

void VirtualCamera::OnDisable() { EnabledList<VirtualCamera>::Remove(run->enabledSlot); }

CameraState VirtualCamera::State() const {
    const ::Transform* t = GetTransform();
    CameraState state;
    const ::Transform* target = Follow.Get();
    if (target) {
        // Remembered on each call, because a lost target can no longer be asked.
        run->lastFollowPosition = target->Position() + FollowOffset;
        run->hasFollowed = true;
    }
    state.Position = target || run->hasFollowed ? run->lastFollowPosition : t->Position();
    state.Rotation = t->Rotation();
    state.OrthographicSize = OrthographicSize;
    return state;
}

VirtualCamera* VirtualCamera::SelectLive() {
    World* world = World::Current();
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : EnabledList<VirtualCamera>::Items()) {
        if (c->GetGameObject()->GetWorld() != world || !c->IsActiveAndEnabled()) continue;
        if (!best || c->Priority > best->Priority ||
            (c->Priority == best->Priority &&
             c->run->activationSequence > best->run->activationSequence))
            best = c;
    }
    return best;
}
