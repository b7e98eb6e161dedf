#include "game/camera/AutoRotate.h"

#include <cmath>

#include "engine/core/Time.h"

AutoRotate::AutoRotate(const AutoRotate& other)
    : TbMonobehavior(other), Speed(other.Speed), Axis(other.Axis) {}

AutoRotate::~AutoRotate() = default;

void AutoRotate::Update() {
    // Kept within one turn: the pose is the same, and a long session's total would otherwise
    // grow past the point where a frame's step still registers in a float.
    newValue = std::fmod(newValue + Time::DeltaTime() * Speed, 360.0f);
    ::Transform* t = Transform();
    const glm::quat current = t->LocalRotation();
    glm::vec3 angles =
        hasWritten && current == writtenRotation ? writtenAngles : t->LocalEulerAngles();
    const int axis = static_cast<int>(Axis);
    angles[axis >= 0 && axis <= 2 ? axis : 2] = newValue;
    t->SetLocalEulerAngles(angles);
    writtenAngles = angles;
    writtenRotation = t->LocalRotation();
    hasWritten = true;
}
