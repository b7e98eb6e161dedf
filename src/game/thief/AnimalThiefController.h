#pragma once

#include "engine/core/Object.h"
#include "game/thief/ThiefController.h"
#include "game/zoo/ZooSite.h"

namespace Faunel::Thief {

// Comes for an animal: it enters the enclosure at its first free visit point, takes the animal
// last added and carries it off. Caught, it puts the animal down, where it vanishes and comes
// home, if the enclosure still has room for it.
class AnimalThiefController final : public ThiefController {
public:
    static constexpr float PutDownDelay = 1.0f;
    static constexpr float PutDownDuration = 0.3f;
    static constexpr float VanishDelay = 0.6f;

    AnimalThiefController() = default;
    AnimalThiefController(const AnimalThiefController&) = default;

    ThiefType Type() const override { return ThiefType::Animal; }
    ::ZooSite* ZooSite() const { return zooSite.Get(); }
    // The enclosure to rob; set by the spawner before the thief's first frame.
    void Initialize(::ZooSite* target) { zooSite = target; }

    template <class A>
    void Describe(A& a) {
        ThiefController::Describe(a);
        a("poofFX", poofFX);
        a("zooSite", zooSite);
    }

protected:
    void Begin() override;
    bool Steal() override;
    Routine CaughtRoutine(Ref<IThiefCatcher> catcher) override;

private:
    Ref<GameObject> poofFX;
    Ref<::ZooSite> zooSite;
};

}  // namespace Faunel::Thief
