#pragma once

#include "game/sites/TransformationSite.h"

// One input; the meat slides onto the grill and smoke rises while it cooks.
class ChickenTransformationSite final : public TransformationSite {
public:
    ChickenTransformationSite() = default;
    ChickenTransformationSite(const ChickenTransformationSite&) = default;

    template <class A>
    void Describe(A& a) {
        TransformationSite::Describe(a);
        a("smokeFX", smokeFX);
    }

protected:
    ItemMoveOption IntakeMoveOption() const override;
    ItemMoveOption OutputMoveOption() const override;
    void PlayWork() override;

private:
    // An effect that plays each time its object is switched on.
    Ref<GameObject> smokeFX;
};
