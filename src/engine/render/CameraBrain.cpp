#include "engine/render/CameraBrain.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

CameraBrain::CameraBrain(const CameraBrain& other)
    : Component(other),
      DefaultBlendTime(other.DefaultBlendTime),
      DefaultBlendEase(other.DefaultBlendEase) {}

CameraBrain::~CameraBrain() = default;

CameraState CameraBrain::CurrentPose() const {
    const ::Transform* t = GetTransform();
    CameraState state;
    state.Position = t->Position();
    state.Rotation = t->Rotation();
    const Camera* camera = GetComponent<Camera>();
    state.OrthographicSize = camera ? camera->OrthographicSize : ownState.OrthographicSize;
    return state;
}

void CameraBrain::Apply(const CameraState& state) {
    GetTransform()->SetPositionAndRotation(state.Position, state.Rotation);
    if (Camera* camera = GetComponent<Camera>()) camera->OrthographicSize = state.OrthographicSize;
}

void CameraBrain::Update() {
    // Hand the camera back to its controller for this frame's work (see the class comment).
    if (overriding) Apply(ownState);
}

void CameraBrain::LateUpdate() {
    ownState = CurrentPose();

    VirtualCamera* next = VirtualCamera::SelectLive();
    VirtualCamera* previous = live.Get();
    // A live camera that was destroyed reads as null but still counts as a change.
    const bool changed = next != previous || (!next && hadLive);
    if (changed) {
        blendFrom = overriding ? shownState : ownState;
        blendElapsed = 0.0f;
        // The very first view is a cut: there is nothing on screen to blend from.
        blending = ranOnce && DefaultBlendTime > 0.0f;
        live = next;
        hadLive = next != nullptr;
    } else if (blending) {
        blendElapsed += Time::DeltaTime();
    }
    ranOnce = true;

    const CameraState target = next ? next->State() : ownState;
    CameraState shown = target;
    if (blending) {
        const float t = blendElapsed / DefaultBlendTime;
        if (t >= 1.0f)
            blending = false;
        else
            shown = CameraState::Lerp(blendFrom, target, Evaluate(DefaultBlendEase, t));
    }

    overriding = next != nullptr || blending;
    if (overriding) Apply(shown);
    shownState = shown;

    if (changed) activated.OnNext(CameraActivation{next, previous});
}

void CameraBrain::OnDisable() {
    if (overriding) Apply(ownState);
    overriding = false;
    blending = false;
    live = nullptr;
    hadLive = false;
    ranOnce = false;
}
