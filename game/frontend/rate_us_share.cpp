/*
 * Builds store addresses from the app's own identity, hands them to the platform, and counts the
 * answers to the rate prompt. Rate presses and declines have separate saved counters, but
 * whichever reaches its limit first sets the same RATE_CLICK flag and returns to 0.
 */
#include "game/frontend/rate_us_share.h"

#include "engine/services/services.h"
#include "engine/storage/store.h"
#include "game/flow/saved_store.h"

namespace game {

namespace {
// Blanks in a query value would end the address early.
std::string QueryValue(std::string_view v) {
  // "My Games" becomes "My%20Games"; characters other than blanks are copied unchanged.
  std::string out;
  for (char c : v) {
    if (c == ' ') {
      out += "%20";
    } else {
      out += c;
    }
  }
  return out;
}
}  // namespace

std::string RateUS_Share::AppPageAddress() {
  return std::string(StoreSettings::kStoreHost) +
         "/store/apps/details?id=" + QueryValue(eng::services::AppInfo::identifier);
}

std::string RateUS_Share::DeveloperPageAddress() {
  return std::string(StoreSettings::kStoreHost) +
         "/store/apps/developer?id=" + QueryValue(eng::services::AppInfo::companyName);
}

std::string RateUS_Share::ShareText() {
  return std::string("Download ") + eng::services::AppInfo::productName + " from " +
         AppPageAddress() + "&hl=en";
}

void RateUS_Share::User_RateUS_Click() {
  eng::services::OpenURL(AppPageAddress());
  // The first press finds 0 and stores 1; the second finds 1, clears the counter and sets the
  // flag.
  if (Get(keys::RATE_CLICK_YES) >= 1) {
    Set(keys::RATE_CLICK_YES, 0);
    Set(keys::RATE_CLICK, 1);
  } else {
    Set(keys::RATE_CLICK_YES, Get(keys::RATE_CLICK_YES) + 1);
  }
}

void RateUS_Share::User_RateUS_Click_NO_Button() {
  // Four declines raise the count from 0 to 4; the fifth finds 4 and sets the flag.
  if (Get(keys::RATE_CLICK_NO) >= 4) {
    Set(keys::RATE_CLICK_NO, 0);
    Set(keys::RATE_CLICK, 1);
  } else {
    Set(keys::RATE_CLICK_NO, Get(keys::RATE_CLICK_NO) + 1);
  }
}

void RateUS_Share::User_Share_TextURL() {
  shareApp();
}

void RateUS_Share::shareApp() {
  // The platform's share action (on the desktop: the clipboard and a toast).
  eng::services::Share(ShareText());
}

void RateUS_Share::User_MoreGame_Click() {
  eng::services::OpenURL(DeveloperPageAddress());
}

}  // namespace game
