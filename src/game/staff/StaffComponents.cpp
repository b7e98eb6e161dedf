/*
 * Hands the staff site, the five staff controllers and the temporary hire region to the component
 * registry in one call.
 */
#include "game/staff/StaffComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/staff/CashierStaffController.h"
#include "game/staff/CleanPooStaffController.h"
#include "game/staff/FeedStaffController.h"
#include "game/staff/FisherStaffController.h"
#include "game/staff/SecurityStaffController.h"
#include "game/staff/StaffSite.h"
#include "game/staff/TemporaryHireStaffRegion.h"

void RegisterStaffComponents() {
    // A new staff kind has to be added to this list, with its header included above, before data
    // can name it.
    ComponentRegistry::Register<StaffSite, Faunel::Staff::Feed::FeedStaffController,
                                Faunel::Staff::CleanPoo::CleanPooStaffController,
                                Faunel::Staff::Cashier::CashierStaffController,
                                Faunel::Staff::Fisher::FisherStaffController,
                                Faunel::Staff::Security::SecurityStaffController,
                                TemporaryHireStaffRegion>();
}
