/*
 * Types texts into a label with UITypeWriter and checks which texts appear and when. Init sets the
 * content and duration, StartEffect shows the first word, and later words follow as frames run,
 * until the whole content is shown. Watch runs those frames and notes the label's text whenever it
 * differs from the last one, so a test can compare the full sequence. Other tests cover
 * restarting, finishing early, having no duration and starting when switched on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/runtime/Application.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"
#include "game/ui/UILabel.h"
#include "game/ui/UITypeWriter.h"

namespace {

class TypeWriterTest : public ::testing::Test {
protected:
    TypeWriterTest() {
        GameObject* object = GameObject::Create("Dialogue");
        text = object->AddComponent<Text>();
        label = object->AddComponent<UILabel>();
        label->UIText = text;
        writer = object->AddComponent<UITypeWriter>();
        writer->Label = label;
    }
    // The label's texts as they change, frame by frame, with the time each appeared.
    struct Shown {
        std::vector<std::string> texts;
        std::vector<double> times;
    };
    // The first entry is the text already there, at time 0, so StartEffect must be called before
    // this for the first word to be counted.
    Shown Watch(double seconds) {
        Shown shown;
        shown.texts.push_back(label->GetText());
        shown.times.push_back(0.0);
        const double start = Time::Seconds();
        while (Time::Seconds() - start < seconds) {
            app.Frame();
            if (label->GetText() != shown.texts.back()) {
                shown.texts.push_back(label->GetText());
                shown.times.push_back(Time::Seconds() - start);
            }
        }
        return shown;
    }

    Application app;
    Text* text = nullptr;
    UILabel* label = nullptr;
    UITypeWriter* writer = nullptr;
};

TEST_F(TypeWriterTest, ThreeWordsInThreeSecondsStepEveryTwoThirdsOfASecond) {
    writer->Init("w1 w2 w3", 3.0f);
    writer->StartEffect();
    EXPECT_FALSE(writer->IsFinished());
    EXPECT_NEAR(writer->StepInterval(), 0.6667f, 1e-4f);
    const Shown shown = Watch(3.0);
    // Partial texts begin with a space because a word is added with a space before it; the last
    // step shows the content itself. The steps come at 0, 0.67 and 1.33 s, so the text is complete
    // well before the 3 s are over.
    const std::vector<std::string> expected{" w1", " w1 w2", "w1 w2 w3"};
    EXPECT_EQ(shown.texts, expected);
    ASSERT_EQ(shown.times.size(), 3u);
    const double frame = app.FixedDeltaTime();
    EXPECT_NEAR(shown.times[1], 2.0 / 3.0, frame);
    EXPECT_NEAR(shown.times[2], 4.0 / 3.0, frame);
    EXPECT_TRUE(writer->IsFinished());
    EXPECT_EQ(text->GetText(), "w1 w2 w3");

    // Started again midway: from the first word, and at the same pace, not twice as fast.
    writer->StartEffect();
    app.RunFor(0.5);
    writer->StartEffect();
    const Shown again = Watch(3.0);
    EXPECT_EQ(again.texts, expected);
    ASSERT_EQ(again.times.size(), 3u);
    EXPECT_NEAR(again.times[1], 2.0 / 3.0, frame);
}

struct WordsCase {
    const char* name;
    const char* content;
    std::vector<std::string> shown;  // before the whole content
};

class TypeWriterWords : public TypeWriterTest, public ::testing::WithParamInterface<WordsCase> {};

// Words are cut at spaces only: an accented letter or an emoji, a joined one included, is never
// split, and doubled spaces stay.
TEST_P(TypeWriterWords, EachStepAddsOneWholeWord) {
    const WordsCase& c = GetParam();
    const std::string content = c.content;
    writer->Init(content, 1.5f * 8.0f);
    writer->StartEffect();
    const Shown shown = Watch(12.0);
    std::vector<std::string> expected = c.shown;
    expected.push_back(content);
    EXPECT_EQ(shown.texts, expected);
    for (const std::string& s : shown.texts) {
        // U+FFFD is the Unicode replacement character, the usual sign of a broken sequence, so
        // finding it would mean that a character was cut.
        size_t i = 0;
        uint32_t codepoint = 0;
        while (Utf8::Next(s, i, codepoint)) EXPECT_NE(codepoint, 0xFFFDu) << s;
    }
    EXPECT_TRUE(writer->IsFinished());
}

// In "a  b" the two spaces enclose an empty word, which adds only its space: " a", then " a ",
// then the content. A single word goes straight to the content, so its list is empty. The case
// names become parts of test names and must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypeWriterWords,
    ::testing::Values(
        WordsCase{"Accents", "Le café déjà prêt", {" Le", " Le café", " Le café déjà"}},
        WordsCase{"Emoji",
                  "🦁 rugit 🐻‍❄️ nage",
                  {" 🦁", " 🦁 rugit", " 🦁 rugit 🐻‍❄️"}},
        WordsCase{"DoubledSpace", "a  b", {" a", " a "}}, WordsCase{"OneWord", "Bonjour", {}},
        WordsCase{"Nothing", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TypeWriterTest, FinishingShowsTheWholeContentAtOnceAndStopsTyping) {
    writer->Init("one two three four", 8.0f);
    writer->StartEffect();
    // 1.5 s is late enough for the second word and too early for the third.
    app.RunFor(1.5);
    ASSERT_EQ(label->GetText(), " one two");
    writer->FinishEffect();
    EXPECT_EQ(label->GetText(), "one two three four");
    EXPECT_TRUE(writer->IsFinished());
    EXPECT_EQ(writer->WordIndex(), 0);
    EXPECT_EQ(writer->CurStr(), "");
    const Shown after = Watch(8.0);
    EXPECT_EQ(after.texts.size(), 1u) << "typing went on: " << after.texts.back();
}

TEST_F(TypeWriterTest, WithoutADurationTheContentShowsAtOnce) {
    for (float duration : {0.0f, -1.0f}) {
        // Cleared so that the second round cannot pass on the text left by the first.
        label->SetText("");
        writer->Init("all at once", duration);
        writer->StartEffect();
        EXPECT_EQ(label->GetText(), "all at once") << duration;
        EXPECT_TRUE(writer->IsFinished());
    }
}

TEST_F(TypeWriterTest, AutoStartTypesFromTheStart) {
    GameObject* object = GameObject::Create("Hint");
    object->SetActive(false);
    auto* hint = object->AddComponent<UITypeWriter>();
    hint->Label = label;
    hint->AutoStart = true;
    hint->Init("tap to feed", 1.5f * 3.0f);
    object->SetActive(true);
    // SetActive alone does not begin the typing. The next frame does, and it shows the first word
    // at once.
    EXPECT_TRUE(hint->IsFinished()) << "not before it starts";
    app.Frame();
    EXPECT_FALSE(hint->IsFinished());
    EXPECT_EQ(label->GetText(), " tap");
}

}  // namespace
