/*
 * Loads the room's configuration and saved record, then answers the record's change notices by
 * making staff until the number made matches StaffCount. InitializeConfigAndData has to run before
 * Initialize, which subscribes to the record the former loads. Permanent and temporary workers
 * both come out of MakeStaff, but only permanent ones enter staffControllers and spawnedCount, so
 * the lent worker takes up no hired place.
 */
#include "game/staff/StaffSite.h"

#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/config/GameplayConfig.h"
#include "game/config/SiteConfigs.h"
#include "game/config/StaffConfigs.h"
#include "game/persistence/GameplayData.h"
#include "game/persistence/SiteStateData.h"
#include "game/staff/StaffController.h"

using Faunel::Staff::StaffController;

const ::SiteConfig* StaffSite::Config() const { return room->config; }

Faunel::Data::SiteStateData* StaffSite::StateData() const { return room->stateData.get(); }

::Transform* StaffSite::SpawnPoint() const {
    if (::Transform* point = spawnPoint.Get()) return point;
    return GetTransform();
}

void StaffSite::InitializeConfigAndData() {
    Faunel::Data::GameplayData* data = GameplayData();
    if (!data) return;
    const UniqueGuidRef* id = ID();
    // Without an identifier the record stays null, which Initialize and SpawnStaffsIfNeeded both
    // take as nothing to do.
    if (!id) {
        Log::Error("StaffSite: '" + GetGameObject()->Name() +
                   "' has no identifier, so it has no record to load");
        return;
    }
    auto [config, state] = data->LoadStaffSiteStateData(staffType, id->Value.value);
    room->config = config;
    room->stateData = std::move(state);
    if (IGameplayManager* manager = IGameplayManager::Instance(); manager && manager->Config())
        room->staffConfig = manager->Config()->Staff.GetItem(staffType);
}

void StaffSite::Initialize() {
    Site::Initialize();
    Faunel::Data::StaffSiteStateData* state = room->stateData.get();
    if (!state) return;
    // The handler holds a Ref rather than a bare pointer, so a notice that arrives after the room
    // is gone finds null and makes nobody.
    Ref<StaffSite> self = this;
    room->stateSubscription = state->ObservableState().Subscribe([self](Rx::Unit) {
        if (StaffSite* site = self.Get()) site->SpawnStaffsIfNeeded();
    });
}

int StaffSite::SpawnStaffsIfNeeded() {
    const Faunel::Data::StaffSiteStateData* state = room->stateData.get();
    if (!state) return 0;
    int made = 0;
    // Counts those made, not those still present: with StaffCount 3 and spawnedCount 1 it makes
    // two, and a member lost later is not replaced. A failed attempt leaves spawnedCount as it
    // was, so the next call tries again.
    while (room->spawnedCount < state->StaffCount) {
        StaffController* staff = MakeStaff(false);
        if (!staff) break;
        room->staffControllers.emplace_back(staff);
        ++room->spawnedCount;
        ++made;
    }
    return made;
}

bool StaffSite::CanHireTemporaryStaff() const {
    const StaffController* staff = room->temporaryHiredStaff.Get();
    return !staff || staff->IsTemporaryHireSessionExpired();
}

StaffController* StaffSite::GetTemporaryHiredStaff() {
    // The same worker serves session after session. A failed attempt stores null, so the next call
    // tries to make one again.
    if (StaffController* staff = room->temporaryHiredStaff.Get()) return staff;
    StaffController* staff = MakeStaff(true);
    room->temporaryHiredStaff = staff;
    return staff;
}

std::vector<StaffController*> StaffSite::Staff() const {
    std::vector<StaffController*> staff;
    for (const Ref<StaffController>& member : room->staffControllers)
        if (StaffController* s = member.Get()) staff.push_back(s);
    return staff;
}

StaffController* StaffSite::MakeStaff(bool isTemporaryHired) {
    std::string problem;
    GameObject* original = nullptr;
    if (!room->staffConfig) {
        problem = "no staff record of kind " + std::string(EnumToString(staffType));
    } else if (AssetDatabase* assets = AssetDatabase::Current()) {
        original = assets->GetTemplate(room->staffConfig->ObjectPrefab, problem);
        // Checked on the template, before anything is instantiated, so a wrong prefab leaves no
        // stray object in the world.
        if (original && !original->GetComponent<StaffController>()) {
            problem = "'" + room->staffConfig->ObjectPrefab + "' is no staff member";
            original = nullptr;
        }
    } else {
        problem = "no asset database to load staff from";
    }
    if (!original) {
        // Once per room: every hire would say it again.
        if (!room->warnedNoTemplate)
            Log::Error("StaffSite: '" + GetGameObject()->Name() +
                       "' cannot make staff: " + problem);
        room->warnedNoTemplate = true;
        return nullptr;
    }
    ::Transform* at = SpawnPoint();
    GameObject* copy = GameObject::Instantiate(original, at->Position(), at->Rotation());
    auto* staff = copy ? copy->GetComponent<StaffController>() : nullptr;
    // Runs before the pointer is handed out, so callers receive a worker that already knows its
    // room and whether it is temporary.
    if (staff) staff->Initialize(this, isTemporaryHired);
    return staff;
}

void StaffSite::OnDestroy() {
    // Ended before the base class tears the site down, so that no notice makes staff in the
    // meantime.
    room->stateSubscription.Dispose();
    Site::OnDestroy();
}
