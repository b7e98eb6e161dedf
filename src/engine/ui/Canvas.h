#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EnabledList.h"
#include "engine/core/Object.h"
#include "engine/ui/UIRect.h"

enum class CanvasRenderMode { ScreenSpaceOverlay, WorldSpace };

// The root of an interface tree, or a nested canvas that sorts on its own.
//
// Screen-space: laid out at ReferenceResolution and scaled to the screen; MatchWidthOrHeight
// blends between keeping the reference width (0) and the reference height (1), geometrically,
// so a screen twice as wide and half as tall keeps scale 1 at 0.5.
//
// World-space: its rectangle (its RectTransform's size, or ReferenceResolution without one)
// lies in the XY plane of its own transform; when Follow is set, the canvas moves to the followed
// transform's position plus FollowOffset after every update (labels over sites and animals).
class Canvas final : public Component {
public:
    CanvasRenderMode RenderMode = CanvasRenderMode::ScreenSpaceOverlay;
    glm::vec2 ReferenceResolution{1080.0f, 1920.0f};
    float MatchWidthOrHeight = 0.5f;
    // Higher orders draw on top. A nested canvas uses its own order only with OverrideSorting.
    int SortingOrder = 0;
    bool OverrideSorting = false;
    Ref<Transform> Follow;
    glm::vec3 FollowOffset{0.0f};

    // Screen pixels per canvas unit (screen-space root canvases; 1 otherwise).
    float ScaleFactor() const;
    // The canvas rectangle in its own units: (0, 0)–size for screen-space canvases, centred on
    // the pivot for world-space ones.
    UIRect LocalRect() const;
    // The size in canvas units.
    glm::vec2 Size() const { return LocalRect().Size(); }
    // No canvas above it.
    bool IsRootCanvas() const;
    Canvas* RootCanvas() const;
    // Enabled, on an active object, and (when nested) its parents' canvases too.
    bool IsDrawn() const;
    // The order it sorts with: its own when it is a root or overrides sorting, else its parent's.
    int EffectiveSortingOrder() const;

    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;

    Canvas() = default;
    Canvas(const Canvas&) = default;
    ~Canvas() override;

    // Canvases enabled on active objects, every world's, in no particular order; the interface
    // is drawn and hit-tested from this list rather than by searching the world each frame.
    static const std::vector<Canvas*>& EnabledCanvases() { return EnabledList<Canvas>::Items(); }

    template <class A>
    void Describe(A& a) {
        a("renderMode", RenderMode);
        a("referenceResolution", ReferenceResolution);
        a("matchWidthOrHeight", MatchWidthOrHeight);
        a("sortingOrder", SortingOrder);
        a("overrideSorting", OverrideSorting);
        a("follow", Follow);
        a("followOffset", FollowOffset);
    }

private:
    EnabledList<Canvas>::Slot enabledSlot;
};
