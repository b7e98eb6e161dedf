#pragma once

#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

// A text label that panels write through without caring how it is drawn: it keeps the text and
// colour and passes them to whichever of its two renderers is present, the screen label
// (UIText) or the label drawn in the scene (MeshText). Both are the engine's Text.
class UILabel final : public Component {
public:
    Ref<::Text> UIText;
    Ref<::Text> MeshText;

    UILabel() = default;
    UILabel(const UILabel&) = default;

    const std::string& GetText() const { return myValue; }
    void SetText(std::string_view value);
    const Color& GetColor() const { return myColor; }
    void SetColor(const Color& value);
    // Enable or disable each present renderer.
    void Show();
    void Hide();

    // The colour the renderers were authored with becomes the label's, the scene label's over
    // the screen label's.
    void Start() override;

    template <class A>
    void Describe(A& a) {
        a("UIText", UIText);
        a("MeshText", MeshText);
        a("myValue", myValue);
        a("myColor", myColor);
    }

private:
    void SetRenderersEnabled(bool enabled);

    std::string myValue;
    Color myColor = Color::White();
};
