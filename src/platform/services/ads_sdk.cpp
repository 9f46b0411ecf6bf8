// The advertising SDK over the local ad network: advert slots with their load state, the
// full-screen overlay with its countdown, the queue of notifications delivered from the
// frame loop (an engine subsystem), and the play-script handler for `ad ...`.
#include "platform/services/ads_sdk.h"

#include <algorithm>
#include <memory>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/ads_hooks.h"

namespace platform {

// --- notifications ---------------------------------------------------------------------

int AdEvent::subscribe(AdHandler handler) {
  // Ids only count up, so one that has been unsubscribed is not handed to a later handler and a
  // stale id cannot remove the wrong one. Unsubscribing an id that is no longer there does
  // nothing.
  int id = next_id_++;
  handlers_.emplace_back(id, std::move(handler));
  return id;
}

void AdEvent::unsubscribe(int id) {
  std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

void AdEvent::emit(const AdEventArgs& args) {
  // A handler may subscribe or unsubscribe (a controller whose scene ends): walk a copy and
  // skip whoever has left meanwhile.
  auto snapshot = handlers_;
  // A handler added during this walk is not in the copy, so it first hears the next emit.
  for (auto& [id, fn] : snapshot) {
    bool still_there = std::any_of(handlers_.begin(), handlers_.end(),
                                   [id = id](const auto& h) { return h.first == id; });
    // An empty std::function throws when called, hence the test of `fn`.
    if (still_there && fn) fn(args);
  }
}

// --- the network's state -----------------------------------------------------------------

namespace {

enum class SlotKind { Video, Banner, Interstitial };
// A request takes a slot from Idle to Waiting, tick() to Loaded, show_slot() to Showing and
// take_down() back to Idle. Banners stop at Loaded: banner() reports them from that state, and
// show_slot() is not called for them.
enum class LoadState { Idle, Waiting, Loaded, Showing };

struct Slot {
  int id = 0;
  SlotKind kind = SlotKind::Video;
  std::string ad_unit_id;
  LoadState state = LoadState::Idle;
  double waited = 0;  // seconds of fill since the request
  AdSize size = AdSize::SmartBanner;
  AdPosition position = AdPosition::Top;
};

struct Network {
  bool fill = false;
  bool initialized = false;
  std::string application_id;
  std::vector<Slot> slots;
  // Starts at 1 so that 0 in video_slot and showing_slot can mean "no slot".
  int next_slot = 1;
  int video_slot = 0;

  // The overlay.
  ad_network::Showing showing = ad_network::Showing::Nothing;
  int showing_slot = 0;
  std::string showing_unit;
  double shown_for = 0;
  // Set once the reward has been queued, which keeps it to one per showing; show_slot() clears it.
  bool watched = false;

  // Notifications waiting for the next tick.
  std::vector<std::function<void()>> due;
};

// Built on first use, so an advert object constructed during static initialisation in another file
// still finds it ready.
Network& net() {
  static Network n;
  return n;
}

// The pointer holds only until a slot is added or removed, since either can move the vector's
// elements. Keep the id and look it up again.
Slot* find_slot(int id) {
  for (auto& s : net().slots) {
    if (s.id == id) return &s;
  }
  return nullptr;
}

int add_slot(SlotKind kind, std::string_view ad_unit_id) {
  Network& n = net();
  Slot s;
  s.id = n.next_slot++;
  s.kind = kind;
  s.ad_unit_id = std::string(ad_unit_id);
  n.slots.push_back(s);
  return s.id;
}

// Leaves the overlay alone: if this slot's advert is on screen it stays there, running on the
// copied unit name, until take_down(), which copes with the slot being gone.
void remove_slot(int id) {
  std::erase_if(net().slots, [id](const Slot& s) { return s.id == id; });
}

const char* kind_name(SlotKind kind) {
  switch (kind) {
    case SlotKind::Video:
      return "rewarded video";
    case SlotKind::Banner:
      return "banner";
    case SlotKind::Interstitial:
      return "interstitial";
  }
  return "advert";
}

// A request: refused before initialisation or without an ad unit, ignored when the slot
// already holds or awaits an advert.
void request(Slot& s) {
  if (!net().initialized) {
    log::warning(std::string("ads: a ") + kind_name(s.kind) +
                 " was requested before the SDK was initialised; call initialize_ads first");
    return;
  }
  if (s.ad_unit_id.empty()) {
    log::warning(std::string("ads: a ") + kind_name(s.kind) +
                 " has no ad unit identifier; check the ads_* entries of the settings file");
    return;
  }
  if (s.state != LoadState::Idle) return;
  // Accepted even with the fill off; the slot then waits, and tick() counts its delay only while
  // there is fill.
  s.state = LoadState::Waiting;
  s.waited = 0;
}

// Needs a loaded slot and an empty screen, as there is one overlay for all slots. The public
// show() calls drop the result, so showing too early does nothing.
bool show_slot(Slot& s, ad_network::Showing what) {
  Network& n = net();
  if (s.state != LoadState::Loaded || n.showing != ad_network::Showing::Nothing) return false;
  s.state = LoadState::Showing;
  n.showing = what;
  n.showing_slot = s.id;
  n.showing_unit = s.ad_unit_id;
  n.shown_for = 0;
  n.watched = false;
  log::info(std::string("ads: showing the ") + kind_name(s.kind));
  return true;
}

AdEventArgs args_for(const std::string& unit) {
  AdEventArgs a;
  a.ad_unit_id = unit;
  return a;
}

// The video has played to its end: the reward is earned (delivered at the next tick).
void earn_reward() {
  Network& n = net();
  // tick() comes here every frame once the video's time is up, and finish() may follow; only the
  // first call gets past `watched`.
  if (n.showing != ad_network::Showing::RewardedVideo || n.watched) return;
  n.watched = true;
  AdEventArgs a = args_for(n.showing_unit);
  a.reward_type = "Reward";
  a.reward_amount = 1;
  // The arguments are captured by value because take_down() may clear the showing state before
  // delivery. The subscribers are those present when the notification goes out.
  n.due.push_back([a] { RewardBasedVideoAd::instance().rewarded.emit(a); });
}

std::function<void(std::string_view)>& listener() {
  static std::function<void(std::string_view)> l;
  return l;
}

void tell(std::string_view word) {
  if (listener()) listener()(word);
}

// Takes the showing advert off the screen; false when nothing is showing.
bool take_down() {
  Network& n = net();
  if (n.showing == ad_network::Showing::Nothing) return false;
  ad_network::Showing was = n.showing;
  // Copied before the fields below are cleared; the closed notification still needs it.
  std::string unit = n.showing_unit;
  // Back to Idle, not Loaded: an advert is used up by one showing and the next needs a new load().
  if (Slot* s = find_slot(n.showing_slot)) s->state = LoadState::Idle;
  n.showing = ad_network::Showing::Nothing;
  n.showing_slot = 0;
  n.showing_unit.clear();
  log::info(was == ad_network::Showing::RewardedVideo
                ? (n.watched ? "ads: rewarded video closed after its end"
                             : "ads: rewarded video closed before its end")
                : "ads: interstitial closed");
  // Only the rewarded video reports its closing; an interstitial just goes away.
  if (was == ad_network::Showing::RewardedVideo) {
    AdEventArgs a = args_for(unit);
    n.due.push_back([a] { RewardBasedVideoAd::instance().closed.emit(a); });
  }
  return true;
}

// The slot for the rewarded video is made on first use: video_slot starts at 0, which matches no
// id. It is looked up again after adding because add_slot() returns an id, not an address.
Slot& video() {
  Network& n = net();
  if (find_slot(n.video_slot) == nullptr) n.video_slot = add_slot(SlotKind::Video, "");
  return *find_slot(n.video_slot);
}

}  // namespace

// --- the SDK ---------------------------------------------------------------------------

void initialize_ads(std::string_view application_id) {
  Network& n = net();
  if (application_id.empty()) {
    log::warning(
        "ads: initialised without an application identifier; set ads_app_id in the "
        "settings file");
  }
  n.application_id = std::string(application_id);
  n.initialized = true;
}

bool ads_initialized() {
  return net().initialized;
}

RewardBasedVideoAd& RewardBasedVideoAd::instance() {
  static RewardBasedVideoAd service;
  return service;
}

void RewardBasedVideoAd::load(const AdRequest&, std::string_view ad_unit_id) {
  Slot& s = video();
  // The unit changes only while the slot is idle, so an advert that is awaited, loaded or showing
  // keeps the unit it was requested with.
  if (s.state == LoadState::Idle) s.ad_unit_id = std::string(ad_unit_id);
  request(s);
}

bool RewardBasedVideoAd::is_loaded() const {
  // Looks the slot up without video(), so that merely asking does not create one.
  const Slot* s = find_slot(net().video_slot);
  return s != nullptr && s->state == LoadState::Loaded;
}

void RewardBasedVideoAd::show() {
  show_slot(video(), ad_network::Showing::RewardedVideo);
}

BannerView::BannerView(std::string_view ad_unit_id, AdSize size, AdPosition position)
    : slot_(add_slot(SlotKind::Banner, ad_unit_id)) {
  Slot* s = find_slot(slot_);
  s->size = size;
  s->position = position;
}

// banner() searches the slot list, so removing the slot also takes the banner off the screen.
BannerView::~BannerView() {
  remove_slot(slot_);
}

void BannerView::load(const AdRequest&) {
  if (Slot* s = find_slot(slot_)) request(*s);
}

bool BannerView::is_loaded() const {
  const Slot* s = find_slot(slot_);
  return s != nullptr && s->state == LoadState::Loaded;
}

InterstitialAd::InterstitialAd(std::string_view ad_unit_id)
    : slot_(add_slot(SlotKind::Interstitial, ad_unit_id)) {}

InterstitialAd::~InterstitialAd() {
  remove_slot(slot_);
}

void InterstitialAd::load(const AdRequest&) {
  if (Slot* s = find_slot(slot_)) request(*s);
}

bool InterstitialAd::is_loaded() const {
  const Slot* s = find_slot(slot_);
  return s != nullptr && s->state == LoadState::Loaded;
}

void InterstitialAd::show() {
  if (Slot* s = find_slot(slot_)) show_slot(*s, ad_network::Showing::Interstitial);
}

// --- the local ad network --------------------------------------------------------------

namespace ad_network {

void set_fill(bool on) {
  Network& n = net();
  // Compared before the assignment below, so the listener hears of changes only, not of repeated
  // calls.
  if (on != n.fill) tell(on ? "ready" : "none");
  n.fill = on;
  if (on) return;
  // Loaded adverts are lost and must be requested again. Waiting ones stay requested but start
  // their delay afresh when fill returns. One already showing plays on.
  for (auto& s : n.slots) {
    if (s.state == LoadState::Loaded) s.state = LoadState::Idle;
    if (s.state == LoadState::Waiting) s.waited = 0;
  }
}

bool fill() {
  return net().fill;
}

void tick(double real_seconds) {
  Network& n = net();
  if (real_seconds < 0) real_seconds = 0;
  if (n.fill) {
    for (auto& s : n.slots) {
      if (s.state != LoadState::Waiting) continue;
      s.waited += real_seconds;
      // The small allowance absorbs rounding in the sum: ten steps of 0.1 add up to just under 1
      // and would otherwise miss a delay of 1 by a whole frame.
      if (s.waited + 1e-9 >= kLoadDelaySeconds) s.state = LoadState::Loaded;
    }
  }
  if (n.showing != Showing::Nothing) {
    n.shown_for += real_seconds;
    // Queued ahead of the delivery loop below, so the reward goes out in this same tick. The video
    // stays up until it is closed.
    if (n.showing == Showing::RewardedVideo && n.shown_for + 1e-9 >= kVideoSeconds) earn_reward();
  }
  // Handlers may queue more (a closed handler that shows again): deliver in rounds.
  for (int round = 0; round < 4 && !n.due.empty(); ++round) {
    // Swapping empties the queue first, so handlers can add to it without disturbing this walk.
    // What is queued in the fourth round waits for the next tick, which keeps handlers that queue
    // each other from looping forever.
    std::vector<std::function<void()>> now;
    now.swap(n.due);
    for (auto& fn : now) fn();
  }
}

namespace {

HouseAdvert& house_advert_slot() {
  static HouseAdvert advert;
  return advert;
}

}  // namespace

void set_house_advert(HouseAdvert advert) {
  house_advert_slot() = std::move(advert);
}

const HouseAdvert& house_advert() {
  return house_advert_slot();
}

Overlay overlay() {
  const Network& n = net();
  Overlay o;
  o.showing = n.showing;
  if (n.showing == Showing::Nothing) return o;
  o.ad_unit_id = n.showing_unit;
  o.watched = n.watched;
  if (n.showing == Showing::RewardedVideo) {
    o.seconds_left = n.watched ? 0 : std::max(0.0, kVideoSeconds - n.shown_for);
    // A video can be closed at any moment; doing so before its end forfeits the reward.
    o.close_offered = true;
  } else {
    o.seconds_left = std::max(0.0, kInterstitialSeconds - n.shown_for);
    o.close_offered = n.shown_for + 1e-9 >= kInterstitialCloseAfterSeconds;
  }
  return o;
}

Banner banner() {
  Banner b;
  // Runs through to the end, so the newest loaded banner wins: with slots 2 and 5 both loaded, 5
  // is shown.
  for (const auto& s : net().slots) {
    if (s.kind == SlotKind::Banner && s.state == LoadState::Loaded) {
      b.shown = true;
      b.ad_unit_id = s.ad_unit_id;
      b.size = s.size;
      b.position = s.position;
    }
  }
  return b;
}

bool finish() {
  if (net().showing == Showing::Nothing) return false;
  tell("finish");
  // Must come before take_down(), which clears the showing state this checks; it also puts
  // rewarded ahead of closed in the queue. For an interstitial it does nothing, so finish() merely
  // closes it.
  earn_reward();
  return take_down();
}

bool close() {
  if (net().showing == Showing::Nothing) return false;
  tell("close");
  return take_down();
}

void set_listener(std::function<void(std::string_view)> l) {
  listener() = std::move(l);
}

void reset() {
  Network& n = net();
  n.fill = false;
  n.initialized = false;
  n.application_id.clear();
  // The slots stay in the list because living BannerView and InterstitialAd objects hold their
  // ids; next_slot runs on for the same reason. Subscribers, the listener and the house advert are
  // kept too.
  for (auto& s : n.slots) s.state = LoadState::Idle;
  n.showing = Showing::Nothing;
  n.showing_slot = 0;
  n.showing_unit.clear();
  n.shown_for = 0;
  n.watched = false;
  // Notifications not yet delivered are dropped, not sent.
  n.due.clear();
}

}  // namespace ad_network

// --- the frame loop and play scripts ----------------------------------------------------

namespace {

// Ticks the network with real time, so adverts load and play while the game is frozen.
// A full-screen advert covers the game: the engine holds it still behind the advert, and
// only this step runs until the advert has gone.
class AdNetworkStep : public Subsystem {
 public:
  void frame_step(Scene&, float) override { ad_network::tick(engine().unscaled_delta_time()); }
  bool covers_game() const override { return net().showing != ad_network::Showing::Nothing; }
  void covered_step(Scene&, double real_dt) override { ad_network::tick(real_dt); }
};

const SubsystemRegistration ad_network_step(SubsystemPlace::AdNetwork,
                                            [] { return std::make_unique<AdNetworkStep>(); });

// False means either an unknown word or a finish or close with nothing on screen; only the latter
// logs a warning here.
bool script_command(std::string_view command) {
  if (command == "ready") {
    ad_network::set_fill(true);
    return true;
  }
  if (command == "none") {
    ad_network::set_fill(false);
    return true;
  }
  if (command == "finish" || command == "close") {
    bool done = command == "finish" ? ad_network::finish() : ad_network::close();
    if (!done) log::warning("ad " + std::string(command) + ": no advert is showing");
    return done;
  }
  return false;
}

// The lambda runs during static initialisation, and the bool exists only to make that happen. The
// handler it sets lives in a function-local static, so the order in which files are initialised
// does not matter.
[[maybe_unused]] const bool script_handler_installed = [] {
  set_ads_script_handler(&script_command);
  return true;
}();

}  // namespace
}  // namespace platform
