#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "game/ui/UILabel.h"
#include "game/ui/UIProgressBar.h"

// The loading screen's face: a background, a hint, a line saying what is loading and a bar
// showing how far it has come. Atlas names the sprite atlas its pictures come from.
class UILoading final : public Component {
public:
    Ref<GameObject> Root;
    std::string Atlas;
    Ref<Image> LoadingBG;
    Ref<UILabel> HintLb;
    Ref<UILabel> LoadingLb;
    Ref<UIProgressBar> ProgressBar;

    UILoading() = default;
    UILoading(const UILoading&) = default;

    // The loading line's text.
    void Write(std::string_view s);
    // The bar's value; as for any bar, a value below the last starts a new cycle.
    void Progress(float p);

    template <class A>
    void Describe(A& a) {
        a("Root", Root);
        a("Atlas", Atlas);
        a("LoadingBG", LoadingBG);
        a("HintLb", HintLb);
        a("LoadingLb", LoadingLb);
        a("ProgressBar", ProgressBar);
    }
};
