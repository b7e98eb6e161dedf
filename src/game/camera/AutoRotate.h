#pragma once

#include <glm/glm.hpp>

#include "engine/json/JsonTraits.h"
#include "game/foundation/TbMonobehavior.h"

enum class RotateAxis { X = 0, Y = 1, Z = 2 };

template <>
struct Json::EnumNames<RotateAxis> {
    static constexpr Json::EnumEntry<RotateAxis> Entries[] = {
        {RotateAxis::X, "X"}, {RotateAxis::Y, "Y"}, {RotateAxis::Z, "Z"}};
};

// Spins a decoration about one of its local axes at a steady speed.
class AutoRotate final : public TbMonobehavior {
public:
    AutoRotate() = default;
    ~AutoRotate() override;

    float Speed = 0.0f;  // degrees per second
    RotateAxis Axis = RotateAxis::Z;

    template <class A>
    void Describe(A& a) {
        a("Speed", Speed);
        a("Axis", Axis);
    }

    // The accumulated angle, kept within one turn either way.
    float NewValue() const { return run->newValue; }

    void Update() override;

private:
    struct Runtime {
        float newValue = 0.0f;
        // The angles last written, and the rotation they made: reading Euler angles back from a
        // rotation can give another triple for the same pose (past 90 degrees about x), which
        // would throw the spin off, so while nobody else turned the object our own triple is used.
        glm::vec3 writtenAngles{0.0f};
        glm::quat writtenRotation{1.0f, 0.0f, 0.0f, 0.0f};
        bool hasWritten = false;
    };
    PerInstance<Runtime> run;
};
