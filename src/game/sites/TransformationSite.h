#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/rx/Disposable.h"
#include "game/items/ItemContainer.h"
#include "game/sites/Site.h"

struct ItemConfig;
struct TransformationSiteConfig;
class IAnimationPlayer;
namespace Faunel::Data {
class TransformationSiteStateData;
}

// A machine that turns raw food into animal food. Raw items are dropped into its input troughs;
// the machine takes one batch at a time (one item from each input it uses), works for the
// configured time and pushes one finished item onto its output stack, from which the player and
// feeders take it. A batch takes BatchStartDelay + IntakeDelay + the transformation duration.
//
// One routine runs at a time: the troughs filling or the stack emptying start it, and the routine
// itself notices later changes at its next check. Nothing of the contents is saved; the troughs
// and the stack start empty after a restart.
//
// The kinds differ in how many inputs a batch takes from, how items move in and out, and what
// the machine shows while it works.
class TransformationSite : public Site, public IItemSource {
public:
    static constexpr float BatchStartDelay = 0.6f;
    static constexpr float IntakeDelay = 0.4f;
    static constexpr float ItemFlightDuration = 0.4f;

    ::SiteType SiteType() const override { return ::SiteType::FoodTransform; }
    const SiteConfig* Config() const override;
    Faunel::Data::SiteStateData* StateData() const override;
    const TransformationSiteConfig* TransformationConfig() const { return run->config; }

    ::ItemType ItemType() const override { return outputItemType; }
    ::ItemContainer* ItemContainer() const override { return outputItemContainer.Get(); }
    ::Transform* FetchItemPoint() const override { return fetchItemPoint.Get(); }
    Rx::Observable<ContainerState> ContainerStateObservable() const override;

    ::ItemContainer* InputContainer(size_t index) const;
    bool IsTransformationRunning() const { return run->isTransformationRunning; }
    // Starts the routine unless it runs already, or the machine does not work at all.
    void DoTransform();
    // A new output item under the output point; null when the machine has nothing to make it from.
    Item* CreateOutputItem();

    // A machine switched on again goes on with what its troughs hold.
    void OnEnable() override { DoTransform(); }
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        Site::Describe(a);
        a("inputItemTypes", inputItemTypes);
        a("outputItemType", outputItemType);
        a("inputItemContainers", inputItemContainers);
        a("outputItemContainer", outputItemContainer);
        a("fetchItemPoint", fetchItemPoint);
        a("inputTransformationPoint", inputTransformationPoint);
        a("outputTransformationPoint", outputTransformationPoint);
    }

protected:
    TransformationSite() = default;
    TransformationSite(const TransformationSite&) = default;

    void InitializeConfigAndData() override;
    void Initialize() override;

    // How many inputs, from the first, a batch takes from.
    virtual size_t UsedInputCount() const { return 1; }
    size_t AuthoredInputCount() const { return inputItemContainers.size(); }
    // How a taken item flies into the machine; one that does not end with its flight is
    // destroyed without animation when it arrives.
    virtual ItemMoveOption IntakeMoveOption() const;
    virtual ItemMoveOption OutputMoveOption() const;
    // The routine started and stopped.
    virtual void OnTransformationBegin() {}
    virtual void OnTransformationStopped() {}
    // The batch is inside: the machine shows its work.
    virtual void PlayWork() {}
    // The product is made and about to fly onto the stack.
    virtual void BeforeOutput() {}

    // The flights these machines use: `Duration` ItemFlightDuration, reparented.
    static ItemMoveOption Flight(float delay, bool jump, float jumpHeight, bool destroyAfterMove);
    // Pipes are switched on and off as components; a player that is not one is always on.
    static void SetPlayerEnabled(IAnimationPlayer* player, bool enabled);

private:
    // Logs the first thing missing for the machine to work, naming it.
    bool CheckWorkable();
    bool CanTakeBatch() const;
    // One item from each used input, in order, until an input has none; false when none came.
    bool TakeBatch();
    Routine TransformRoutine();

    std::vector<::ItemType> inputItemTypes;
    ::ItemType outputItemType = ::ItemType::Any;
    std::vector<Ref<::ItemContainer>> inputItemContainers;
    Ref<::ItemContainer> outputItemContainer;
    Ref<::Transform> fetchItemPoint;
    Ref<::Transform> inputTransformationPoint;
    Ref<::Transform> outputTransformationPoint;

    struct Runtime {
        const TransformationSiteConfig* config = nullptr;
        std::shared_ptr<Faunel::Data::TransformationSiteStateData> stateData;
        const ItemConfig* outputItemConfig = nullptr;
        Ref<GameObject> outputTemplate;
        bool workable = false;
        bool isTransformationRunning = false;
        Rx::CompositeDisposable containerSubscriptions;
    };
    PerInstance<Runtime> run;
};
