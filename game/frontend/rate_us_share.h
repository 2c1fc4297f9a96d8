// Rate prompt, share and more-games handlers. Rating and more-games open the store's pages; share
// hands a short text with the app page to the platform's share action. The rate answers are
// counted so the prompt retires after the second rate press or the fifth decline.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace game {

// The store's web host: the one place it is set.
struct StoreSettings {
  static constexpr const char* kStoreHost = "https://play.google.com";
};

class RateUS_Share : public eng::Behaviour {
 public:
  void User_RateUS_Click();
  void User_RateUS_Click_NO_Button();
  void User_Share_TextURL();
  void shareApp();
  void User_MoreGame_Click();

  // The app's store page and the publisher's page.
  static std::string AppPageAddress();
  static std::string DeveloperPageAddress();
  // "Download <product> from <app page>&hl=en".
  static std::string ShareText();
};

}  // namespace game
