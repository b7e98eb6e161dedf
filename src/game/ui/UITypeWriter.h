#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/ui/UILabel.h"

// Types Content into its label word by word over about Duration seconds, then shows it whole.
// Words are cut at spaces only, so a word is never split and neither is any letter or emoji in
// it. Each step shows the words so far, each after a space; the last word comes with the whole
// content.
class UITypeWriter final : public Component {
public:
    bool AutoStart = false;
    std::string Content;
    float Duration = 0.0f;
    Ref<UILabel> Label;

    UITypeWriter() = default;
    UITypeWriter(const UITypeWriter&) = default;

    void Init(std::string_view content, float duration);
    // From the first word; without a duration the content shows at once.
    void StartEffect();
    // Shows the whole content at once and stops typing.
    void FinishEffect();
    bool IsFinished() const { return run->isFinished; }

    const std::vector<std::string>& Words() const { return run->words; }
    int WordIndex() const { return run->wordIndex; }
    const std::string& CurStr() const { return run->curStr; }
    // Seconds between two words.
    float StepInterval() const;

    void Start() override;
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        a("AutoStart", AutoStart);
        a("Content", Content);
        a("Duration", Duration);
        a("Label", Label);
    }

private:
    void WordStep();
    void ShowText(std::string_view text);

    struct Runtime {
        std::vector<std::string> words;
        int wordIndex = 0;
        std::string curStr;
        bool isFinished = true;
    };
    PerInstance<Runtime> run;
};
