/*
 * Plays camera focus requests one at a time from a queue. Registering appends an entry, and
 * HandleNextFocusTarget starts a routine for the front one only while no session is open. Both the
 * routine's normal end and StopCurrentFocus clear the session flag before asking for the next
 * entry; with the queue empty, the camera is released and the arrow hidden.
 */
#include "game/tutorial/GuideManager.h"

#include "engine/core/GameObject.h"
#include "engine/routine/RoutineRunner.h"
#include "game/camera/VirtualFocusCamera.h"

void GuideManager::Awake() { HideTargetIndicator(); }

void GuideManager::RegisterFocusTarget(FocusEntry entry) {
    run->focusTargetQueue.push_back(std::move(entry));
    HandleNextFocusTarget();
}

// Also cuts short a request that is still waiting or holding: its routine is stopped, so its
// finished action does not run.
void GuideManager::StopCurrentFocus() {
    run->hasActiveFocusSession = false;
    HandleNextFocusTarget();
}

void GuideManager::HandleNextFocusTarget() {
    if (run->hasActiveFocusSession) return;
    run->focusRoutine.Stop();
    if (run->focusTargetQueue.empty()) {
        if (VirtualFocusCamera* camera = virtualFocusCamera.Get()) camera->StopFocus();
        HideTargetIndicator();
        return;
    }
    FocusEntry entry = std::move(run->focusTargetQueue.front());
    run->focusTargetQueue.pop_front();
    // Set before the routine starts, so a request registered while this one is shown is only
    // queued.
    run->hasActiveFocusSession = true;
    run->focusRoutine = Routines::Start(this, FocusRoutine(std::move(entry)));
}

Routine GuideManager::FocusRoutine(FocusEntry entry) {
    if (entry.PreFocusWait > 0.0f) co_await WaitForSecondsRealtime(entry.PreFocusWait);
    if (entry.ShowArrowIndicator) ShowTargetIndicator(entry.FocusTarget);
    if (VirtualFocusCamera* camera = virtualFocusCamera.Get())
        camera->SetFocusTarget(entry.FocusTarget, entry.FocusOrthoSize);
    co_await WaitForSecondsRealtime(FocusHoldTime);
    if (entry.FocusFinishedAction) {
        // The session stays open until the action's owner calls StopCurrentFocus.
        entry.FocusFinishedAction();
        co_return;
    }
    // Without a finished action a request lasts PreFocusWait + 1.5 + 0.5 real seconds, so 3
    // seconds for a wait of 1.
    co_await WaitForSecondsRealtime(FocusEndTime);
    run->hasActiveFocusSession = false;
    HandleNextFocusTarget();
}

void GuideManager::ShowTargetIndicator(::Transform* point) {
    GameObject* arrow = targetIndicatorObject.Get();
    if (!arrow || !point) return;
    arrow->GetTransform()->SetPosition(point->Position());
    arrow->SetActive(true);
}

void GuideManager::HideTargetIndicator() {
    if (GameObject* arrow = targetIndicatorObject.Get()) arrow->SetActive(false);
}

void GuideManager::OnDestroy() {
    run->focusRoutine.Stop();
    run->focusTargetQueue.clear();
}
