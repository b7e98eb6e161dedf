#pragma once

#include <memory>
#include <vector>

#include "engine/rx/Disposable.h"
#include "game/config/ConfigEnums.h"
#include "game/sites/Site.h"

struct StaffConfig;
struct StaffSiteConfig;
namespace Faunel::Data {
class StaffSiteStateData;
}
namespace Faunel::Staff {
class StaffController;
}

// The room of one staff kind: it keeps as many staff members at work as the player has hired
// (its record's StaffCount; a hire raises the count and publishes the record's change notice,
// and the room makes the one new member), and it lends the one temporary worker the temporary
// hire region sends to work a session at a time.
class StaffSite final : public Site {
public:
    ::SiteType SiteType() const override { return ::SiteType::Staff; }
    const ::SiteConfig* Config() const override;
    Faunel::Data::SiteStateData* StateData() const override;
    const StaffSiteConfig* SiteConfig() const { return room->config; }
    Faunel::Data::StaffSiteStateData* StaffStateData() const { return room->stateData.get(); }

    ::StaffType StaffType() const { return staffType; }
    int StaffGroupID() const { return staffGroupID; }
    // Where staff members appear; the room itself unless the template names a point.
    ::Transform* SpawnPoint() const;

    // Makes the staff members hired but not yet made; how many it made.
    int SpawnStaffsIfNeeded();
    // No temporary worker yet, or its session is over.
    bool CanHireTemporaryStaff() const;
    // The room's temporary worker, made on first use; it waits in standby until the hire region
    // starts its session. Null when the room cannot make staff.
    Faunel::Staff::StaffController* GetTemporaryHiredStaff();
    // The permanent staff members made so far (those still there).
    std::vector<Faunel::Staff::StaffController*> Staff() const;

    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        Site::Describe(a);
        a("staffType", staffType);
        a("staffGroupID", staffGroupID);
        a("spawnPoint", spawnPoint);
    }

protected:
    void InitializeConfigAndData() override;
    void Initialize() override;

private:
    // A new staff member at the spawn point, initialized; null (after one line) without a template.
    Faunel::Staff::StaffController* MakeStaff(bool isTemporaryHired);

    ::StaffType staffType = ::StaffType::Feed;
    int staffGroupID = 0;
    Ref<::Transform> spawnPoint;

    struct Runtime {
        const StaffSiteConfig* config = nullptr;
        std::shared_ptr<Faunel::Data::StaffSiteStateData> stateData;
        const StaffConfig* staffConfig = nullptr;
        std::vector<Ref<Faunel::Staff::StaffController>> staffControllers;
        // How many were made, whether or not they are still there: a hire makes one, never more.
        int spawnedCount = 0;
        Ref<Faunel::Staff::StaffController> temporaryHiredStaff;
        Rx::Disposable stateSubscription;
        bool warnedNoTemplate = false;
    };
    PerInstance<Runtime> room;
};
