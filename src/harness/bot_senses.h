// What the player bot can see and do: the scene's active objects (what the window draws),
// the labels on screen, and a player's hands (taps on buttons by handler, the stick, a
// slider, typing into a field). Nothing here reads the game's own state, its random seed or
// its internal lists: a pilot that only uses these sees what a player sees.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/figure_pose.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace platform {
class Engine;
class NavMesh;
class VirtualJoystick;
class Button;
class Scene;
}  // namespace platform

namespace harness {

class Senses {
 public:
  explicit Senses(platform::Engine& engine) : engine_(engine) {}

  // --- eyes ---
  std::string scene_name() const;
  double time() const;  // the game clock: what a player's own sense of time would count
  // The first drawn object of that name, or null.
  platform::GameObject* visible(std::string_view name) const;
  // Every drawn object with that tag.
  void each_tagged(std::string_view tag, const std::function<void(platform::GameObject&)>& f) const;
  // The whole number a drawn label shows (its first run of digits), if any.
  std::optional<int> number_on(std::string_view name) const;
  // The text a drawn label shows, or empty.
  std::string text_on(std::string_view name) const;
  // While the collection panel shows (it does for a while after each pickup): how many of
  // its slots show an item's picture, which is what the player has collected.
  std::optional<int> items_in_panel() const;
  // The paths a player would walk: the map's navigation mesh, or null.
  const platform::NavMesh* walkable() const;
  // The game stands still (a panel asks, an advert runs, the pause menu is open).
  bool frozen() const;
  // An advert covers the screen; it may be closed once its close button shows and a video
  // has played to its end (an interstitial may be closed at once).
  bool advert_showing() const;
  bool advert_may_close() const;
  // The pose a figure is drawn in (standing, walking, punching, hurt, dying, ...): the
  // window draws it from the clip its animation plays. Standing for a figure without one.
  platform::PoseKind pose(const platform::GameObject& figure) const;
  // Every drawn object of that name (the posts of each gate's arch, say).
  void each_named(std::string_view name, const std::function<void(platform::GameObject&)>& f) const;
  // The room a drawn object takes, as a box on the world's axes: its own shapes as the
  // window draws them, or, with none drawn on it, its collider's box or ball.
  struct Extent {
    platform::Vec3 center;
    platform::Vec3 half;
  };
  std::optional<Extent> extent_of(const platform::GameObject& o) const;
  // Where a drawn slider's knob stands, if one shows.
  std::optional<float> slider_value(std::string_view name) const;

  // --- hands ---
  // Taps the first drawn, clickable button bound to that handler; false when none shows.
  bool tap(std::string_view handler) const;
  // A thumb on the joystick drawn on screen (its knob moves with it), or, on a screen with
  // none, the arrow keys' axes with a touch held; let_go lifts it.
  void stick(float h, float v) const;
  void let_go() const;
  // Drags a drawn slider to a value; false when none shows.
  bool slide(std::string_view name, float value) const;
  // Closes the advert on screen by its close button.
  void close_advert() const;
  // Types into a drawn text field (replacing what it held); false when none shows.
  bool type(std::string_view name, std::string_view text) const;

 private:
  // One look at the screen per frame: every drawn object (gathered again only when the
  // scene's tree or an active flag changed) and every button that answers a tap, in one walk
  // that skips hidden branches; the drawn objects of a name or a tag are picked out at the
  // first question about them, and kept with the look. A tap may change the screen, so it
  // looks again after one; a walk over what was drawn goes on over the look it began with
  // (it holds that look; the next is gathered beside it).
  struct Drawn {
    std::vector<platform::GameObject*> all;
    std::uint64_t look = 0;  // which look `all` is
    struct Pick {
      std::string key;
      bool by_tag = false;
      std::uint64_t look = 0;  // the look `objects` were picked from
      std::vector<platform::GameObject*> objects;
    };
    // The questions asked (a pilot asks the same few every frame); a deque, so a question
    // asked inside a walk over another's answer leaves that answer where it is.
    std::deque<Pick> picks;
    const std::vector<platform::GameObject*>& pick(std::string_view key, bool by_tag);
  };
  struct Look {
    const platform::Scene* scene = nullptr;
    std::uint64_t frame = ~std::uint64_t{0};
    std::shared_ptr<Drawn> drawn;
    // The scene's serial and counters `drawn` was gathered at.
    std::uint64_t serial = 0, structure = 0, activity = 0;
    bool widgets_seen = false;
    std::vector<platform::Button*> buttons;
  };
  const Look& look() const;
  const Look& look_at_widgets() const;
  platform::Button* button(std::string_view handler) const;
  // The scene's joystick, looked for once per scene (it stays where the scene puts it);
  // null when none is drawn now.
  platform::VirtualJoystick* pad() const;
  platform::Engine& engine_;
  mutable Look look_;
  mutable platform::ObjectHandle pad_scene_;  // the first root of the scene last searched
  mutable platform::CompRef<platform::VirtualJoystick> pad_;
};

// Degrees from an object's facing to `to` on the ground plane, positive to the right.
float bearing(const platform::GameObject& from, platform::Vec3 to);
float flat_distance(platform::Vec3 a, platform::Vec3 b);

// TARVOSH_BOT_TRACE: 0 when unset; 1 prints the bot's choices and taps on stderr, 2 every
// frame's too.
int bot_trace_level();

}  // namespace harness
