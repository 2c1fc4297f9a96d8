// Platform services: haptics, toasts, opening URLs, sharing, app facts, quit, keeping the screen
// awake and network reachability. InstallServices adds the subsystem that runs them (and the ad
// network stand-in of ads.h) and their overlays.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"

namespace eng::services {

// The app's facts, in one place.
struct AppInfo {
  static constexpr const char* identifier = "com.brightpuff.balloonrace";
  static constexpr const char* productName = "Balloon Race 3D";
  static constexpr const char* companyName = "Bright Puff Games";
};

// Vibration through gamepad or device rumble where SDL has one; otherwise it only counts.
class Haptics {
 public:
  enum class Pattern { None, Vibrate, Success };
  // A single short pulse.
  void Vibrate();
  // Two short pulses.
  void SuccessPattern();
  int vibrateCount() const { return vibrateCount_; }
  int successCount() const { return successCount_; }
  Pattern lastPattern() const { return last_; }
  // Pulses actually sent to a rumble device.
  int rumblePulses() const { return rumblePulses_; }
  void Reset() { *this = Haptics(); }
  void Tick(double now);

 private:
  void Pulse(float strength, int ms);
  int vibrateCount_ = 0, successCount_ = 0, rumblePulses_ = 0;
  Pattern last_ = Pattern::None;
  double now_ = 0;
  double secondPulseAt_ = -1;
};

// The shared haptics provider, or nullptr when the services are not installed.
Haptics* haptics();

// A short message near the bottom of the screen for about 2 s; several wait their turn.
void ShowToast(std::string message);
// The toast on screen now ("" when none) and the ones waiting.
std::string CurrentToast();
std::vector<std::string> QueuedToasts();
// Every toast shown so far, in order.
const std::vector<std::string>& ToastHistory();
// Seconds each toast stays.
inline constexpr float kToastSeconds = 2.0f;

// Opens the address in the browser or store app (only recorded without a real window); in a
// desktop window it toasts that it did.
void OpenURL(std::string url);
inline constexpr const char* kOpenedToast = "Opened in your browser";
const std::vector<std::string>& OpenedURLs();
// The desktop stand-in for the share sheet: copies the text to the clipboard and toasts that it
// was copied.
void Share(std::string text);
const std::string& LastShared();
inline constexpr const char* kSharedToast = "Copied to clipboard";

// Hands the file at path to the player as `name`: the browser downloads it (true); elsewhere
// the file stays where it is (false) and the caller tells the player where.
bool OfferFile(const std::string& path, const std::string& name);
// Lets the player choose a file: the browser opens its file picker and, once a file is chosen,
// writes it to path and runs onPicked at the start of a frame (true). False where there is no
// picker (the desktop): the caller reads a file of its own.
bool PickFile(const std::string& path, std::function<void()> onPicked);
// Tests and the browser's picker: the file was written to the path PickFile named.
void FilePicked();

// Ends the app at the end of the frame.
void Quit();
void KeepScreenAwake(bool on);
bool ScreenKeptAwake();
// From the ad settings (ads.h).
bool NetworkReachable();

// Asks the platform to keep the saved progress even when space runs short (a browser may evict a
// site's storage unless asked); the desktop's store is a file it never evicts. The first call of
// a run asks, later ones do nothing; returns whether this call asked.
bool KeepSavedProgress();
// What asks (the browser's host sets it); none: nothing to ask.
void SetKeepSavedProgress(std::function<void()> ask);

class ServicesSystem;
// Adds the services subsystem (and the ad network) to the engine.
ServicesSystem* InstallServices(Engine& engine);

}  // namespace eng::services
