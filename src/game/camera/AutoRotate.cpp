#include "game/camera/AutoRotate.h"

#include <cmath>

#include "engine/core/Time.h"

AutoRotate::~AutoRotate() = default;

void AutoRotate::Update() {
    // Kept within one turn: the pose is the same, and a long session's total would otherwise
    // grow past the point where a frame's step still registers in a float.
    run->newValue = std::fmod(run->newValue + Time::DeltaTime() * Speed, 360.0f);
    ::Transform* t = Transform();
    const glm::quat current = t->LocalRotation();
    glm::vec3 angles = run->hasWritten && current == run->writtenRotation ? run->writtenAngles
                                                                          : t->LocalEulerAngles();
    const int axis = static_cast<int>(Axis);
    angles[axis >= 0 && axis <= 2 ? axis : 2] = run->newValue;
    t->SetLocalEulerAngles(angles);
    run->writtenAngles = angles;
    run->writtenRotation = t->LocalRotation();
    run->hasWritten = true;
}
