#include "game/ui/UITypeWriter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"

namespace {

// Every piece between single spaces, the empty ones of doubled spaces included, so the typed
// text keeps the content's spacing.
std::vector<std::string> SplitAtSpaces(std::string_view text) {
    std::vector<std::string> words;
    size_t begin = 0;
    for (;;) {
        const size_t space = text.find(' ', begin);
        words.emplace_back(text.substr(begin, space - begin));
        if (space == std::string_view::npos) return words;
        begin = space + 1;
    }
}

}  // namespace

void UITypeWriter::Init(std::string_view content, float duration) {
    Content = content;
    Duration = duration;
}

float UITypeWriter::StepInterval() const {
    const size_t count = run->words.empty() ? 1 : run->words.size();
    return Duration / (static_cast<float>(count) * 1.5f);
}

void UITypeWriter::StartEffect() {
    if (!(Duration > 0.0f)) {
        FinishEffect();
        return;
    }
    if (!Label)
        Log::Warning("UITypeWriter::StartEffect: '" + GetGameObject()->Name() +
                     "' has no Label; nothing is shown");
    Tweens::Kill(this);
    run->words = SplitAtSpaces(Content);
    run->isFinished = false;
    run->wordIndex = 0;
    run->curStr.clear();
    WordStep();
    if (run->isFinished) return;
    // One endless sequence rather than a call that schedules the next: its passes keep to the
    // interval exactly, however the frames fall.
    Sequence typing = Tweens::NewSequence();
    typing.SetLoops(-1).SetTarget(this);
    typing.AppendInterval(StepInterval()).AppendCallback([this] { WordStep(); });
}

void UITypeWriter::WordStep() {
    const int count = static_cast<int>(run->words.size());
    if (run->wordIndex >= count - 1) {
        FinishEffect();
        return;
    }
    run->curStr += ' ';
    run->curStr += run->words[static_cast<size_t>(run->wordIndex)];
    ++run->wordIndex;
    ShowText(run->curStr);
}

void UITypeWriter::FinishEffect() {
    run->isFinished = true;
    ShowText(Content);
    run->wordIndex = 0;
    run->curStr.clear();
    Tweens::Kill(this);
}

void UITypeWriter::ShowText(std::string_view text) {
    if (UILabel* label = Label.Get()) label->SetText(text);
}

void UITypeWriter::Start() {
    if (AutoStart) StartEffect();
}

void UITypeWriter::OnDestroy() { Tweens::Kill(this); }
