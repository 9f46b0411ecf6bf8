// Pointer routing over the laid-out widgets, text entry, and taps standing for a finger's.
//
// Index: helpers | pointers | keys and pads | text entry | what the drawing shows
#include "platform/input/pointer_router.h"

#include <algorithm>
#include <string>

#include "platform/audio/audio.h"
#include "platform/core/scene.h"
#include "platform/input/joystick.h"
#include "platform/services/ads_sdk.h"

namespace platform {
namespace {

// ---- helpers --------------------------------------------------------------------------------

constexpr float kTapVolume = 0.6f;
constexpr double kTapFlash = 0.15;  // seconds a button tapped from a key shows pressed

// The right and bottom edges are excluded, so a point on the border of two touching widgets
// belongs to one of them: x = 100, w = 50 takes 100 up to just under 150. An empty rect holds
// nothing.
bool contains(UiRect r, Vec2 p) {
  return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
}

// Gives the component only when it is present and enabled. Whether the object is active, or a
// button interactable, is left to the callers.
template <class T>
T* live(const GameObject& o) {
  T* c = o.get_component<T>();
  return c != nullptr && c->enabled ? c : nullptr;
}

// Removes the last UTF-8 character.
void pop_character(std::string& s) {
  while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80) s.pop_back();
  // The loop has dropped the continuation bytes, so what is left to drop is the lead byte. For "é"
  // (C3 A9) the loop removes A9 and this removes C3; an ASCII letter skips the loop.
  if (!s.empty()) s.pop_back();
}

bool advert_up() {
  return ad_network::overlay().showing != ad_network::Showing::Nothing;
}

}  // namespace

// ---- pointers -------------------------------------------------------------------------------

const PlacedWidget* PointerRouter::hit(const std::vector<PlacedWidget>& widgets, Vec2 at) const {
  // The list is in drawing order, so walking it backwards meets the top-most widget first.
  for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
    const GameObject& o = *it->obj;
    const bool takes_touch = live<Panel>(o) || live<platform::Image>(o) || live<Button>(o) ||
                             live<Toggle>(o) || live<Slider>(o) || live<InputField>(o) ||
                             live<VirtualJoystick>(o);
    // The result points into the caller's vector and is good only as long as that vector lives
    // unchanged. A widget that may not take touches is passed over and the search goes on beneath
    // it.
    if (takes_touch && contains(it->rect, at) && may_take_touches(o)) return &*it;
  }
  return nullptr;
}

void PointerRouter::pointer_down(Scene& scene, int pointer, Vec2 at) {
  // The old press is finished at the new point before its entry is overwritten; a joystick left
  // held would otherwise keep its axes pushed.
  if (presses_.count(pointer)) pointer_up(scene, pointer, at);  // a lost "up"
  Press press;
  const ad_network::Overlay ad = ad_network::overlay();
  if (ad.showing != ad_network::Showing::Nothing) {
    const UiRect close = layout_.advert_close();
    if (ad.close_offered && contains(close, at)) press = {Press::Kind::AdClose, {}, close, true};
    // Recorded even when the touch missed the close button: the press then has kind Nothing, so
    // its later move and lift do nothing to the widgets, even if the advert has gone by then.
    presses_[pointer] = press;
    return;
  }

  const std::vector<PlacedWidget> widgets = layout_.widgets(scene);
  const PlacedWidget* n = hit(widgets, at);
  GameObject* field = nullptr;
  if (n != nullptr) {
    // A picture inside a button passes the touch to its button; a panel keeps it.
    const PlacedWidget* w = n;
    GameObject& o = *n->obj;
    const bool widget = live<Button>(o) || live<Toggle>(o) || live<Slider>(o) ||
                        live<InputField>(o) || live<VirtualJoystick>(o);
    if (!widget && !live<Panel>(o) && n->owner != nullptr) {
      for (const PlacedWidget& m : widgets) {
        // Switches to the button's own entry, so the press keeps the button's rect and not the
        // smaller or larger one of the picture.
        if (m.obj == &n->owner->game_object()) w = &m;
      }
    }
    GameObject& t = *w->obj;
    // A button that is not interactable matches no branch by itself; the press stays Nothing, yet
    // still keeps the touch from the widgets below.
    if (auto* b = live<Button>(t); b != nullptr && b->interactable) {
      press = {Press::Kind::Button, t.handle(), w->rect, true};
    } else if (live<Toggle>(t)) {
      press = {Press::Kind::Toggle, t.handle(), w->rect, true};
    } else if (auto* s = live<Slider>(t)) {
      press = {Press::Kind::Slider, t.handle(), w->rect, true};
      if (w->rect.w > 0) {
        // The value jumps to the finger at touch-down. With x = 200 and w = 400, a touch at 300
        // gives k = 0.25, which on a slider from 0 to 10 sets 2.5.
        const float k = std::clamp((at.x - w->rect.x) / w->rect.w, 0.0f, 1.0f);
        s->set_value(s->min_value + k * (s->max_value - s->min_value));
      }
    } else if (live<InputField>(t)) {
      press = {Press::Kind::Field, t.handle(), w->rect, true};
      field = &t;
    } else if (auto* j = live<VirtualJoystick>(t)) {
      press = {Press::Kind::Joystick, t.handle(), w->rect, true};
      const float radius = std::min(w->rect.w, w->rect.h) * 0.5f;
      j->press(at.x - (w->rect.x + w->rect.w * 0.5f), at.y - (w->rect.y + w->rect.h * 0.5f),
               radius);
    }
  }
  // Touching anything but the field that has the keyboard puts the keyboard away.
  if (field != nullptr) {
    focus(field, press.rect);
  } else if (press.kind != Press::Kind::Joystick) {
    // A joystick press is the exception, so steering with one finger leaves the text field
    // focused.
    end_editing();
  }
  presses_[pointer] = press;
}

void PointerRouter::pointer_move(Scene&, int pointer, Vec2 at) {
  if (pointer == 0) hover_ = at;
  const auto it = presses_.find(pointer);
  if (it == presses_.end()) return;
  Press& p = it->second;
  // Kept for the pressed look only; pointer_up tests the lift point again for itself.
  p.inside = contains(p.rect, at);
  GameObject* o = p.target.get();
  if (o == nullptr) return;
  if (p.kind == Press::Kind::Slider) {
    if (auto* s = live<Slider>(*o); s != nullptr && p.rect.w > 0) {
      // Measures against the rect stored at touch-down, so a widget that moves during the drag
      // does not shift the value. Past either end the value stays at the minimum or maximum.
      const float k = std::clamp((at.x - p.rect.x) / p.rect.w, 0.0f, 1.0f);
      s->set_value(s->min_value + k * (s->max_value - s->min_value));
    }
  } else if (p.kind == Press::Kind::Joystick) {
    if (auto* j = o->get_component<VirtualJoystick>()) {
      const float radius = std::min(p.rect.w, p.rect.h) * 0.5f;
      j->drag(at.x - (p.rect.x + p.rect.w * 0.5f), at.y - (p.rect.y + p.rect.h * 0.5f), radius);
    }
  }
}

void PointerRouter::pointer_up(Scene&, int pointer, Vec2 at) {
  const auto it = presses_.find(pointer);
  if (it == presses_.end()) return;
  const Press p = it->second;
  // Erased before anything acts on it, working from a copy: a click handler that calls back into
  // the router, for example to cancel the pointers, finds this press already gone.
  presses_.erase(it);
  const bool inside = contains(p.rect, at);
  // Comes before the target check because an advert press has an empty handle and would be dropped
  // there.
  if (p.kind == Press::Kind::AdClose) {
    if (inside) ad_network::close();
    return;
  }
  GameObject* o = p.target.get();
  if (o == nullptr || !o->active_in_hierarchy()) {
    // A widget hidden during the press gets no tap, but a joystick must still let go or its last
    // axes would stay in Input.
    if (o != nullptr && p.kind == Press::Kind::Joystick) {
      if (auto* j = o->get_component<VirtualJoystick>()) j->release();
    }
    return;
  }
  switch (p.kind) {
    case Press::Kind::Button:
      if (auto* b = o->get_component<Button>(); b != nullptr && inside) {
        const std::string sound = b->tap_sound;  // the handler may destroy the button
        if (b->click()) play_interface_sound(sound, kTapVolume);
      }
      break;
    case Press::Kind::Toggle:
      if (auto* t = o->get_component<Toggle>(); t != nullptr && t->enabled && inside) {
        t->flip();
        // After the flip: turning the sound off is silent, turning it on is heard.
        play_interface_sound("click", kTapVolume);
      }
      break;
    case Press::Kind::Joystick:
      if (auto* j = o->get_component<VirtualJoystick>()) j->release();
      break;
    // A slider took its values on the way and a field took the keyboard at touch-down, so the lift
    // adds nothing.
    default:
      break;
  }
}

void PointerRouter::cancel_pointers() {
  for (const auto& [id, p] : presses_) {
    // Joysticks alone hold state outside the press map. A slider keeps the value it reached, and
    // buttons and toggles act only on a lift, which now finds no press.
    if (p.kind != Press::Kind::Joystick) continue;
    if (GameObject* o = p.target.get()) {
      if (auto* j = o->get_component<VirtualJoystick>()) j->release();
    }
  }
  presses_.clear();
  hover_.reset();
}

// ---- keys and pads --------------------------------------------------------------------------

void PointerRouter::tap_button(Button& b) {
  // Set before the click, while the button surely exists. Tapped at 10.0, it shows pressed until
  // the clock reaches 10.15.
  flash_until_[b.game_object().handle().key()] = now_ + kTapFlash;
  const std::string sound = b.tap_sound;  // the handler may destroy the button
  if (b.click()) play_interface_sound(sound, kTapVolume);
}

bool PointerRouter::tap_handler(Scene& scene, std::string_view handler) {
  if (advert_up()) return false;
  Button* found = nullptr;
  scene.for_each([&](GameObject& o) {
    if (found != nullptr || !o.active_in_hierarchy()) return;
    for (Button* b : o.get_components<Button>()) {
      if (found == nullptr && b->enabled && b->interactable && b->bound_to(handler)) found = b;
    }
  });
  if (found == nullptr) return false;
  // Clicked after the walk has ended, so a handler that creates or destroys objects does not
  // disturb the traversal.
  tap_button(*found);
  return true;
}

bool PointerRouter::tap(GameObject& widget) {
  if (advert_up()) return false;
  if (!widget.active_in_hierarchy()) return false;
  if (auto* b = live<Button>(widget); b != nullptr && b->interactable) {
    tap_button(*b);
    return true;
  }
  // A toggle flips with its sound but gets no timed pressed look, which tap_button alone records.
  if (auto* t = live<Toggle>(widget)) {
    t->flip();
    play_interface_sound("click", kTapVolume);
    return true;
  }
  return false;
}

void PointerRouter::set_pad_focus(const GameObject* widget) {
  pad_focus_ = widget != nullptr ? widget->handle() : ObjectHandle{};
}

// ---- text entry -----------------------------------------------------------------------------

bool PointerRouter::editing() const {
  const GameObject* f = field_.get();
  return f != nullptr && f->active_in_hierarchy() && live<InputField>(*f) != nullptr;
}

void PointerRouter::focus(GameObject* field, UiRect at) {
  // Touching the focused field again neither restarts the caret nor calls on_text_entry. Moving to
  // another field calls it with true and the new rect, with no false in between.
  if (keyboard_ && field_.get() == field) return;
  field_ = field->handle();
  keyboard_ = true;
  field_since_ = now_;
  // Where the field is laid out (anchors included), for the IME's box.
  if (on_text_entry) on_text_entry(true, at);
}

void PointerRouter::end_editing() {
  if (!keyboard_) return;
  keyboard_ = false;
  field_ = {};
  if (on_text_entry) on_text_entry(false, {});
}

void PointerRouter::text_input(std::string_view utf8) {
  if (!editing()) return;
  auto* f = field_.get()->get_component<InputField>();
  f->set_text(f->text() + std::string(utf8));
  field_since_ = now_;  // the caret shows while typing
}

void PointerRouter::backspace() {
  if (!editing()) return;
  auto* f = field_.get()->get_component<InputField>();
  std::string t = f->text();
  pop_character(t);
  f->set_text(t);
  field_since_ = now_;
}

// ---- what the drawing shows -----------------------------------------------------------------

void PointerRouter::set_time(double now) {
  now_ = now;
  for (auto it = flash_until_.begin(); it != flash_until_.end();) {
    // An entry ends when the clock reaches its time. erase returns the next iterator, so the walk
    // stays valid.
    it = it->second <= now_ ? flash_until_.erase(it) : std::next(it);
  }
}

bool PointerRouter::pressed(const GameObject* button) const {
  if (button == nullptr) return false;
  for (const auto& [id, p] : presses_) {
    // Sliding off the button clears the look and sliding back restores it, since inside follows
    // each move.
    if (p.kind == Press::Kind::Button && p.inside && p.target.get() == button) return true;
  }
  const auto f = flash_until_.find(button->handle().key());
  return f != flash_until_.end() && f->second > now_;
}

bool PointerRouter::advert_close_held() const {
  return std::any_of(presses_.begin(), presses_.end(), [](const auto& kv) {
    return kv.second.kind == Press::Kind::AdClose && kv.second.inside;
  });
}

}  // namespace platform
