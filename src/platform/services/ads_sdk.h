// The advertising SDK as the advert controller sees it: initialisation with the application
// identifier, the one rewarded-video service of the process, banners and interstitials, and
// default requests. Behind it sits a local ad network (no network traffic): it fills requests
// after a short delay of real time when "fill" is on, shows videos and interstitials as a
// full-screen overlay that the window draws, and is ticked from the frame loop. While that
// overlay is up the game does not run behind it (the engine's covered frames).
//
// Sections: 1. requests and notifications  2. the SDK  3. the local ad network
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// --- 1. requests and notifications ------------------------------------------------------

// What an advert is asked for with. The game only ever sends the default request (no
// keywords, no targeting); it is a type of its own so that call sites read as a request.
struct AdRequest {
  static AdRequest default_request() { return {}; }
};

// What a notification carries: the ad unit it is about and, for a reward, what was earned.
struct AdEventArgs {
  std::string ad_unit_id;
  std::string reward_type;
  double reward_amount = 0;
};

using AdHandler = std::function<void(const AdEventArgs&)>;

// A list of handlers for one notification. subscribe() returns an id (never 0) that
// unsubscribe() takes back; a controller removes its handlers when its scene ends, so that
// the process-wide service never calls into a component that is gone.
class AdEvent {
 public:
  int subscribe(AdHandler handler);
  void unsubscribe(int id);  // unknown ids (and 0) are ignored
  std::size_t size() const { return handlers_.size(); }
  // Calls every handler in subscription order. One removed by an earlier handler during
  // the same call is not called.
  void emit(const AdEventArgs& args);

 private:
  std::vector<std::pair<int, AdHandler>> handlers_;
  int next_id_ = 1;
};

// --- 2. the SDK -------------------------------------------------------------------------

// Starts the SDK for the game's advertising account. Loads asked for before this are
// refused with a warning; calling it again (every scene start does) keeps the SDK running.
void initialize_ads(std::string_view application_id);
bool ads_initialized();

// The rewarded-video service: one for the whole process, shared by every scene's controller.
// All notifications arrive on the game thread, from the frame loop.
class RewardBasedVideoAd {
 public:
  static RewardBasedVideoAd& instance();
  RewardBasedVideoAd(const RewardBasedVideoAd&) = delete;
  RewardBasedVideoAd& operator=(const RewardBasedVideoAd&) = delete;

  // Asks for a video; loading while one is loaded or on its way changes nothing.
  void load(const AdRequest& request, std::string_view ad_unit_id);
  bool is_loaded() const;
  // Shows the loaded video full screen; nothing happens when none is loaded or another
  // advert is on screen. A shown video is used up: the next one must be loaded.
  void show();

  AdEvent closed;    // the video left the screen (after `rewarded` if it was watched)
  AdEvent rewarded;  // the player watched the video to its end

 private:
  RewardBasedVideoAd() = default;
};

enum class AdSize { SmartBanner };  // the full width of the screen, height by screen size
enum class AdPosition { Top, Bottom };

// A banner strip. It shows as soon as it has loaded and stays until it is destroyed.
class BannerView {
 public:
  BannerView(std::string_view ad_unit_id, AdSize size, AdPosition position);
  ~BannerView();
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  void load(const AdRequest& request);
  bool is_loaded() const;

 private:
  int slot_;
};

// A full-screen advert between screens of play.
class InterstitialAd {
 public:
  explicit InterstitialAd(std::string_view ad_unit_id);
  ~InterstitialAd();
  InterstitialAd(const InterstitialAd&) = delete;
  InterstitialAd& operator=(const InterstitialAd&) = delete;

  void load(const AdRequest& request);
  bool is_loaded() const;
  // Shows it if loaded and nothing else is on screen; a shown interstitial is used up.
  void show();

 private:
  int slot_;
};

// --- 3. the local ad network ------------------------------------------------------------
// Controlled by the window (fill on, the close button), by play scripts (`ad ...`, through
// ads_hooks.h) and by tests. All times are real seconds, so adverts load and count down
// while the game is frozen at time scale 0.
namespace ad_network {

inline constexpr double kLoadDelaySeconds = 0.5;
inline constexpr double kVideoSeconds = 5.0;
inline constexpr double kInterstitialSeconds = 3.0;
// An interstitial offers its close button after this long; a rewarded video always does.
inline constexpr double kInterstitialCloseAfterSeconds = 1.0;

// With fill on, every waiting request loads kLoadDelaySeconds after it was made or after
// fill came on, whichever is later. With fill off nothing loads (requests keep waiting),
// and turning fill off drops every advert that had loaded. Headless runs start with it off.
void set_fill(bool on);
bool fill();

// Advances loads and the overlay's countdown by `real_seconds`, then delivers the
// notifications that are due. The frame loop calls it once per frame.
void tick(double real_seconds);

enum class Showing { Nothing, RewardedVideo, Interstitial };

// What the window draws over the game.
struct Overlay {
  Showing showing = Showing::Nothing;
  std::string ad_unit_id;
  double seconds_left = 0;  // of the countdown; 0 once a video has been watched to its end
  bool close_offered = false;
  bool watched = false;  // a rewarded video has played to its end (the reward is earned)
};
Overlay overlay();

// What the local network's own adverts show: the product they advertise, named by the
// game (the network knows no product). The interstitial shows the title and line over a row
// of `pictures`, a banner `picture` beside its headline over its line, and the rewarded video
// `picture` turning under its `video_line` (pictures by name, as an Image widget gives them;
// "" shows none).
struct HouseAdvert {
  std::string title;
  std::string line;
  std::string banner_headline;
  std::string banner_line;
  std::string picture;
  std::vector<std::string> pictures;
  std::string video_line;
};
void set_house_advert(HouseAdvert advert);
const HouseAdvert& house_advert();

// The top-most loaded banner, if any, for the window to draw.
struct Banner {
  bool shown = false;
  std::string ad_unit_id;
  AdSize size = AdSize::SmartBanner;
  AdPosition position = AdPosition::Top;
};
Banner banner();

// The showing advert is watched to its end and then closed: a video earns its reward
// (the rewarded notification, then the closed one). False when nothing is showing.
bool finish();
// The player closes the showing advert now: a video closed before its end pays nothing.
// False when nothing is showing.
bool close();

// Hears what is done to the network from outside the game, as the play-script word that does
// the same: "ready" and "none" when fill changes, "finish" and "close" when the showing advert
// is finished or closed (the window's close button, a script, the bot). The recorder writes
// them, so a replay closes the advert at the same frame. One listener at a time; none by
// default.
void set_listener(std::function<void(std::string_view word)> listener);

// Back to the state at program start (tests): fill off, nothing loaded, waiting or
// showing, SDK not initialised. Handlers stay subscribed; their owners remove them.
void reset();

}  // namespace ad_network
}  // namespace platform
