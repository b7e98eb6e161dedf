/*
 * Moves the zone buttons out from a shared hide position to their placeholders and back, and turns
 * a press on one into a move to that zone. Awake hooks up the listeners and puts everything in the
 * hidden look; Toggle then refreshes the lock layers, flips isOpen and plays one of two sequences.
 * Both sequences have this object as their target, so Tweens::Kill(this) drops whatever is still
 * running before a new one is built. Entries, placeholders and zone numbers share one index: entry
 * i stands for zone i and flies to placeholder i.
 */
#include "game/ui/ZoneSelectContainer.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "game/persistence/GameplayData.h"
#include "game/services/SoundPlayer.h"
#include "game/world/GameplayInterfaces.h"

namespace {

// The getter and setter hold a Ref and test it on each call, so a rect that has gone makes the
// tween do nothing instead of writing through a dead pointer. The z of 0 is only padding, since
// the tween works on vec3.
Tween MoveAnchored(RectTransform* rect, glm::vec2 to, float duration) {
    Ref<RectTransform> target = rect;
    return Tweens::To(
        [target] { return target ? glm::vec3(target->AnchoredPosition, 0.0f) : glm::vec3(0.0f); },
        [target](glm::vec3 p) {
            if (RectTransform* t = target.Get()) t->AnchoredPosition = glm::vec2(p);
        },
        glm::vec3(to, 0.0f), duration);
}

}  // namespace

void ZoneSelectContainer::Awake() {
    run->zoneListeners.clear();
    for (size_t i = 0; i < zoneButtonEntries.size(); ++i) {
        ::Button* button = zoneButtonEntries[i].Button.Get();
        if (!button) {
            // The 0 keeps zoneListeners[i] in step with zoneButtonEntries[i]; OnDestroy pairs the
            // two by index, and skipping a missing button would shift every later id.
            run->zoneListeners.push_back(0);
            continue;
        }
        // A copied selector's buttons come without listeners; an authored one may carry some.
        button->OnClick.RemoveAllListeners();
        // Captured by value, so each listener keeps the number of its own zone.
        const int index = static_cast<int>(i);
        run->zoneListeners.push_back(
            button->OnClick.AddListener([this, index] { OnZoneButtonClicked(index); }));
    }
    if (::Button* toggle = zoneSelectButton.Get())
        run->toggleListener = toggle->OnClick.AddListener([this] { Toggle(); });
    else
        Log::Warning("ZoneSelectContainer: '" + GetGameObject()->Name() +
                     "' has no zoneSelectButton; it cannot be opened");
    // The dot is driven by the registry's stream, so without a registry it is left uninitialized.
    if (AttentionDot* dot = attentionDot.Get())
        if (IGameplayManager* registry = IGameplayManager::Instance())
            dot->Initialize(registry->NextZoneUnlockedObservable());
    // Gives the first open its starting point: buttons at the hide position with scale 0, arrow at
    // alpha 0, marker inactive.
    CloseImmediately();
}

void ZoneSelectContainer::OnDestroy() {
    Tweens::Kill(this);
    // Checking both sizes covers an object whose Awake has not run, when zoneListeners is still
    // empty.
    for (size_t i = 0; i < zoneButtonEntries.size() && i < run->zoneListeners.size(); ++i)
        if (::Button* button = zoneButtonEntries[i].Button.Get())
            button->OnClick.RemoveListener(run->zoneListeners[i]);
    run->zoneListeners.clear();
    if (::Button* toggle = zoneSelectButton.Get())
        toggle->OnClick.RemoveListener(run->toggleListener);
    run->toggleListener = 0;
}

const ZoneSelectContainer::ZoneButtonEntry* ZoneSelectContainer::Entry(int zoneIndex) const {
    // Also turns the -1 of CurrentZone into null. The returned pointer reaches into the vector, so
    // it is good only while the entries stay unchanged.
    if (zoneIndex < 0 || zoneIndex >= static_cast<int>(zoneButtonEntries.size())) return nullptr;
    return &zoneButtonEntries[static_cast<size_t>(zoneIndex)];
}

int ZoneSelectContainer::CurrentZone() const {
    IGameplayManager* registry = IGameplayManager::Instance();
    // The registry's zone id doubles as a button index, and -1 matches no button.
    return registry ? static_cast<int>(registry->ZoneID()) : -1;
}

void ZoneSelectContainer::CloseImmediately() {
    Tweens::Kill(this);
    const RectTransform* hide = zoneButtonHidePosition.Get();
    for (const ZoneButtonEntry& entry : zoneButtonEntries) {
        RectTransform* root = entry.RootTransform.Get();
        if (!root) continue;
        // Without a hide position the buttons stay where they are and are hidden by their zero
        // scale alone.
        if (hide) root->AnchoredPosition = hide->AnchoredPosition;
        root->GetTransform()->SetLocalScale(glm::vec3(0.0f));
    }
    ShowYouAreHere(false);
    if (CanvasGroup* arrow = arrowCanvasGroup.Get()) arrow->SetAlpha(0.0f);
}

void ZoneSelectContainer::RefreshButtons() {
    IGameplayManager* registry = IGameplayManager::Instance();
    const Faunel::Data::GameplayData* data = registry ? registry->Data() : nullptr;
    for (size_t i = 0; i < zoneButtonEntries.size(); ++i) {
        // With no registry or no data every zone shows as locked. The two layers get opposite
        // values, so they are not both active after a refresh.
        const bool unlocked = data && data->IsZoneUnlocked(static_cast<int>(i));
        if (GameObject* layer = zoneButtonEntries[i].UnlockedLayer.Get())
            layer->SetActive(unlocked);
        if (GameObject* layer = zoneButtonEntries[i].LockedLayer.Get()) layer->SetActive(!unlocked);
    }
}

void ZoneSelectContainer::Toggle() {
    RefreshButtons();
    const bool wasOpen = isOpen;
    // Flipped before the animation is built, so IsOpen tells where the selector is heading, not
    // whether the movement has finished.
    isOpen = !isOpen;
    if (wasOpen)
        PlayClose();
    else
        PlayOpen();
    SoundPlayer::Instance().Shot(TYPE_SOUND::BUTTON);
}

float ZoneSelectContainer::OpenDuration() const {
    // The max keeps an empty list from computing 0 - 1 in size_t, which would wrap to a huge
    // number. With the default timings and five buttons the total is 0.2 + 0.08 * 4 + 0.2 + 0.1 +
    // 0.1 = 0.92 seconds.
    const float spread = zoneIconMoveSpacingDelay *
                         static_cast<float>(std::max<size_t>(zoneButtonEntries.size(), 1) - 1);
    return arrowIconFadeDuration + spread + zoneIconMoveDuration + youAreHereMoveDuration +
           youAreHereTextMoveDuration;
}

void ZoneSelectContainer::ShowYouAreHere(bool shown) {
    if (RectTransform* marker = youAreHereTransform.Get())
        marker->GetGameObject()->SetActive(shown);
    if (RectTransform* text = youAreHereTextTransform.Get())
        text->GetGameObject()->SetActive(shown);
}

void ZoneSelectContainer::PlayOpen() {
    Tweens::Kill(this);
    Sequence open = Tweens::NewSequence();
    open.SetTarget(this);
    if (CanvasGroup* arrow = arrowCanvasGroup.Get())
        open.Insert(0.0f, Tweens::Fade(arrow, 1.0f, arrowIconFadeDuration));
    // The buttons wait until the arrow's fade is over. fanEnd then follows the latest button to
    // arrive, and stays at fanStart if none can be placed.
    const float fanStart = arrowIconFadeDuration;
    float fanEnd = fanStart;
    for (size_t i = 0; i < zoneButtonEntries.size(); ++i) {
        RectTransform* root = zoneButtonEntries[i].RootTransform.Get();
        const RectTransform* place =
            i < zoneButtonPlaceholders.size() ? zoneButtonPlaceholders[i].Get() : nullptr;
        if (!root || !place) continue;
        // The slot depends on i, so a skipped entry leaves a gap in time instead of pulling the
        // later ones forward. With the defaults, button 2 starts at 0.2 + 0.16 = 0.36 and arrives
        // at 0.56.
        const float at = fanStart + zoneIconMoveSpacingDelay * static_cast<float>(i);
        open.Insert(at, MoveAnchored(root, place->AnchoredPosition, zoneIconMoveDuration));
        open.Insert(at, Tweens::Scale(root->GetTransform(), 1.0f, zoneIconMoveDuration));
        fanEnd = std::max(fanEnd, at + zoneIconMoveDuration);
    }

    const int current = CurrentZone();
    RectTransform* marker = youAreHereTransform.Get();
    const RectTransform* place =
        current >= 0 && current < static_cast<int>(zoneButtonPlaceholders.size())
            ? zoneButtonPlaceholders[static_cast<size_t>(current)].Get()
            : nullptr;
    // Outside a zone, or without a marker or a placeholder for it, the sequence holds only the
    // arrow and the fan.
    if (!marker || !place) return;
    const glm::vec2 from = place->AnchoredPosition;
    const RectTransform* line = youAreHereHoverLine.Get();
    // The marker keeps the placeholder's x and takes the line's y, so it moves straight up or
    // down. Without a line the hover point equals the start and it stands still.
    const glm::vec2 hover{from.x, line ? line->AnchoredPosition.y : from.y};
    Ref<ZoneSelectContainer> self = this;
    // Inserted at the same time as the move below and ahead of it, so the marker is shown and set
    // on the placeholder just as its move begins. The Ref guards against the selector having gone
    // by then.
    open.InsertCallback(fanEnd, [self, from] {
        ZoneSelectContainer* me = self.Get();
        if (!me) return;
        if (RectTransform* m = me->youAreHereTransform.Get()) {
            m->GetGameObject()->SetActive(true);
            m->AnchoredPosition = from;
        }
    });
    open.Insert(fanEnd, MoveAnchored(marker, hover, youAreHereMoveDuration));
    RectTransform* text = youAreHereTextTransform.Get();
    if (!text) return;
    const float textStart = fanEnd + youAreHereMoveDuration;
    // The text starts at the marker's hover point with alpha 0, then slides right by
    // YouAreHereTextShift while it fades in. It waits for the marker to finish its own move.
    open.InsertCallback(textStart, [self, hover] {
        ZoneSelectContainer* me = self.Get();
        RectTransform* t = me ? me->youAreHereTextTransform.Get() : nullptr;
        if (!t) return;
        t->GetGameObject()->SetActive(true);
        t->AnchoredPosition = hover;
        if (auto* group = t->GetGameObject()->GetComponent<CanvasGroup>()) group->SetAlpha(0.0f);
    });
    open.Insert(textStart, MoveAnchored(text, hover + glm::vec2(YouAreHereTextShift, 0.0f),
                                        youAreHereTextMoveDuration));
    // The CanvasGroup is optional; without one the text appears at full strength and only slides.
    if (auto* group = text->GetGameObject()->GetComponent<CanvasGroup>())
        open.Insert(textStart, Tweens::Fade(group, 1.0f, youAreHereTextMoveDuration));
}

void ZoneSelectContainer::PlayClose() {
    Tweens::Kill(this);
    // The marker and its text vanish at once, so they do not hang over buttons that are already
    // leaving.
    ShowYouAreHere(false);
    Sequence close = Tweens::NewSequence();
    close.SetTarget(this);
    const RectTransform* hide = zoneButtonHidePosition.Get();
    const size_t n = zoneButtonEntries.size();
    float fanEnd = 0.0f;
    // Delays run backwards: with three buttons and the default timings, button 2 leaves at 0,
    // button 1 at 0.08 and button 0 at 0.16, which makes fanEnd 0.36. As i < n, the unsigned n - 1
    // - i cannot wrap.
    for (size_t i = 0; i < n; ++i) {
        RectTransform* root = zoneButtonEntries[i].RootTransform.Get();
        if (!root) continue;
        // The last button goes first, back along the way they came.
        const float at = zoneIconMoveSpacingDelay * static_cast<float>(n - 1 - i);
        if (hide)
            close.Insert(at, MoveAnchored(root, hide->AnchoredPosition, zoneIconMoveDuration));
        close.Insert(at, Tweens::Scale(root->GetTransform(), 0.0f, zoneIconMoveDuration));
        fanEnd = std::max(fanEnd, at + zoneIconMoveDuration);
    }
    // Placed after the last button is in, the mirror of PlayOpen, where the arrow comes first.
    if (CanvasGroup* arrow = arrowCanvasGroup.Get())
        close.Insert(fanEnd, Tweens::Fade(arrow, 0.0f, arrowIconFadeDuration));
}

void ZoneSelectContainer::OnZoneButtonClicked(int index) {
    if (index < 0 || index >= static_cast<int>(zoneButtonEntries.size())) {
        Log::Warning("ZoneSelectContainer: no zone button " + std::to_string(index));
        return;
    }
    IGameplayManager* registry = IGameplayManager::Instance();
    const Faunel::Data::GameplayData* data = registry ? registry->Data() : nullptr;
    // A press that cannot lead to travel is dropped silently, before ZoneButtonClicked fires, so
    // listeners hear only of unlocked zones other than the current one.
    if (!data || index == CurrentZone() || !data->IsZoneUnlocked(index)) return;
    ZoneButtonClicked.Invoke(index);
    // The callback below captures the registry pointer and the zone but not this. It compares the
    // pointer with the current instance before using it, so a registry that has since been
    // replaced is not called.
    const auto zone = static_cast<GameplayScene>(index);
    // The travel tears this zone down, the selector with it: nothing of it is touched after.
    registry->TryMoveToZone(zone, [registry, zone] {
        if (IGameplayManager::Instance() == registry) registry->LoadZoneScene(zone);
    });
}
