/*
 * Passes the loading text and progress on to the label and bar, when present.
 */
#include "game/ui/UILoading.h"

void UILoading::Write(std::string_view s) {
    if (UILabel* label = LoadingLb.Get()) label->SetText(s);
}

void UILoading::Progress(float p) {
    if (UIProgressBar* bar = ProgressBar.Get()) bar->SetValue(p, false);
}
