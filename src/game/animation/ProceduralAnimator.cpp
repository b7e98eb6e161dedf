/*
 * Turns parameters, triggers and layer weights into a pose for up to seven parts, worked out
 * afresh on each tick. The setters record what is asked; Tick then picks the move through
 * StartMove, advances the clocks, has Evaluate compute the move's pose, cross-fades it from the
 * pose held when the move changed, lays the carrying arms on top and lets Apply write the parts.
 * Awake has to bind the parts and capture their rest pose first, since unbound parts are skipped.
 * Three poses are kept apart: the one faded from, the blended base motion, and the one shown after
 * layer weights.
 */
#include "game/animation/ProceduralAnimator.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace {

using Move = ProceduralAnimator::Move;
using Bone = ProceduralAnimator::Bone;

constexpr float Pi = std::numbers::pi_v<float>;
constexpr float TwoPi = 2.0f * Pi;

struct TriggerEntry {
    int32_t id;
    Move move;
};

// Every trigger the animator answers to. "Idle A" and "Idle" fall back to the base motion.
constexpr TriggerEntry Triggers[] = {
    {IAnimationPlayer::ParameterId("Catch"), Move::Catch},
    {IAnimationPlayer::ParameterId("Angry 1"), Move::Angry1},
    {IAnimationPlayer::ParameterId("Angry 2"), Move::Angry2},
    {IAnimationPlayer::ParameterId("Fall"), Move::Fall},
    {IAnimationPlayer::ParameterId("FishIdle"), Move::FishIdle},
    {IAnimationPlayer::ParameterId("FishReel"), Move::FishReel},
    {IAnimationPlayer::ParameterId("WalkRob"), Move::WalkRob},
    {IAnimationPlayer::ParameterId("Idle"), Move::Idle},
    {IAnimationPlayer::ParameterId("Idle A"), Move::Idle},
    {IAnimationPlayer::ParameterId("Idle B"), Move::IdleB},
    {IAnimationPlayer::ParameterId("Idle C"), Move::IdleC},
    {IAnimationPlayer::ParameterId("Walk"), Move::Walk},
    {IAnimationPlayer::ParameterId("Eat"), Move::Eat},
    {IAnimationPlayer::ParameterId("Spin"), Move::Spin},
};

// Seconds a one-shot move lasts; 0 for the motions that loop.
constexpr float MoveDurations[static_cast<int>(Move::Count)] = {
    0.0f,  // Idle
    0.0f,  // Walk
    0.7f,  // Catch
    1.2f,  // Angry1
    1.2f,  // Angry2
    1.5f,  // Fall
    0.0f,  // FishIdle
    0.0f,  // FishReel
    0.0f,  // WalkRob
    1.6f,  // IdleB
    1.0f,  // IdleC
    0.0f,  // Eat
    0.9f,  // Spin
};

// In the order of Bone, for the error text in Awake.
constexpr const char* BoneNames[ProceduralAnimator::BoneCount] = {
    "body", "head", "leftArm", "rightArm", "leftLeg", "rightLeg", "tail"};

// A duration of 0 is also how StartMove and Tick tell a loop from a one-shot, so a new move needs
// its entry at the same position as in Move.
float Duration(Move move) { return MoveDurations[static_cast<int>(move)]; }
bool UsesWalkCycle(Move move) { return move == Move::Walk || move == Move::WalkRob; }

// Takes whole cycles rather than radians: Wave(0.25) is 1 and Wave(0.5) is about 0.
float Wave(float cycles) { return std::sin(TwoPi * cycles); }
float Smooth(float x) {
    // Clamping lets callers pass times beyond either end; the curve is flat at 0 and 1, and 0.25
    // gives about 0.16.
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}
// 0 → 1 over `edge` seconds at the start, 1 → 0 over the last `edge` seconds.
float Envelope(float t, float duration, float edge) {
    // Envelope(0.1, 1.2, 0.2) is 0.5, halfway up the rise; the falling factor is still clamped to
    // 1 there.
    return Smooth(t / edge) * Smooth((duration - t) / edge);
}
// Eased between (time, value) keys; flat before the first and after the last.
float Keys(float t, std::initializer_list<glm::vec2> keys) {
    // Needs at least one key, with times in ascending order. Two keys at the same time make a
    // jump, not a division by zero, because the later one is passed over as soon as its time is
    // reached.
    const glm::vec2* previous = keys.begin();
    if (t <= previous->x) return previous->y;
    for (const glm::vec2* key = keys.begin() + 1; key != keys.end(); ++key) {
        if (t < key->x)
            return previous->y +
                   (key->y - previous->y) * Smooth((t - previous->x) / (key->x - previous->x));
        previous = key;
    }
    return previous->y;
}
float WrapDegrees(float degrees) {
    degrees = std::fmod(degrees + 180.0f, 360.0f);
    // fmod keeps the sign of its input, so negatives need one more turn to land in -180 to 180.
    // For example -190 gives -10, then 350, then 170.
    if (degrees < 0.0f) degrees += 360.0f;
    return degrees - 180.0f;
}

}  // namespace

ProceduralAnimator::ProceduralAnimator() {
    // The built-in parameters take their slots first, 16 of the 32, so other ids cannot crowd them
    // out. The multiplier starts at 1 so that a walk moves before anyone sets a rate.
    FindOrAdd(WalkBoolId, ParameterKind::Bool);
    FindOrAdd(WalkSpeedMultiplierId, ParameterKind::Float)->value = 1.0f;
    for (const TriggerEntry& entry : Triggers) FindOrAdd(entry.id, ParameterKind::Trigger);
}

ProceduralAnimator::Parameter* ProceduralAnimator::Find(int32_t id) {
    for (int i = 0; i < parameterCount; ++i)
        if (parameters[static_cast<size_t>(i)].id == id) return &parameters[static_cast<size_t>(i)];
    return nullptr;
}

const ProceduralAnimator::Parameter* ProceduralAnimator::Find(int32_t id) const {
    // The shared search changes nothing, so dropping const here only avoids a second copy of the
    // loop.
    return const_cast<ProceduralAnimator*>(this)->Find(id);
}

ProceduralAnimator::Parameter* ProceduralAnimator::FindOrAdd(int32_t id, ParameterKind kind) {
    // The id alone is the key, and the first call fixes the kind. Slots are not removed or moved,
    // so the returned pointer stays good for the animator's life.
    if (Parameter* found = Find(id)) return found;
    if (parameterCount == MaxParameters) {
        // Logged once per animator, as a setter may be called every frame.
        if (!warnedFull) {
            warnedFull = true;
            Log::Warning("ProceduralAnimator on '" +
                         (GetGameObject() ? GetGameObject()->Name() : std::string()) +
                         "': no room for more than " + std::to_string(MaxParameters) +
                         " parameters; parameter " + std::to_string(id) +
                         " and later ones dropped");
        }
        return nullptr;
    }
    Parameter& added = parameters[static_cast<size_t>(parameterCount++)];
    added.id = id;
    added.kind = kind;
    added.value = 0.0f;
    return &added;
}

void ProceduralAnimator::SetBool(int32_t id, bool value) {
    Parameter* parameter = FindOrAdd(id, ParameterKind::Bool);
    if (!parameter) return;
    // Compared with the old value so that setting the same walk state again does not release a
    // held move.
    const bool was = parameter->value != 0.0f;
    parameter->value = value ? 1.0f : 0.0f;
    // A held move (fishing, carrying loot away) lasts until the figure starts or stops walking.
    if (id == WalkBoolId && was != value) held = false;
}

void ProceduralAnimator::SetFloat(int32_t id, float value) {
    if (Parameter* parameter = FindOrAdd(id, ParameterKind::Float)) parameter->value = value;
}

void ProceduralAnimator::SetTrigger(int32_t id) {
    Parameter* parameter = FindOrAdd(id, ParameterKind::Trigger);
    if (!parameter) return;
    parameter->value = 1.0f;
    // There is room for one pending move, so a later trigger from the table replaces an earlier
    // one before the next tick. An id outside the table is stored but starts nothing.
    for (const TriggerEntry& entry : Triggers) {
        if (entry.id != id) continue;
        pendingMove = entry.move;
        pendingTriggerId = id;
        return;
    }
}

void ProceduralAnimator::ResetTrigger(int32_t id) {
    if (Parameter* parameter = Find(id)) parameter->value = 0.0f;
    // Compares the id rather than the move, as "Idle" and "Idle A" ask for the same one. A move
    // that Tick has already started runs on.
    if (pendingMove != Move::Count && pendingTriggerId == id) pendingMove = Move::Count;
}

void ProceduralAnimator::SetLayerWeight(int layerIndex, float weight) {
    if (layerIndex < 0 || layerIndex >= LayerCount) {
        if (!warnedLayer) {
            warnedLayer = true;
            Log::Warning("ProceduralAnimator on '" +
                         (GetGameObject() ? GetGameObject()->Name() : std::string()) +
                         "': no animation layer " + std::to_string(layerIndex));
        }
        return;
    }
    if (std::isnan(weight)) return;  // keeps the weight it had rather than poison every part
    layerWeights[static_cast<size_t>(layerIndex)] = std::clamp(weight, 0.0f, 1.0f);
}

bool ProceduralAnimator::GetBool(int32_t id) const {
    const Parameter* parameter = Find(id);
    return parameter && parameter->value != 0.0f;
}

float ProceduralAnimator::GetFloat(int32_t id) const {
    const Parameter* parameter = Find(id);
    return parameter ? parameter->value : 0.0f;
}

bool ProceduralAnimator::IsTriggerSet(int32_t id) const {
    const Parameter* parameter = Find(id);
    // All kinds share one list of ids, so the kind is checked to keep a set bool from reading as a
    // trigger.
    return parameter && parameter->kind == ParameterKind::Trigger && parameter->value != 0.0f;
}

float ProceduralAnimator::LayerWeight(int layerIndex) const {
    if (layerIndex < 0 || layerIndex >= LayerCount) return 0.0f;
    return layerWeights[static_cast<size_t>(layerIndex)];
}

Transform* ProceduralAnimator::BoneTransform(Bone bone) const {
    return bones[static_cast<size_t>(bone)].node.Get();
}

void ProceduralAnimator::Awake() {
    std::string missing;
    Transform* root = GetTransform();
    for (int i = 0; i < BoneCount; ++i) {
        BoneSlot& slot = bones[static_cast<size_t>(i)];
        // Cleared before the lookup, so a part that is unused or not found stays unbound and is
        // passed over later.
        slot.node = nullptr;
        const std::string& path = BonePaths[static_cast<size_t>(i)];
        if (path.empty()) continue;
        Transform* node = root->Find(path);
        if (!node) {
            // Gathers all failed paths so that the log gets one message per figure, not one per
            // part.
            missing += (missing.empty() ? "'" : ", '") + path + "' (" + BoneNames[i] + ")";
            continue;
        }
        slot.node = node;
        slot.restPosition = node->LocalPosition();
        slot.restRotation = node->LocalRotation();
    }
    if (!missing.empty())
        Log::Error("ProceduralAnimator on '" + GetGameObject()->Name() + "': no part at " +
                   missing + "; the rest of the figure still moves");
}

// Only the transforms go back; the move, its clocks and any pending trigger are kept, and the next
// tick carries on from them.
void ProceduralAnimator::OnDisable() { RestoreRestPose(); }

void ProceduralAnimator::RestoreRestPose() {
    for (BoneSlot& slot : bones) {
        Transform* node = slot.node.Get();
        if (!node) continue;
        node->SetLocalPosition(slot.restPosition);
        node->SetLocalRotation(slot.restRotation);
    }
}

void ProceduralAnimator::LateUpdate() { Tick(Time::DeltaTime()); }

ProceduralAnimator::Move ProceduralAnimator::BaseMove() const {
    return GetBool(WalkBoolId) ? Move::Walk : Move::Idle;
}

void ProceduralAnimator::StartMove(Move move, bool hold) {
    // Set before the early return, so a trigger for a loop already running can make it held, or
    // release it, without restarting it.
    held = hold;
    // A loop asked for again carries on; a one-shot asked for again starts over.
    if (move == current && Duration(move) == 0.0f) return;
    // Fades from the blended pose, not the old move's own, so a change in the middle of a fade
    // does not jump. Wrapping matters after Spin: a yaw of 360 becomes 0, and the body does not
    // unwind a whole turn.
    for (int i = 0; i < BoneCount; ++i) {
        BonePose& from = fromPose[static_cast<size_t>(i)];
        from = basePose[static_cast<size_t>(i)];
        from.euler = glm::vec3(WrapDegrees(from.euler.x), WrapDegrees(from.euler.y),
                               WrapDegrees(from.euler.z));
    }
    // With no cross-fade time the blend starts complete, which also keeps Tick from dividing by
    // zero.
    fade = CrossFadeDuration > 0.0f ? 0.0f : 1.0f;
    // Switching between Walk and WalkRob keeps the stride where it is. This has to read the old
    // move, so it comes before the assignment to current.
    if (UsesWalkCycle(move) && !UsesWalkCycle(current)) walkPhase = 0.0f;
    current = move;
    moveTime = 0.0f;
}

void ProceduralAnimator::Tick(float deltaTime) {
    if (deltaTime < 0.0f) deltaTime = 0.0f;

    // A pending trigger comes first and can cut a one-shot short.
    if (pendingMove != Move::Count) {
        const Move asked = pendingMove;
        pendingMove = Move::Count;
        if (Parameter* trigger = Find(pendingTriggerId)) trigger->value = 0.0f;
        // Idle means whatever the walk bool calls for, so it yields Walk while the bool is set.
        // Any other loop is held; a one-shot needs no hold because its duration ends it.
        if (asked == Move::Idle)
            StartMove(BaseMove(), false);
        else
            StartMove(asked, Duration(asked) == 0.0f);
    } else if (Duration(current) > 0.0f) {
        // The walk bool is not looked at while a one-shot runs; BaseMove reads it at the end, so
        // walking that began meanwhile is picked up here.
        if (moveTime >= Duration(current)) StartMove(BaseMove(), false);
    } else if (!held && current != BaseMove()) {
        // An unheld loop follows the walk bool, which starts and stops the ordinary walk.
        StartMove(BaseMove(), false);
    }

    moveTime += deltaTime;
    // Wrapped to keep float precision over a long run. At 1000 s the 0.3 and 0.5 cycle rates used
    // with this clock have done 300 and 500 whole cycles, so the wrap does not show.
    idleTime = std::fmod(idleTime + deltaTime, 1000.0f);
    if (UsesWalkCycle(current)) {
        // A rate that is not finite stands the walk still rather than break the pose.
        const float rate = GetFloat(WalkSpeedMultiplierId);
        // Adding up the phase, rather than multiplying total time by the rate, lets the rate
        // change mid-stride without the legs jumping.
        walkPhase +=
            deltaTime * WalkCyclesPerSecond * (std::isfinite(rate) ? std::max(0.0f, rate) : 0.0f);
    }
    if (fade < 1.0f) fade = std::min(1.0f, fade + deltaTime / CrossFadeDuration);

    const float target = layerWeights[CarryLayer];
    // Crossing from 0 to 1 takes CrossFadeDuration: a 0.05 s tick at 0.2 s moves the weight by
    // 0.25. The min and max below stop it exactly on the target.
    const float step = CrossFadeDuration > 0.0f ? deltaTime / CrossFadeDuration : 1.0f;
    if (shownCarryWeight < target)
        shownCarryWeight = std::min(target, shownCarryWeight + step);
    else
        shownCarryWeight = std::max(target, shownCarryWeight - step);

    Pose pose{};
    // A one-shot is held at its last instant if a tick overshoots: Catch at 0.74 s is posed at 0.7
    // s, and the next tick returns to the base motion.
    Evaluate(current, Duration(current) > 0.0f ? std::min(moveTime, Duration(current)) : moveTime,
             pose);
    const float blend = Smooth(fade);
    const float baseWeight = layerWeights[0];
    for (int i = 0; i < BoneCount; ++i) {
        const size_t b = static_cast<size_t>(i);
        // Stored before the layer weight is applied, since StartMove fades from it and the weight
        // would otherwise count twice. A weight of 0 shows the rest pose.
        basePose[b].euler = glm::mix(fromPose[b].euler, pose[b].euler, blend);
        basePose[b].offset = glm::mix(fromPose[b].offset, pose[b].offset, blend);
        shownPose[b].euler = basePose[b].euler * baseWeight;
        shownPose[b].offset = basePose[b].offset * baseWeight;
    }

    if (shownCarryWeight > 0.0f) {
        // Walking bobs the arms twice per cycle, once for each step; otherwise they rise and fall
        // with the breathing.
        const float bob =
            UsesWalkCycle(current) ? 3.0f * Wave(2.0f * walkPhase) : 1.5f * Wave(0.3f * idleTime);
        const float w = Smooth(shownCarryWeight);
        // Blends over the weighted base and only into the shown pose, so the arms can carry with
        // layer 0 at 0 and the next cross-fade does not pick up the carry.
        for (Bone arm : {Bone::LeftArm, Bone::RightArm}) {
            const float side = arm == Bone::LeftArm ? -1.0f : 1.0f;
            BonePose& shown = shownPose[static_cast<size_t>(arm)];
            const glm::vec3 carry(-CarryArmAngle + bob, 0.0f, -side * 8.0f);
            shown.euler = glm::mix(shown.euler, carry, w);
            shown.offset = glm::mix(shown.offset, glm::vec3(0.0f), w);
        }
    }
    Apply();
}

void ProceduralAnimator::Apply() {
    for (int i = 0; i < BoneCount; ++i) {
        const BoneSlot& slot = bones[static_cast<size_t>(i)];
        Transform* node = slot.node.Get();
        if (!node) continue;
        const BonePose& pose = shownPose[static_cast<size_t>(i)];
        // Built from the rest pose every time, so nothing accumulates; a local position or
        // rotation that other code gives a bound part is overwritten on the next tick.
        node->SetLocalRotation(slot.restRotation * Transform::EulerToQuat(pose.euler));
        node->SetLocalPosition(slot.restPosition + pose.offset);
    }
}

// Adds onto the pose it is given, which must therefore start at zero. It changes no state of the
// animator; the walk and breathing read their own clocks, the rest runs on t.
void ProceduralAnimator::Evaluate(Move move, float t, Pose& pose) const {
    auto at = [&pose](Bone bone) -> BonePose& { return pose[static_cast<size_t>(bone)]; };
    BonePose& body = at(Bone::Body);
    BonePose& head = at(Bone::Head);
    BonePose& leftArm = at(Bone::LeftArm);
    BonePose& rightArm = at(Bone::RightArm);
    BonePose& leftLeg = at(Bone::LeftLeg);
    BonePose& rightLeg = at(Bone::RightLeg);
    BonePose& tail = at(Bone::Tail);

    // Breathing under everything but the walk, which has its own rhythm.
    auto breathe = [&] {
        const float breath = Wave(0.3f * idleTime);
        body.offset.y += 0.012f * breath;
        // The head trails the breath by a tenth of a cycle.
        head.euler.x += 2.0f * Wave(0.3f * idleTime - 0.1f);
        leftArm.euler.z -= 1.5f * breath;
        rightArm.euler.z += 1.5f * breath;
        tail.euler.y += 12.0f * Wave(0.5f * idleTime);
    };
    // The legs and arms of a stride; positive pitch swings a limb backwards.
    auto gait = [&](float phase) {
        // Each arm swings with the opposite leg. At phase 0.25 the left leg is 30 degrees back and
        // the left arm 25 forward with the default swings, and the right side mirrors them.
        const float s = Wave(phase);
        leftLeg.euler.x += LegSwing * s;
        rightLeg.euler.x -= LegSwing * s;
        leftArm.euler.x -= ArmSwing * s;
        rightArm.euler.x += ArmSwing * s;
        leftArm.euler.z -= 3.0f;
        rightArm.euler.z += 3.0f;
        // Doubling the frequency lifts the body once per step: 0 at phase 0, 0.05 at 0.25 and 0
        // again at 0.5.
        body.offset.y += 0.05f * (0.5f - 0.5f * std::cos(2.0f * TwoPi * phase));
        body.euler.z += 2.5f * s;
        head.euler.z -= 2.5f * s;
        head.euler.x -= 1.5f * std::cos(2.0f * TwoPi * phase);
        tail.euler.x -= 10.0f;
        tail.euler.y += 18.0f * s;
    };

    const float duration = Duration(move);
    switch (move) {
        case Move::Idle:
        case Move::Count:
            breathe();
            break;
        case Move::Walk:
            gait(walkPhase);
            break;
        case Move::Catch: {
            breathe();
            // The right arm goes up by 0.25 s, sweeps down by 0.42 s and returns. Each track ends
            // at 0 on the move's 0.7 s duration, so the key times and the table must change
            // together.
            rightArm.euler.x +=
                Keys(t, {{0.0f, 0.0f}, {0.25f, -165.0f}, {0.42f, -50.0f}, {0.7f, 0.0f}});
            leftArm.euler.x += Keys(t, {{0.0f, 0.0f}, {0.3f, -40.0f}, {0.7f, 0.0f}});
            body.euler.x += Keys(t, {{0.0f, 0.0f}, {0.25f, -6.0f}, {0.42f, 12.0f}, {0.7f, 0.0f}});
            head.euler.x += Keys(t, {{0.0f, 0.0f}, {0.42f, 10.0f}, {0.7f, 0.0f}});
            break;
        }
        case Move::Angry1: {
            breathe();
            // Eases the gesture in and out over 0.2 s, so it is back to plain breathing when the
            // move ends.
            const float env = Envelope(t, duration, 0.2f);
            const float shake = Wave(7.0f * t);
            leftArm.euler += glm::vec3(-150.0f + 12.0f * shake, 0.0f, -15.0f) * env;
            rightArm.euler += glm::vec3(-150.0f - 12.0f * shake, 0.0f, 15.0f) * env;
            // The absolute value makes every half wave a hop: one each 0.2 s, six in the 1.2 s.
            body.offset.y += 0.06f * std::fabs(std::sin(5.0f * Pi * t)) * env;
            head.euler.x += (-10.0f + 5.0f * shake) * env;
            // The legs take opposite halves of one wave, so one stamps during the first 0.2 s and
            // the other during the next.
            leftLeg.euler.x -= 15.0f * std::max(0.0f, Wave(2.5f * t)) * env;
            rightLeg.euler.x -= 15.0f * std::max(0.0f, -Wave(2.5f * t)) * env;
            break;
        }
        case Move::Angry2: {
            breathe();
            const float env = Envelope(t, duration, 0.2f);
            leftArm.euler += glm::vec3(20.0f, 0.0f, -45.0f) * env;
            rightArm.euler += glm::vec3(20.0f, 0.0f, 45.0f) * env;
            head.euler.y += 28.0f * Wave(2.5f * t) * env;
            body.euler.x += 6.0f * env;
            body.euler.z += 3.0f * Wave(2.5f * t) * env;
            break;
        }
        case Move::Fall: {
            // Over backwards by 0.3 s, lying until 0.95 s, upright again at 1.5 s. No breathing or
            // gait is added, so these keys alone shape the fall.
            body.euler.x += Keys(t, {{0.0f, 0.0f}, {0.3f, -80.0f}, {0.95f, -80.0f}, {1.5f, 0.0f}});
            body.offset.y += Keys(t, {{0.0f, 0.0f}, {0.3f, 0.15f}, {0.95f, 0.15f}, {1.5f, 0.0f}});
            const float splay =
                Keys(t, {{0.0f, 0.0f}, {0.3f, 70.0f}, {0.95f, 50.0f}, {1.5f, 0.0f}});
            leftArm.euler.z -= splay;
            rightArm.euler.z += splay;
            const float kick =
                Keys(t, {{0.0f, 0.0f}, {0.3f, -35.0f}, {0.95f, -20.0f}, {1.5f, 0.0f}});
            leftLeg.euler.x += kick;
            rightLeg.euler.x += kick * 0.6f;
            head.euler.x += Keys(t, {{0.0f, 0.0f}, {0.3f, -20.0f}, {0.95f, 10.0f}, {1.5f, 0.0f}});
            break;
        }
        case Move::FishIdle: {
            breathe();
            const float sway = 3.0f * Wave(t / 3.0f);
            leftArm.euler += glm::vec3(-50.0f + sway, 0.0f, 12.0f);
            rightArm.euler += glm::vec3(-50.0f + sway, 0.0f, -12.0f);
            head.euler.x += 8.0f;
            break;
        }
        case Move::FishReel: {
            breathe();
            leftArm.euler += glm::vec3(-50.0f, 0.0f, 12.0f);
            // Pitch follows a sine and roll a cosine at the same two cycles a second, a quarter
            // cycle apart, which turns the hand in a loop.
            rightArm.euler += glm::vec3(-55.0f + 14.0f * Wave(2.0f * t), 0.0f,
                                        -10.0f + 10.0f * std::cos(TwoPi * 2.0f * t));
            body.euler.x += -5.0f + 2.0f * Wave(2.0f * t);
            head.euler.x += 5.0f;
            break;
        }
        case Move::WalkRob: {
            // Has to run before the arms are set: those lines assign instead of adding, and so
            // replace the swing that gait gave them.
            gait(walkPhase);
            // Arms hug the loot instead of swinging; crouched and leaning in.
            leftArm.euler = glm::vec3(-80.0f + 4.0f * Wave(2.0f * walkPhase), 0.0f, 15.0f);
            rightArm.euler = glm::vec3(-80.0f + 4.0f * Wave(2.0f * walkPhase), 0.0f, -15.0f);
            body.offset.y -= 0.06f;
            body.euler.x += 12.0f;
            break;
        }
        case Move::IdleB: {
            breathe();
            const float env = Envelope(t, duration, 0.3f);
            // One full sine over the move looks to one side and then the other: 40 degrees at 0.4
            // s and -40 at 1.2 s, with the envelope at 1 both times.
            head.euler.y += 40.0f * std::sin(TwoPi * t / duration) * env;
            head.euler.x -= 5.0f * env;
            tail.euler.y += 25.0f * Wave(1.5f * t);
            break;
        }
        case Move::IdleC: {
            breathe();
            // The clamp keeps the hop at 0 outside 0.2 to 0.7 s, with its peak at 0.45 s. The
            // crouch keys dip the body just before take-off and after landing.
            const float hop = std::sin(Pi * std::clamp((t - 0.2f) / 0.5f, 0.0f, 1.0f));
            const float crouch = Keys(t, {{0.0f, 0.0f},
                                          {0.15f, 1.0f},
                                          {0.25f, 0.0f},
                                          {0.75f, 0.0f},
                                          {0.85f, 1.0f},
                                          {1.0f, 0.0f}});
            body.offset.y += 0.3f * hop - 0.05f * crouch;
            leftArm.euler.x -= 20.0f * hop;
            rightArm.euler.x -= 20.0f * hop;
            leftLeg.euler.x += 20.0f * hop;
            rightLeg.euler.x += 20.0f * hop;
            tail.euler.x -= 30.0f * hop;
            break;
        }
        case Move::Eat: {
            breathe();
            // The head stays lowered and nods between 27 and 43 degrees, once every 0.8 s.
            head.euler.x += 35.0f + 8.0f * Wave(1.25f * t);
            body.euler.x += 6.0f;
            body.offset.y -= 0.03f;
            leftArm.euler.x -= 5.0f;
            rightArm.euler.x -= 5.0f;
            break;
        }
        case Move::Spin: {
            breathe();
            // Ends on a full 360, which looks the same as the start; StartMove wraps it to 0
            // before fading on.
            body.euler.y += 360.0f * Smooth(t / duration);
            const float lift = std::sin(Pi * std::clamp(t / duration, 0.0f, 1.0f));
            body.offset.y += 0.12f * lift;
            tail.euler.x -= 20.0f * lift;
            break;
        }
    }
}
