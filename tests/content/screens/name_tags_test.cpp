// A racer's pill keeps its measured width while its name stays, and takes the new one's width when
// the name changes.
#include <gtest/gtest.h>

#include "content/screens/name_tags.h"
#include "engine/core/harness.h"
#include "engine/render/camera.h"
#include "engine/render/components.h"
#include "engine/render/screen.h"
#include "engine/ui/ui.h"

namespace {

// One racer and one canvas make up the whole scene, and the racer's text is rewritten between
// frames. The pill has to follow the name text by itself, because Add is called only once, during
// the build.
TEST(NameTagPills, WidthFollowsTheNameAsItChanges) {
  eng::Harness h;
  eng::ui::UISystem* ui = eng::ui::InstallUI(h.engine());
  eng::Screen::SetSize(720, 1280);
  ui->SetScreenSize(720, 1280);
  content::NameTags* tags = nullptr;
  eng::TextMesh* name = nullptr;
  h.Build([&] {
    eng::GameObject* cam = eng::CreateGameObject("Cam");
    cam->SetTag("MainCamera");
    cam->AddComponent<eng::Camera>();
    eng::GameObject* racer = eng::CreateGameObject("Racer");
    racer->transform()->SetPosition({0, 0, 12});
    name = racer->AddComponent<eng::TextMesh>();
    name->text = "Ann";
    eng::GameObject* canvas = eng::ui::CreateCanvas("Race");
    tags = canvas->AddComponent<content::NameTags>();
    tags->topClear = tags->bottomClear = 0;
    tags->Add(name, canvas->transform(), eng::Vec4(1, 0, 0, 1));
  });
  // Steps one frame before reading, so each call sees the pill after the tags have reacted to the
  // latest change. Two calls with no change between them therefore check that the width holds from
  // frame to frame.
  auto width = [&] {
    h.Step(1);
    eng::GameObject* pill = tags->tags.front().pill.get();
    EXPECT_TRUE(pill->activeSelf());
    return pill->GetComponent<eng::ui::RectTransform>()->sizeDelta.x;
  };
  const float ann = width();
  EXPECT_EQ(width(), ann);
  name->text = "Bartholomew";
  const float longer = width();
  EXPECT_GT(longer, ann + 50);
  EXPECT_EQ(tags->tags.front().label->text, "Bartholomew");
  name->text = "Ann";
  EXPECT_EQ(width(), ann);
  // The name is still "Ann" here, so a width remembered by text alone would fail: the font size
  // has to count as well.
  tags->tags.front().label->style.fontSize *= 2;
  EXPECT_GT(width(), ann * 1.5f) << "a bigger font is measured again";
}

}  // namespace
