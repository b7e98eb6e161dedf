#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Unit.h"

class GameObject;

// The small dot that draws the eye to a button with something new behind it. It follows one
// stream at a time: a state stream shows it while true, a signal stream shows it at each
// signal; either stream's end takes the dot away for good.
class AttentionDot final : public Component {
public:
    AttentionDot() = default;
    AttentionDot(const AttentionDot&) = default;

    // Replaces whatever the dot followed before.
    void Initialize(Rx::Observable<bool> stateObservable);
    void Initialize(Rx::Observable<Rx::Unit> triggerObservable);
    void ToggleVisibility(bool visible);
    bool IsShown() const;

    void Awake() override;
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        a("graphicsRoot", graphicsRoot);
    }

private:
    Ref<GameObject> graphicsRoot;
    PerInstance<Rx::SerialDisposable> serialSubscription;
};
