/*
 * Checks the small platform services: toasts, haptics, opened links, sharing and quitting. Calls
 * go to free functions in eng::services, and the results are read back through that module's own
 * records, such as the toast queue and the list of opened URLs. Toasts depend on time, so the
 * harness must be advanced for them to change. The last test leaves the services out and makes the
 * same kind of calls.
 */
#include <gtest/gtest.h>

#include "engine/core/harness.h"
#include "engine/services/services.h"
#include "engine/ui/ui.h"

namespace sv = eng::services;

namespace {

class ServicesTest : public ::testing::Test {
 protected:
  ServicesTest() {
    eng::ui::InstallUI(h.engine());
    sv::InstallServices(h.engine());
    h.Step();
  }
  eng::Harness h;
};

TEST_F(ServicesTest, ToastsShowInOrderForAboutTwoSeconds) {
  EXPECT_EQ(sv::CurrentToast(), "");
  sv::ShowToast("Connect to internet");
  sv::ShowToast("Video Ad Not Available");
  sv::ShowToast("Connect to internet");
  EXPECT_EQ(sv::CurrentToast(), "Connect to internet");
  EXPECT_EQ(sv::QueuedToasts(),
            (std::vector<std::string>{"Video Ad Not Available", "Connect to internet"}));
  // Each toast lasts about two seconds. The checks fall at 1.9, 2.1, 4.1 and 6.1 s, so they see
  // the first, the second, the third and then none.
  h.AdvanceSeconds(1.9);
  EXPECT_EQ(sv::CurrentToast(), "Connect to internet");
  h.AdvanceSeconds(0.2);
  EXPECT_EQ(sv::CurrentToast(), "Video Ad Not Available");
  h.AdvanceSeconds(2.0);
  EXPECT_EQ(sv::CurrentToast(), "Connect to internet");
  h.AdvanceSeconds(2.0);
  EXPECT_EQ(sv::CurrentToast(), "");
  // The history keeps toasts that are gone, and repeats are not merged.
  EXPECT_EQ(sv::ToastHistory(),
            (std::vector<std::string>{"Connect to internet", "Video Ad Not Available",
                                      "Connect to internet"}));
  // A toast is drawn while it shows.
  sv::ShowToast("This is a Toast");
  h.Step();
  auto* ui = eng::ui::System();
  ui->BuildDrawList();
  EXPECT_FALSE(ui->drawList().vertices.empty());
}

TEST_F(ServicesTest, HapticsTellThePatternsApart) {
  sv::Haptics* hp = sv::haptics();
  ASSERT_NE(hp, nullptr);
  hp->Vibrate();
  EXPECT_EQ(hp->lastPattern(), sv::Haptics::Pattern::Vibrate);
  hp->SuccessPattern();
  hp->SuccessPattern();
  h.AdvanceSeconds(0.3);
  EXPECT_EQ(hp->vibrateCount(), 1);
  EXPECT_EQ(hp->successCount(), 2);
  EXPECT_EQ(hp->lastPattern(), sv::Haptics::Pattern::Success);
  EXPECT_EQ(hp->rumblePulses(), 0);  // no pad in the test
}

TEST_F(ServicesTest, UrlsShareAppAndQuit) {
  sv::OpenURL("https://store.example/store/apps/details?id=" +
              std::string(sv::AppInfo::identifier));
  // An empty URL is ignored and leaves no entry, hence the single one below.
  sv::OpenURL("");
  ASSERT_EQ(sv::OpenedURLs().size(), 1u);
  EXPECT_NE(sv::OpenedURLs()[0].find("com.brightpuff.balloonrace"), std::string::npos);
  sv::Share("Download Balloon Race 3D from x&hl=en");
  EXPECT_EQ(sv::LastShared(), "Download Balloon Race 3D from x&hl=en");
  // Sharing also raises a toast to confirm it.
  EXPECT_EQ(sv::CurrentToast(), sv::kSharedToast);
  EXPECT_STRNE(sv::AppInfo::productName, "");
  EXPECT_STRNE(sv::AppInfo::companyName, "");
  sv::KeepScreenAwake(true);
  EXPECT_TRUE(sv::ScreenKeptAwake());
  EXPECT_FALSE(h.engine().quitRequested());
  sv::Quit();
  EXPECT_TRUE(h.engine().quitRequested());
}

// Uses a bare harness, because the fixture would install the services. haptics() then returns
// null, so callers have to check it.
TEST(ServicesAbsent, CallsAreSafeWithoutTheSubsystem) {
  eng::Harness h;
  EXPECT_EQ(sv::haptics(), nullptr);
  sv::ShowToast("x");
  EXPECT_NO_FATAL_FAILURE(sv::OpenURL("https://a.example"));
  h.Step();
}

}  // namespace
