/*
 * Turns items from input containers into a product, one batch at a time. Initialize checks the
 * setup, opens the containers and subscribes to their states; a state that may allow work calls
 * DoTransform, which starts TransformRoutine unless one is running. The routine takes an item from
 * the used inputs, waits out the configured time, puts a new product in the output and repeats
 * while CanTakeBatch holds. Derived machines shape this through hooks such as PlayWork and
 * UsedInputCount. Batches depend on CheckWorkable having passed, since the routine reads the
 * config without a null test.
 */
#include "game/sites/TransformationSite.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/routine/RoutineRunner.h"
#include "game/animation/IAnimationPlayer.h"
#include "game/config/GameplayConfig.h"
#include "game/config/SiteConfigs.h"
#include "game/persistence/GameplayData.h"
#include "game/persistence/SiteStateData.h"

const SiteConfig* TransformationSite::Config() const { return run->config; }

Faunel::Data::SiteStateData* TransformationSite::StateData() const { return run->stateData.get(); }

Rx::Observable<ContainerState> TransformationSite::ContainerStateObservable() const {
    if (::ItemContainer* output = outputItemContainer.Get()) return output->ObservableState();
    return {};
}

::ItemContainer* TransformationSite::InputContainer(size_t index) const {
    return index < inputItemContainers.size() ? inputItemContainers[index].Get() : nullptr;
}

void TransformationSite::InitializeConfigAndData() {
    Faunel::Data::GameplayData* data = GameplayData();
    const UniqueGuidRef* id = ID();
    // Tested before the identifier, so a scene without gameplay state gets the one line
    // GameplayData logs and no second error about the identifier.
    if (!data) return;
    if (!id) {
        Log::Error("TransformationSite: '" + GetGameObject()->Name() +
                   "' has no identifier; it has no configuration record");
        return;
    }
    auto [config, state] = data->LoadTransformationSiteStateData(id->Key());
    run->config = config;
    run->stateData = std::move(state);
}

// Besides checking, this stores the output's item record and template in `run`, and
// CreateOutputItem later copies that template. The first failure ends the check, so one line is
// logged per call.
bool TransformationSite::CheckWorkable() {
    const std::string name = GetGameObject()->Name();
    auto fail = [&name](const std::string& what) {
        Log::Error("TransformationSite: '" + name + "' " + what + "; the machine does not work");
        return false;
    };
    if (!run->config) return fail("has no configuration record");
    const size_t used = UsedInputCount();
    // Spare containers are allowed, missing ones are not: 1 container for 2 used inputs fails.
    // Zero used inputs fails too, since CanTakeBatch would then find no empty trough and pass.
    if (used == 0 || inputItemContainers.size() < used)
        return fail("has " + std::to_string(inputItemContainers.size()) +
                    " inputItemContainers where it needs " + std::to_string(used == 0 ? 1 : used));
    if (inputItemTypes.size() < used)
        return fail("has " + std::to_string(inputItemTypes.size()) + " inputItemTypes for its " +
                    std::to_string(used) + " inputs");
    for (size_t i = 0; i < used; ++i)
        if (!inputItemContainers[i].Get())
            return fail("is missing inputItemContainers[" + std::to_string(i) + "]");
    if (!outputItemContainer.Get()) return fail("is missing outputItemContainer");
    if (!inputTransformationPoint.Get()) return fail("is missing inputTransformationPoint");
    if (!outputTransformationPoint.Get()) return fail("is missing outputTransformationPoint");

    IGameplayManager* manager = IGameplayManager::Instance();
    const GameplayConfig* gameplay = manager ? manager->Config() : nullptr;
    run->outputItemConfig = gameplay ? gameplay->Item.GetItem(outputItemType) : nullptr;
    if (!run->outputItemConfig) return fail("has no item record for its outputItemType");
    AssetDatabase* assets = AssetDatabase::Current();
    std::string error;
    run->outputTemplate =
        assets ? assets->GetTemplate(run->outputItemConfig->ObjectPrefab, error) : nullptr;
    if (!run->outputTemplate.Get())
        return fail("cannot load its output template '" + run->outputItemConfig->ObjectPrefab +
                    "'" + (error.empty() ? std::string() : " (" + error + ")"));
    if (!run->outputTemplate->GetComponent<Item>())
        return fail("has an output template '" + run->outputItemConfig->ObjectPrefab +
                    "' without an Item");
    return true;
}

void TransformationSite::Initialize() {
    Site::Initialize();
    // The base has already run, so a machine that fails here has still started as a site; its
    // containers stay unopened and no state can start a batch.
    run->workable = CheckWorkable();
    if (!run->workable) return;

    const size_t used = UsedInputCount();
    // All containers are opened before the first subscription, because a replayed state can call
    // DoTransform at once and CanTakeBatch looks at every used input and the output.
    for (size_t i = 0; i < used; ++i)
        inputItemContainers[i]->Initialize(ContainerType::Sink, inputItemTypes[i],
                                           run->config->InputCapacity);
    outputItemContainer->Initialize(ContainerType::Source, outputItemType,
                                    run->config->OutputCapacity);

    // The states replay, so a machine with stock in its troughs starts right here.
    for (size_t i = 0; i < used; ++i)
        run->containerSubscriptions.Add(
            inputItemContainers[i]
                ->ObservableState()
                .Where([](ContainerState s) { return s != ContainerState::Empty; })
                .Subscribe([this](ContainerState) { DoTransform(); }));
    // Room in the output is the other reason to start: a run that ended on a full output resumes
    // once an item is fetched.
    run->containerSubscriptions.Add(
        outputItemContainer->ObservableState()
            .Where([](ContainerState s) { return s != ContainerState::Full; })
            .Subscribe([this](ContainerState) { DoTransform(); }));
}

void TransformationSite::DoTransform() {
    // States that arrive during a run can be ignored, since the routine tests the containers again
    // before each batch.
    if (!run->workable || run->isTransformationRunning) return;
    Routines::Start(this, TransformRoutine());
}

bool TransformationSite::CanTakeBatch() const {
    for (size_t i = 0; i < UsedInputCount(); ++i) {
        const ::ItemContainer* input = InputContainer(i);
        if (!input || input->IsEmpty()) return false;
    }
    const ::ItemContainer* output = outputItemContainer.Get();
    return output && !output->IsFull();
}

bool TransformationSite::TakeBatch() {
    ::Transform* intakePoint = inputTransformationPoint.Get();
    if (!intakePoint) return false;
    const ItemMoveOption option = IntakeMoveOption();
    bool taken = false;
    for (size_t i = 0; i < UsedInputCount(); ++i) {
        ::ItemContainer* input = InputContainer(i);
        Item* item = nullptr;
        // The wait before this call gives others time to empty a trough, so the removal is tested
        // again. One item taken is enough for a true result, and the batch then goes on to its
        // product.
        if (!input || !input->RemoveItem(item) || !item) break;
        taken = true;
        Item::DoneAction arrived;
        // A flight that leaves the item alive needs this callback to use it up on landing; the Ref
        // covers an item destroyed on the way.
        if (!option.DestroyAfterMove) {
            Ref<Item> moving = item;
            arrived = [moving] {
                if (Item* landed = moving.Get()) landed->DestroyItem(false);
            };
        }
        item->MoveTo(intakePoint, option, std::move(arrived));
    }
    return taken;
}

Routine TransformationSite::TransformRoutine() {
    // Cleared however the routine ends: a machine whose object is switched off mid-batch loses
    // its routine, and must be able to start again when it comes back.
    struct RunningFlag {
        bool& flag;
        explicit RunningFlag(bool& f) : flag(f) { flag = true; }
        ~RunningFlag() { flag = false; }
    } running(run->isTransformationRunning);
    OnTransformationBegin();
    while (CanTakeBatch()) {
        co_await WaitForSeconds(BatchStartDelay);
        if (!TakeBatch()) break;
        co_await WaitForSeconds(IntakeDelay);
        PlayWork();
        co_await WaitForSeconds(run->config->TransformationDuration);
        BeforeOutput();
        Item* product = CreateOutputItem();
        ::ItemContainer* output = outputItemContainer.Get();
        if (!product || !output) break;
        output->AddItem(product, OutputMoveOption());
    }
    // The breaks above also lead here, so OnTransformationBegin gets its counterpart on those
    // paths too.
    OnTransformationStopped();
}

Item* TransformationSite::CreateOutputItem() {
    GameObject* original = run->outputTemplate.Get();
    ::Transform* point = outputTransformationPoint.Get();
    if (!original || !point) return nullptr;
    GameObject* copy = GameObject::Instantiate(original, point, false);
    return copy->GetComponent<Item>();
}

ItemMoveOption TransformationSite::Flight(float delay, bool jump, float jumpHeight,
                                          bool destroyAfterMove) {
    ItemMoveOption option;
    option.Duration = ItemFlightDuration;
    option.Delay = delay;
    option.Jump = jump;
    option.JumpHeight = jumpHeight;
    option.DontReparent = false;
    option.DestroyAfterMove = destroyAfterMove;
    return option;
}

// An input is used up on landing, whereas the product's flight below must leave it alive to sit in
// the output.
ItemMoveOption TransformationSite::IntakeMoveOption() const {
    return Flight(0.0f, true, 0.0f, true);
}

ItemMoveOption TransformationSite::OutputMoveOption() const {
    return Flight(0.0f, true, 0.0f, false);
}

void TransformationSite::SetPlayerEnabled(IAnimationPlayer* player, bool enabled) {
    // The cast crosses from the interface to the object's Component side; a null player, or one
    // that is no component, gives null and nothing is switched.
    if (auto* component = dynamic_cast<Component*>(player)) component->SetEnabled(enabled);
}

void TransformationSite::OnDestroy() {
    // Dropped before the base is torn down, so no container state can call DoTransform on a site
    // that is going away.
    run->containerSubscriptions.Dispose();
    Site::OnDestroy();
}
