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

VirtualCamera::~VirtualCamera() { Unregister(); }

std::vector<VirtualCamera*>& VirtualCamera::EnabledCameras() {
    static std::vector<VirtualCamera*> cameras;
    return cameras;
}

void VirtualCamera::OnEnable() {
    static uint64_t nextSequence = 1;
    activationSequence = nextSequence++;
    hasFollowed = false;
    if (!registered) EnabledCameras().push_back(this);
    registered = true;
}

void VirtualCamera::OnDisable() { Unregister(); }

void VirtualCamera::Unregister() {
    if (!registered) return;
    auto& list = EnabledCameras();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    registered = false;
}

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
    for (VirtualCamera* c : EnabledCameras()) {
        if (c->GetGameObject()->GetWorld() != world || !c->IsActiveAndEnabled()) continue;
        if (!best || c->Priority > best->Priority ||
            (c->Priority == best->Priority && c->activationSequence > best->activationSequence))
            best = c;
    }
    return best;
}
