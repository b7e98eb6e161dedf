/*
 * Keeps one text and one colour for two optional renderers: each setter stores the value, then
 * hands it to the renderers present, so the getters answer even without one.
 */
#include "game/ui/UILabel.h"

void UILabel::SetText(std::string_view value) {
    myValue = value;
    if (::Text* text = UIText.Get()) text->SetText(myValue);
    if (::Text* text = MeshText.Get()) text->SetText(myValue);
}

void UILabel::SetColor(const Color& value) {
    myColor = value;
    if (::Text* text = UIText.Get()) text->SetColor(myColor);
    if (::Text* text = MeshText.Get()) text->SetColor(myColor);
}

void UILabel::Show() { SetRenderersEnabled(true); }

void UILabel::Hide() { SetRenderersEnabled(false); }

// Only the colour is read back; myValue stays as it was, whatever text the renderers show.
void UILabel::Start() {
    if (const ::Text* text = UIText.Get()) myColor = text->GetColor();
    if (const ::Text* text = MeshText.Get()) myColor = text->GetColor();
}

void UILabel::SetRenderersEnabled(bool enabled) {
    if (::Text* text = UIText.Get()) text->SetEnabled(enabled);
    if (::Text* text = MeshText.Get()) text->SetEnabled(enabled);
}
