#include "engine/render/CameraBrain.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

CameraBrain::~CameraBrain() = default;

CameraState CameraBrain::CurrentPose() const {
    const ::Transform* t = GetTransform();
    CameraState state;
    state.Position = t->Position();
    state.Rotation = t->Rotation();
    const Camera* camera = GetComponent<Camera>();
    state.OrthographicSize = camera ? camera->OrthographicSize : run->ownState.OrthographicSize;
    return state;
}

void CameraBrain::Apply(const CameraState& state) {
    GetTransform()->SetPositionAndRotation(state.Position, state.Rotation);
    if (Camera* camera = GetComponent<Camera>()) camera->OrthographicSize = state.OrthographicSize;
}

void CameraBrain::Update() {
    // Hand the camera back to its controller for this frame's work (see the class comment).
    if (run->overriding) Apply(run->ownState);
}

void CameraBrain::LateUpdate() {
    run->ownState = CurrentPose();

    VirtualCamera* next = VirtualCamera::SelectLive();
    VirtualCamera* previous = run->live.Get();
    // A live camera that was destroyed reads as null but still counts as a change.
    const bool changed = next != previous || (!next && run->hadLive);
    if (changed) {
        run->blendFrom = run->overriding ? run->shownState : run->ownState;
        run->blendElapsed = 0.0f;
        // The very first view is a cut: there is nothing on screen to blend from.
        run->blending = run->ranOnce && DefaultBlendTime > 0.0f;
        run->live = next;
        run->hadLive = next != nullptr;
    } else if (run->blending) {
        run->blendElapsed += Time::DeltaTime();
    }
    run->ranOnce = true;

    const CameraState target = next ? next->State() : run->ownState;
    CameraState shown = target;
    if (run->blending) {
        const float t = run->blendElapsed / DefaultBlendTime;
        if (t >= 1.0f)
            run->blending = false;
        else
            shown = CameraState::Lerp(run->blendFrom, target, Evaluate(DefaultBlendEase, t));
    }

    run->overriding = next != nullptr || run->blending;
    if (run->overriding) Apply(shown);
    run->shownState = shown;

    if (changed) run->activated.OnNext(CameraActivation{next, previous});
}

void CameraBrain::OnDisable() {
    if (run->overriding) Apply(run->ownState);
    run->overriding = false;
    run->blending = false;
    run->live = nullptr;
    run->hadLive = false;
    run->ranOnce = false;
}
