#include "game/thief/AnimalThiefController.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/routine/RoutineRunner.h"
#include "game/config/ItemConfig.h"
#include "game/items/Item.h"
#include "game/zoo/ZooSite.h"

namespace Faunel::Thief {

using AnimationType = CharacterAnimationController::AnimationType;

namespace {

// The carried form of `animal`, made at `where`; null (with the reason said) when there is none.
Item* MakeCarriedAnimal(const AnimalConfig& animal, const ::Transform* where,
                        const std::string& thiefName) {
    AssetDatabase* assets = AssetDatabase::Current();
    std::string problem = "no asset database to load it from";
    GameObject* original = nullptr;
    if (animal.AnimalAsItemPrefab.empty())
        problem = "its animal record names no carried form";
    else if (assets)
        original = assets->GetTemplate(animal.AnimalAsItemPrefab, problem);
    if (original && !original->GetComponent<Item>()) {
        problem = "it is not an item";
        original = nullptr;
    }
    if (!original) {
        Log::Warning("AnimalThiefController: '" + thiefName + "' carries its animal unseen ('" +
                     animal.AnimalAsItemPrefab + "': " + problem + ")");
        return nullptr;
    }
    GameObject* copy = GameObject::Instantiate(original, where->Position(), where->Rotation());
    return copy->GetComponent<Item>();
}

}  // namespace

void AnimalThiefController::Begin() {
    ::ZooSite* zoo = zooSite.Get();
    ::Transform* point = nullptr;
    if (!zoo || !zoo->GetThiefVisitSlot(point) || !point) {
        DestroyThief();
        return;
    }
    WarpToPoint(point);
    StartTheft();
}

bool AnimalThiefController::Steal() {
    ::ZooSite* zoo = zooSite.Get();
    const AnimalConfig* animal = nullptr;
    if (!zoo || zoo->AnimalCount() == 0) return false;
    // Said before the enclosure saves its lower count, so that whoever reads the log (the crash
    // test among them) knows an animal may be gone from the saved zoo.
    Log::Info("AnimalThiefController: '" + GetGameObject()->Name() + "' takes an animal from '" +
              zoo->GetGameObject()->Name() + "'");
    if (!zoo->RemoveAnimal(animal)) return false;
    MarkStolen();
    ::ItemContainer* hand = ItemContainer();
    if (!animal || !hand) return true;
    const ::Transform* where = hand->GetTransform();
    if (Item* carried = MakeCarriedAnimal(*animal, where, GetGameObject()->Name()))
        hand->AddItem(carried);
    return true;
}

Routine AnimalThiefController::CaughtRoutine(Ref<IThiefCatcher>) {
    HideCarryPose();
    PlayAnimation(AnimationType::Fall);
    co_await WaitForSeconds(PutDownDelay);
    Item* carried = nullptr;
    if (::ItemContainer* hand = ItemContainer(); hand && hand->RemoveItem(carried) && carried) {
        const ::Transform* t = carried->ItemTransform();
        const glm::vec3 at = t->Position();
        ItemMoveOption option;
        option.Duration = PutDownDuration;
        option.Jump = true;
        option.JumpHeight = 0.0f;
        carried->MoveToFixed({at.x, 0.0f, at.z}, t->Rotation(), option);
        Ref<Item> animal = carried;
        co_await WaitForSeconds(VanishDelay);
        if (Item* item = animal.Get()) item->DestroyItem(true);
    }
    // Home again only while the enclosure has room: a bought animal may have taken its place.
    if (::ZooSite* zoo = zooSite.Get()) zoo->AddAnimalAtRuntime();
    DestroyThief();
}

}  // namespace Faunel::Thief
