#include "engine/render/VirtualCamera.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

CameraState CameraState::Lerp(const CameraState& from, const CameraState& to, float t) {
    CameraState out;
    out.Position = from.Position + (to.Position - from.Position) * t;
    out.Rotation = glm::slerp(from.Rotation, to.Rotation, t);
    out.OrthographicSize =
        from.OrthographicSize + (to.OrthographicSize - from.OrthographicSize) * t;
    return out;
}

VirtualCamera::VirtualCamera(const VirtualCamera& other)
    : Component(other),
      Priority(other.Priority),
      Follow(other.Follow),
      FollowOffset(other.FollowOffset),
      OrthographicSize(other.OrthographicSize) {}

VirtualCamera::~VirtualCamera() { EnabledList<VirtualCamera>::Remove(enabledSlot); }

void VirtualCamera::OnEnable() {
    static uint64_t nextSequence = 1;
    activationSequence = nextSequence++;
    hasFollowed = false;
    EnabledList<VirtualCamera>::Add(this, enabledSlot);
}

void VirtualCamera::OnDisable() { EnabledList<VirtualCamera>::Remove(enabledSlot); }

CameraState VirtualCamera::State() const {
    const ::Transform* t = GetTransform();
    CameraState state;
    const ::Transform* target = Follow.Get();
    if (target) {
        lastFollowPosition = target->Position() + FollowOffset;
        hasFollowed = true;
    }
    state.Position = target || hasFollowed ? lastFollowPosition : t->Position();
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
            (c->Priority == best->Priority && c->activationSequence > best->activationSequence))
            best = c;
    }
    return best;
}
