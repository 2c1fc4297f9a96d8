// The humanoid model and its clips, and the pop clips of balloons and the countdown.
#include <gtest/gtest.h>

#include <vector>

#include "content/characters/humanoid.h"
#include "engine/anim/animation.h"
#include "engine/core/harness.h"

namespace {

using namespace eng;

// Plays each clip by name and compares six limb rotations before and after 0.2 s, which is 12
// steps of the harness. One limb that moved is enough for a clip to pass.
TEST(HumanoidTest, ModelHasEveryNamedClipAndTheyMoveLimbs) {
  Harness h(1.0 / 60.0);
  content::CharacterParts parts;
  h.Build([&] {
    GameObject* root = CreateGameObject("Racer");
    parts = content::BuildCharacterModel(root, Vec4(1, 0, 0, 1));
  });
  ASSERT_NE(parts.animation, nullptr);
  for (const char* name :
       {"idle", "running", "Idle_fly", "jump", "dance", "dance1", "dance2", "hit_ball", "idel"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(parts.animation->HasClip(name));
    parts.animation->Play(name);
    Transform* root = parts.model->transform();
    // The pose is taken after Play but before any time passes, so a difference comes from the clip
    // running on.
    std::vector<Quat> before;
    for (const char* limb : {"ArmL", "ArmR", "LegL", "LegR", "Body", "Head"}) {
      ASSERT_NE(root->FindDeep(limb), nullptr) << limb;
      before.push_back(root->FindDeep(limb)->localRotation());
    }
    h.AdvanceSeconds(0.2);
    int moved = 0, i = 0;
    for (const char* limb : {"ArmL", "ArmR", "LegL", "LegR", "Body", "Head"}) {
      // The threshold of 0.5 keeps rounding noise from counting as movement. The limb names must
      // stay in the same order in both loops, since i pairs them up.
      if (math::Angle(before[static_cast<size_t>(i++)], root->FindDeep(limb)->localRotation()) >
          0.5f) {
        ++moved;
      }
    }
    EXPECT_GT(moved, 0);
  }
}

TEST(HumanoidTest, PopClipsEndAtTheBaseScale) {
  Harness h(1.0 / 60.0);
  Animation* a = nullptr;
  h.Build([&] {
    GameObject* o = CreateGameObject("Balloon");
    o->transform()->SetLocalScale(Vec3(2.0f));
    a = o->AddComponent<Animation>();
    // The pop is built around the scale the object already has, so it must be given the same 2.0
    // to end where it began.
    a->AddClip(content::BalloonScalePop(Vec3(2.0f)));
    a->AddClip(content::CountdownTextPop());
  });
  EXPECT_TRUE(a->isPlaying()) << "the default clip plays on enable";
  h.AdvanceSeconds(0.15);
  EXPECT_GT(a->transform()->localScale().x, 2.0f);
  h.AdvanceSeconds(0.5);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_NEAR(a->transform()->localScale().x, 2.0f, 1e-4f);
  a->Play("CountDown_Pop");
  // No step has run since Play, so the clip's first key must be applied at once. The countdown pop
  // then ends at 1.0 whatever scale the object had.
  EXPECT_NEAR(a->transform()->localScale().x, 2.2f, 1e-4f);
  h.AdvanceSeconds(0.6);
  EXPECT_NEAR(a->transform()->localScale().x, 1.0f, 1e-4f);
}

}  // namespace

// Clips find a model's bones once and keep them. What a clip leaves alone goes back to the rest
// pose when the clip changes, and bones replaced or re-parented are found again.
TEST(HumanoidTest, KeptBonesFollowClipChangesAndReplacedBones) {
  Harness h(1.0 / 60.0);
  content::CharacterParts parts;
  h.Build([&] { parts = content::BuildCharacterModel(CreateGameObject("Racer"), Vec4(1)); });
  Transform* model = parts.model->transform();
  auto bone = [&](const char* name) { return model->FindDeep(name); };

  // The legs swing while running and stand straight on idle, which does not move them.
  parts.animation->Play("running");
  h.AdvanceSeconds(0.15);
  ASSERT_GT(math::Angle(bone("LegL")->localRotation(), math::kIdentity), 5.0f);
  parts.animation->Play("idle");
  h.Step(1);
  EXPECT_EQ(bone("LegL")->localRotation(), glm::normalize(math::Euler(0, 0, 0)));
  EXPECT_EQ(bone("LegR")->localRotation(), glm::normalize(math::Euler(0, 0, 0)));
  // The model turns only while dancing in a circle.
  parts.animation->Play("dance2");
  h.AdvanceSeconds(0.5);
  EXPECT_GT(math::Angle(model->localRotation(), math::kIdentity), 10.0f);
  parts.animation->Play("running");
  h.Step(1);
  EXPECT_EQ(model->localRotation(), glm::normalize(math::kIdentity));
  // The hit clip does not bob the hips: they go back to their rest height.
  parts.animation->Play("hit_ball");
  h.Step(1);
  EXPECT_EQ(bone("Hips")->localPosition(), Vec3(0, 0.8f, 0));

  // A leg replaced by a new one of the same name is the one posed from then on.
  parts.animation->Play("running");
  Transform* hips = bone("Hips");
  engine().DestroyImmediate(bone("LegL")->gameObject());
  h.Step(1);
  Transform* newLeg = nullptr;
  h.Build([&] { newLeg = CreateGameObject("LegL", hips)->transform(); });
  h.AdvanceSeconds(0.15);
  EXPECT_GT(math::Angle(newLeg->localRotation(), math::kIdentity), 5.0f);
  // A head moved under another parent is still found and posed.
  Transform* head = bone("Head");
  head->SetParent(hips, false);
  parts.animation->Play("idel");
  h.AdvanceSeconds(0.7);
  EXPECT_GT(math::Angle(head->localRotation(), math::kIdentity), 5.0f);
}
