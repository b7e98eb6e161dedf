/*
 * Checks that a UI template written as JSON becomes a working tree of widgets. The one test writes
 * the JSON under templates/ui in a temporary directory, registers the engine's and the game's
 * components, and instantiates it as "ui/Widgets" through an AssetDatabase. It then goes from
 * widget to widget, comparing the fields with the values in the JSON and the references with the
 * components found at the same paths in the new tree. Toggling a button and selecting a tab show
 * that the references also work in use, not just compare equal.
 */
#include <gtest/gtest.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/runtime/Application.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIComponents.h"
#include "game/flow/FlowFixture.h"
#include "game/ui/GameUIComponents.h"
#include "game/ui/OnOffToggleButton.h"
#include "game/ui/UIItem.h"
#include "game/ui/UILabel.h"
#include "game/ui/UILoading.h"
#include "game/ui/UIProgressBar.h"
#include "game/ui/UISprite.h"
#include "game/ui/UIToggle.h"
#include "game/ui/UITweenPlayer.h"
#include "game/ui/UITweener.h"
#include "game/ui/UITypeWriter.h"

namespace {

// Every widget written in a template as a panel's would be: the names of their fields, the
// steps of a tweener, and the references between them, which must point into each copy.
constexpr const char* WidgetsTemplate = R"({"object": {
  "name": "Widgets",
  "components": [
    {"type": "Canvas"},
    {"type": "UITweenPlayer", "fields": {"AutoPlay": false, "ListTween": [{"child": "Panel"}]}},
    {"type": "UIToggleGroup", "fields": {"ScaleDiff": true, "listToggle": [{"child": "TabA"}, {"child": "TabB"}]}}
  ],
  "children": [
    {"name": "Panel", "components": [
      {"type": "RectTransform"},
      {"type": "CanvasGroup"},
      {"type": "UITweener", "fields": {"AutoPlay": false, "HideInFinish": true, "Root": {"child": "Panel"},
        "originPos": [1, 2, 3],
        "Anims": [{"Anim": "MOVE_UP", "Delay": 0.2, "Duration": 0.5, "ValueFrom": -40, "ValueTo": 0},
                  {"Anim": 6, "Duration": 0.3, "ValueTo": 1}]}},
      {"type": "UIEffectBubbling", "fields": {"rectTransform": {"child": "Panel"}, "targetScale": 1.1,
        "duration": 0.8, "autoStart": false}}],
     "children": [
      {"name": "Label", "components": [
        {"type": "RectTransform"}, {"type": "Text"},
        {"type": "UILabel", "fields": {"UIText": {"child": "Panel/Label"}, "MeshText": null, "myValue": "hello",
          "myColor": "#ff0000"}}]},
      {"name": "Switch", "components": [
        {"type": "RectTransform"}, {"type": "Image"},
        {"type": "OnOffToggleButton", "fields": {"onLayer": {"child": "Panel/Switch/On"},
          "offLayer": {"child": "Panel/Switch/Off"}, "isOn": true, "interactable": true}}],
       "children": [{"name": "On"}, {"name": "Off"}]},
      {"name": "Bar", "components": [
        {"type": "RectTransform"},
        {"type": "UIProgressBar", "fields": {"ProgressLb": {"child": "Panel/Label"}, "FG": {"child": "Panel/Bar/FG"},
          "BG": {"child": "Panel/Bar/BG"}, "Thumb": null, "value": 0.25, "Sliced": true}}],
       "children": [
        {"name": "FG", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
        {"name": "BG", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
      {"name": "Typer", "components": [
        {"type": "UITypeWriter", "fields": {"AutoStart": false, "Content": "a b", "Duration": 2,
          "Label": {"child": "Panel/Label"}}}]},
      {"name": "Loading", "components": [
        {"type": "UILoading", "fields": {"Root": {"child": "Panel"}, "Atlas": "icons",
          "LoadingBG": {"child": "Panel/Bar/BG"}, "HintLb": {"child": "Panel/Label"},
          "LoadingLb": {"child": "Panel/Label"}, "ProgressBar": {"child": "Panel/Bar"}}}]},
      {"name": "Item", "components": [
        {"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"},
        {"type": "UISprite", "fields": {"Atlas": "icons", "image": {"child": "Panel/Item"}}},
        {"type": "UIItem", "fields": {"ItemIcon": {"child": "Panel/Item"}, "QuantityLb": {"child": "Panel/Label"},
          "Interaction": {"child": "Panel/Item"}, "CodeName": "item_fish", "ItemIndex": 3, "PixelPerfect": true}}]}
    ]},
    {"name": "TabA", "components": [
      {"type": "UIToggle", "fields": {"group": {"child": ""}, "toggleObj": [{"child": "TabA/Page"}]}}],
     "children": [{"name": "Page"}]},
    {"name": "TabB", "components": [
      {"type": "UIToggle", "fields": {"group": {"child": ""}, "toggleObj": [{"child": "TabB/Page"}]}}],
     "children": [{"name": "Page"}]}
  ]}})";

// Looks up a component by path below the root. The root's own name is not part of the path, and an
// empty path means the root itself. Null comes back both when the node is missing and when it
// lacks a T, so callers assert before they use the result.
template <class T>
T* Find(GameObject* root, const char* path) {
    ::Transform* node = *path ? root->GetTransform()->Find(path) : root->GetTransform();
    return node ? node->GetGameObject()->GetComponent<T>() : nullptr;
}

// The checks are one long test because later ones reuse the pointers found earlier: the player is
// compared with the tweener, and the bar, the typewriter and the loading screen with the label or
// the bar.
TEST(WidgetTemplates, EveryWidgetReadsItsFieldsFromATemplate) {
    FlowFixture::TempDir dir;
    FlowFixture::WriteFile(dir.path / "templates/ui/Widgets.json", WidgetsTemplate);
    Application app;
    // Both sets are registered before Instantiate, since the template mixes engine types such as
    // Canvas and Text with game types such as UILabel.
    RegisterUIComponents();
    RegisterGameUIComponents();
    AssetDatabase assets(dir.path.string());
    // Begins before Instantiate, so a warning logged while the template is read is caught.
    Log::Capture log(LogLevel::Warning);
    GameObject* root = assets.Instantiate("ui/Widgets");
    ASSERT_NE(root, nullptr);
    // The streamed message is evaluated only when the check fails, so front() is not reached while
    // the list is empty.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();

    auto* tweener = Find<UITweener>(root, "Panel");
    ASSERT_NE(tweener, nullptr);
    EXPECT_EQ(tweener->Root.Get(), Find<CanvasGroup>(root, "Panel")) << "points into the copy";
    EXPECT_TRUE(tweener->HideInFinish);
    EXPECT_EQ(tweener->OriginPos(), glm::vec3(1, 2, 3));
    // Fatal, because the lines below index both steps.
    ASSERT_EQ(tweener->Anims.size(), 2u);
    EXPECT_EQ(tweener->Anims[0].Anim, UITweener::ANIM::MOVE_UP);
    EXPECT_FLOAT_EQ(tweener->Anims[0].Delay, 0.2f);
    EXPECT_FLOAT_EQ(tweener->Anims[0].ValueFrom, -40.0f);
    // The second step gives its Anim as the number 6 where the first gives a name; both spellings
    // must end as enum values.
    EXPECT_EQ(tweener->Anims[1].Anim, UITweener::ANIM::FADE);
    // The longest step counts, not the sum: the first takes 0.2 + 0.5 = 0.7, while the second
    // lasts 0.3 and gives no delay.
    EXPECT_FLOAT_EQ(tweener->MaxDuration(), 0.7f);

    auto* player = Find<UITweenPlayer>(root, "");
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(player->ListTween.size(), 1u);
    // The template names just the node "Panel", which also carries a CanvasGroup and an effect;
    // the field's own type picks the tweener among them.
    EXPECT_EQ(player->ListTween[0].Get(), tweener);

    auto* label = Find<UILabel>(root, "Panel/Label");
    ASSERT_NE(label, nullptr);
    // The text comes from the field myValue, and the template gives the Text component beside it
    // no text of its own.
    EXPECT_EQ(label->GetText(), "hello");
    EXPECT_EQ(label->UIText.Get(), Find<Text>(root, "Panel/Label"));
    // "#ff0000" has no alpha digits, so a full alpha of 1 is expected.
    EXPECT_EQ(label->GetColor(), (Color{1, 0, 0, 1}));

    auto* button = Find<OnOffToggleButton>(root, "Panel/Switch");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->IsOn());
    // Skipping the notification must not skip the visuals: the On layer still has to go inactive.
    button->SetValueWithoutNotify(false);
    EXPECT_FALSE(root->GetTransform()->Find("Panel/Switch/On")->GetGameObject()->ActiveSelf());

    auto* bar = Find<UIProgressBar>(root, "Panel/Bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->Value(), 0.25f);
    EXPECT_TRUE(bar->Sliced);
    // The same path "Panel/Label" gives a UILabel here and a Text in the label's own UIText field,
    // according to the type of the field.
    EXPECT_EQ(bar->ProgressLb.Get(), label);
    EXPECT_EQ(bar->BG.Get(), Find<Image>(root, "Panel/Bar/BG"));

    auto* typer = Find<UITypeWriter>(root, "Panel/Typer");
    ASSERT_NE(typer, nullptr);
    EXPECT_EQ(typer->Content, "a b");
    EXPECT_EQ(typer->Label.Get(), label);

    auto* loading = Find<UILoading>(root, "Panel/Loading");
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->ProgressBar.Get(), bar);
    EXPECT_EQ(loading->Atlas, "icons");

    auto* item = Find<UIItem>(root, "Panel/Item");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->CodeName, "item_fish");
    EXPECT_EQ(item->ItemIndex, 3);
    EXPECT_TRUE(item->PixelPerfect);
    EXPECT_EQ(item->Interaction.Get(), Find<Button>(root, "Panel/Item"));
    // Fatal, because the next line goes through the reference to reach the Image.
    ASSERT_NE(item->ItemIcon.Get(), nullptr);
    // ItemIcon and its image field both name "Panel/Item", so the sprite must lead to the Image on
    // its own node.
    EXPECT_EQ(item->ItemIcon->GetImage(), Find<Image>(root, "Panel/Item"));

    auto* group = Find<UIToggleGroup>(root, "");
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->ScaleDiff);
    ASSERT_EQ(group->Toggles().size(), 2u);
    // The toggle's group is written as {"child": ""}, the empty path that leads back to the root,
    // where the group lives.
    EXPECT_EQ(Find<UIToggle>(root, "TabB")->Group(), group);
    // Selecting the second tab must show its page and hide the page of the first, which needs both
    // listToggle and each toggleObj to point into this copy.
    group->Toggles()[1]->Select();
    EXPECT_TRUE(root->GetTransform()->Find("TabB/Page")->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(root->GetTransform()->Find("TabA/Page")->GetGameObject()->ActiveSelf());
    app.Quit();
}

}  // namespace
