#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/ui/UIDrawOrder.h"
#include "engine/ui/UIRect.h"

class GlyphAtlas;
class Image;
class Text;
class UIResources;
struct RgbaImage;

// One corner of an interface triangle: world position (world-space canvases) or screen pixels
// from the bottom-left (z = 0), texture position in texels of its batch's texture, and colour
// as RGBA bytes.
struct UIVertex {
    glm::vec3 Position{0.0f};
    glm::vec2 Texel{0.0f};
    uint32_t Color = 0xFFFFFFFFu;
};

enum class UISpace : uint8_t { World, Screen };

// A run of triangles drawn with one texture, in one space, under one clip rectangle.
struct UIBatch {
    const RgbaImage* Texture = nullptr;
    // Sprites never change; a glyph atlas gains glyphs (and grows) while labels are laid out,
    // so its version is read when the batch is drawn.
    uint32_t TextureVersion = 0;
    const GlyphAtlas* Atlas = nullptr;
    uint32_t First = 0;
    uint32_t Count = 0;
    UISpace Space = UISpace::Screen;
    bool Clipped = false;
    UIRect Clip;
};

// Turns the interface of the current world into triangles, once a frame: images as quads, nine
// slices or radial fans, text as one quad per glyph. On the screen, an element turned about z
// (or under turned ones) is drawn turned about each turned node's pivot; layout and hit testing
// ignore the turn. World-space canvases come first (they are
// drawn with the scene's camera), then the screen in drawing order. After the first frames it
// allocates nothing: the vectors keep their capacity.
class UIGeometry {
public:
    void Build(const std::vector<UIDrawItem>& items, UIResources& resources);
    const std::vector<UIVertex>& Vertices() const { return vertices; }
    const std::vector<UIBatch>& Batches() const { return batches; }
    void Clear() {
        vertices.clear();
        batches.clear();
    }

    // Glyph size for a label of `fontSize` canvas units drawn at `pixelsPerUnit`.
    static int FontPixelSize(int fontSize, float pixelsPerUnit);

private:
    // Maps the element's rectangle (in its own layout units) to where it is drawn.
    struct Placement {
        UIRect Rect;
        UISpace Space = UISpace::Screen;
        glm::vec3 Origin{0.0f}, AxisX{0.0f}, AxisY{0.0f};  // world: Rect.Min and the two edges
        float PixelsPerUnit = 1.0f;
        // Screen only: the turned nodes from the element up, each with its pivot in pixels.
        struct Turn {
            glm::vec2 Pivot{0.0f};
            glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
        };
        static constexpr size_t MaxTurns = 4;
        std::array<Turn, MaxTurns> Turns{};
        size_t TurnCount = 0;
        glm::vec3 Map(glm::vec2 p) const;
    };
    bool Place(const UIDrawItem& item, Placement& out) const;
    void AddImage(const UIDrawItem& item, const Image& image, const Placement& place,
                  UIResources& resources);
    void AddText(const UIDrawItem& item, const Text& text, const Placement& place,
                 UIResources& resources);
    void Begin(const UIDrawItem& item, const RgbaImage* texture, uint32_t version,
               const GlyphAtlas* atlas, UISpace space);
    void End();
    // `bottomLeft` and `topRight` are the texels at those corners of `rect`.
    void Quad(const Placement& place, const UIRect& rect, glm::vec2 bottomLeft, glm::vec2 topRight,
              uint32_t color);
    void Vertex(const Placement& place, glm::vec2 p, glm::vec2 texel, uint32_t color);

    std::vector<UIVertex> vertices;
    std::vector<UIBatch> batches;
    std::vector<uint32_t> lineWidths;
};
