/*
 * Drives a text field as a user would: a tap gives it focus, injected text and editing keys change
 * its contents, and submitting, pressing elsewhere or hiding it ends the edit. Type and Keys each
 * run one frame, so the field has handled the input before the checks. Finished texts collect in a
 * list through the end-edit listener, which shows both what was delivered and how often.
 */
#include <gtest/gtest.h>

#include "engine/ui/ui.h"
#include "tests/engine/ui/ui_fixture.h"

namespace ui = eng::ui;
using eng::Vec2;

namespace {

class InputFieldTest : public uitest::UIFixture {
 protected:
  void SetUp() override {
    Build([&] {
      auto* c = ui::CreateCanvas("C");
      auto* go =
          ui::CreateUIObject("Name", c->transform(), Vec2(0.5f), Vec2(0, 200), Vec2(400, 80));
      go->AddComponent<ui::Image>();
      field = go->AddComponent<ui::InputField>();
      field->onEndEdit.AddListener([this](const std::string& s) { ended.push_back(s); });
      AddButton(c->transform(), "Other", Vec2(0, -300), Vec2(200, 100), &otherClicks);
    });
  }
  void Type(const std::string& s) {
    ui->InjectText(s);
    h.Step();
  }
  // Only the first call of the provider sets the key, so one press cannot repeat. The flag sits
  // behind a shared pointer because std::function copies the lambda, and the copies must agree on
  // it.
  void Keys(std::function<void(ui::UIInputFrame&)> set) {
    ui->SetInputProvider([set, once = std::make_shared<bool>(true)](ui::UIInputFrame& f) {
      if (*once) set(f);
      *once = false;
    });
    h.Step();
    ui->SetInputProvider({});
  }
  // Canvas centre (360, 640) plus the field's offset (0, 200).
  const Vec2 kField{360, 840};
  ui::InputField* field = nullptr;
  std::vector<std::string> ended;
  int otherClicks = 0;
};

TEST_F(InputFieldTest, PressFocusesAndTypedTextGoesInAtTheCaret) {
  Type("ignored");
  EXPECT_EQ(field->text, "");
  Tap(kField);
  ASSERT_TRUE(field->isFocused());
  Type("Bob");
  EXPECT_EQ(field->text, "Bob");
  EXPECT_EQ(field->caretPosition(), 3);
  Keys([](ui::UIInputFrame& f) { f.left = true; });
  // The left key moved the caret from 3 to 2, so ë lands between o and b. The caret counts code
  // points, not bytes: it reads 3 although four bytes precede it.
  Type("\xc3\xab");  // ë, two bytes
  EXPECT_EQ(field->text,
            "Bo\xc3\xab"
            "b");
  EXPECT_EQ(field->caretPosition(), 3);
  Keys([](ui::UIInputFrame& f) { f.backspace = true; });
  EXPECT_EQ(field->text, "Bob");
  Keys([](ui::UIInputFrame& f) { f.home = true; });
  Keys([](ui::UIInputFrame& f) { f.del = true; });
  EXPECT_EQ(field->text, "ob");
  Keys([](ui::UIInputFrame& f) { f.submit = true; });
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, std::vector<std::string>{"ob"});
  Type("x");
  EXPECT_EQ(field->text, "ob");
}

TEST_F(InputFieldTest, PressingElsewhereEndsTheEditOnce) {
  Tap(kField);
  Type("Ann");
  Tap(Vec2(360, 340));
  EXPECT_EQ(otherClicks, 1);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, std::vector<std::string>{"Ann"});
  // Pressing the field again while editing keeps the edit going.
  Tap(kField);
  Tap(kField);
  EXPECT_TRUE(field->isFocused());
  EXPECT_EQ(ended.size(), 1u);
  // Hiding the field ends the edit too.
  field->gameObject()->SetActive(false);
  // Nothing was typed in this second edit, yet its end is still reported.
  EXPECT_EQ(ended.size(), 2u);
}

TEST_F(InputFieldTest, LimitsAndControlCharacters) {
  field->characterLimit = 5;
  Tap(kField);
  // Control characters are dropped without using up the limit, so d and e still fit after abc. The
  // literal is split because the hex escape would otherwise take in d, e and f.
  Type(
      "abc\n\t\x01"
      "defgh");
  EXPECT_EQ(field->text, "abcde");
  Keys([](ui::UIInputFrame& f) { f.backspace = true; });
  Type("\xe2\x82\xac\xe2\x82\xac");  // two euro signs, one fits
  EXPECT_EQ(field->text, "abcd\xe2\x82\xac");
  EXPECT_EQ(ui::Utf8Length(field->text), 5u);
  // Backspace at the start and arrows past the ends are harmless.
  field->set_caretPosition(-4);
  EXPECT_EQ(field->caretPosition(), 0);
  field->Backspace();
  field->MoveCaret(99);
  EXPECT_EQ(field->caretPosition(), 5);
  EXPECT_EQ(field->text, "abcd\xe2\x82\xac");
}

TEST_F(InputFieldTest, NotInteractableTakesNoFocus) {
  field->interactable = false;
  Tap(kField);
  EXPECT_FALSE(field->isFocused());
  Type("x");
  EXPECT_EQ(field->text, "");
}

TEST_F(InputFieldTest, TypingDoesNotSteer) {
  ui->InjectAxes(1, 0);
  h.Step();
  EXPECT_FLOAT_EQ(ui->keyAxes().x, 1);
  Tap(kField);
  // No new axes are injected: focus alone makes the earlier 1 read as 0.
  EXPECT_FLOAT_EQ(ui->keyAxes().x, 0);
}

}  // namespace
