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
