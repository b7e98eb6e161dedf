#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"

class Camera;
class CameraBrain;

// Keeps an overlay camera's zoom in step with the main camera while the view blends. Sits on the
// main camera after its CameraBrain and only works while a blend is running.
class SecondaryVirtualCameraSync final : public Component {
public:
    SecondaryVirtualCameraSync() = default;
    ~SecondaryVirtualCameraSync() override;

    Ref<Camera> secondaryCamera;

    template <class A>
    void Describe(A& a) {
        a("secondaryCamera", secondaryCamera);
    }

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void CopySize();

    // Found on its own object when it wakes.
    struct Runtime {
        Ref<CameraBrain> cameraBrain;
        Ref<Camera> primaryCamera;
        Rx::Disposable subscription;
    };
    PerInstance<Runtime> run;
};
