#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/VirtualCamera.h"
#include "engine/rx/Subject.h"
#include "engine/tween/Ease.h"

class Camera;

// The live view has changed: Incoming is the virtual camera that has just become live, null when
// the camera goes back to its own controller; Outgoing is the one it replaces (null when the
// controller had the view).
struct CameraActivation {
    VirtualCamera* Incoming = nullptr;
    VirtualCamera* Outgoing = nullptr;
};

// Sits on the real camera and, late in every frame, shows the live virtual camera. When the live
// one changes the view blends from what was on screen to the new view (position, rotation and
// orthographic size) over DefaultBlendTime. With no virtual camera live the camera belongs to
// its own controller (the follow camera), and the view blends back to wherever that puts it.
//
// The controller keeps working underneath: each frame starts with the camera back at the pose
// the controller last left it in, so it follows from its own pose rather than from the borrowed
// view. The controller's late update must therefore run before the brain's; put it earlier on
// the same object.
class CameraBrain final : public Component {
public:
    CameraBrain() = default;
    ~CameraBrain() override;

    float DefaultBlendTime = 1.0f;  // seconds; 0 cuts
    Ease DefaultBlendEase = Ease::InOutSine;

    template <class A>
    void Describe(A& a) {
        a("defaultBlendTime", DefaultBlendTime);
    }

    VirtualCamera* ActiveVirtualCamera() const { return run->live.Get(); }
    bool IsBlending() const { return run->blending; }
    // Fires when a virtual camera becomes live, and when the view goes back to the camera's own
    // controller (so zoom followers also see the way back); after the brain has taken the new
    // view on; no replay.
    Rx::Observable<CameraActivation> CameraActivatedObservable() const {
        return run->activated.AsObservable();
    }

    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    CameraState CurrentPose() const;
    void Apply(const CameraState& state);

    struct Runtime {
        Rx::Subject<CameraActivation> activated;
        Ref<VirtualCamera> live;
        bool hadLive = false;
        CameraState ownState;    // where the camera's own controller put it
        CameraState shownState;  // what the last frame showed
        CameraState blendFrom;
        float blendElapsed = 0.0f;
        bool blending = false;
        bool overriding = false;  // the camera shows something other than ownState
        bool ranOnce = false;
    };
    PerInstance<Runtime> run;
};
