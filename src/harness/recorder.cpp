// The recorder's lines are play-script words (see play_script.cpp); numbers are written with
// enough digits to read back the same float or double, so the replay feeds the same values.
#include "harness/recorder.h"

#include <chrono>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/services/ads_sdk.h"
#include "platform/services/prefs.h"
#include "platform/ui/ui.h"
#include "state/GameManager.h"

namespace harness {
namespace {

std::string num(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.17g", v);
  return b;
}

std::string num(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.9g", static_cast<double>(v));
  return b;
}

std::string as_word(const std::string& s) {
  return nlohmann::json(s).dump();
}

const char* on_off(bool v) {
  return v ? "on" : "off";
}

// The press a script would make for this button: by handler when `press` finds this very
// button first, else by the object's path.
std::string tap_line(platform::Button& b) {
  platform::GameObject& o = b.game_object();
  for (const auto& binding : b.on_click) {
    platform::Button* first = nullptr;
    if (platform::Scene* s = platform::engine().scene()) {
      s->for_each([&](platform::GameObject& g) {
        if (first != nullptr || !g.active_in_hierarchy()) return;
        for (auto* c : g.get_components<platform::Button>()) {
          if (first == nullptr && c->enabled && c->interactable && c->bound_to(binding.handler)) {
            first = c;
          }
        }
      });
    }
    if (first == &b) return "press " + binding.handler;
  }
  return "tap " + as_word(o.path());
}

platform::GameObject* hero(platform::Scene& s) {
  if (platform::GameObject* o = s.find("Tarvosh")) return o;
  platform::GameObject* found = nullptr;
  s.for_each([&](platform::GameObject& g) {
    if (found == nullptr && g.active_in_hierarchy() && g.tag == "Player") found = &g;
  });
  return found;
}

}  // namespace

std::uint64_t clock_seed() {
  return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) %
         1000000007ULL;
}

std::vector<std::string> checkpoint_lines(platform::Engine& engine) {
  std::vector<std::string> lines{"checkpoint"};
  platform::Scene* s = engine.scene();
  lines.push_back("expect scene " + (s ? s->name() : std::string("(none)")));
  for (std::string_view f : state::GameManager::field_names()) {
    if (auto v = state::GameManager::field_text(f)) {
      lines.push_back("expect state " + std::string(f) + " " + as_word(*v));
    }
  }
  for (const auto& [key, row] : platform::prefs().rows()) {
    lines.push_back("expect pref " + as_word(key) + " " + as_word(row.value));
  }
  if (s != nullptr) {
    if (platform::GameObject* h = hero(*s)) {
      const platform::Vec3 p = h->position();
      char b[160];
      std::snprintf(b, sizeof b, "expect position %s %.4f %.4f %.4f 0.01",
                    as_word(h->path()).c_str(), double(p.x), double(p.y), double(p.z));
      lines.push_back(b);
    }
  }
  return lines;
}

Recorder::Recorder(platform::Engine& engine, const std::filesystem::path& path, std::uint64_t seed)
    : engine_(engine), out_(path), seed_(seed) {
  platform::set_widget_listener([this](const platform::WidgetChange& c) {
    // Changes the game makes to its own widgets inside a frame happen again on replay.
    if (in_frame_ || finished_) return;
    platform::GameObject& o = c.widget->game_object();
    switch (c.kind) {
      case platform::WidgetChange::Kind::Click:
        pending_.push_back(tap_line(static_cast<platform::Button&>(*c.widget)));
        break;
      case platform::WidgetChange::Kind::Toggle:
        pending_.push_back("toggle " + as_word(o.path()));
        break;
      case platform::WidgetChange::Kind::Slide:
        pending_.push_back("slide " + as_word(o.path()) + " " +
                           num(static_cast<platform::Slider&>(*c.widget).value));
        break;
      case platform::WidgetChange::Kind::Text:
        pending_.push_back("type " + as_word(o.path()) + " " +
                           as_word(static_cast<platform::InputField&>(*c.widget).text()));
        break;
    }
  });
  // The advert's close button and fill switched, in order with the taps: the replay closes
  // the advert before the same frame, so a video closed at its end pays as it did.
  platform::ad_network::set_listener([this](std::string_view word) {
    if (in_frame_ || finished_) return;
    pending_.push_back("ad " + std::string(word));
  });
}

Recorder::~Recorder() {
  finish();
  platform::set_widget_listener(nullptr);
  platform::ad_network::set_listener(nullptr);
}

void Recorder::line(const std::string& text) {
  out_ << text << '\n';
}

void Recorder::start(const std::string& first_scene) {
  line("# A recorded game: tarvosh --headless --script THIS_FILE replays it and stops at the");
  line("# first difference from the checkpoint at the end.");
  line("seed " + std::to_string(seed_));
  // The replay plays on a store of its own holding the keys this game started with.
  line("fresh prefs");
  for (const auto& [key, row] : platform::prefs().rows()) {
    line("set pref " + as_word(key) + " " + row.kind + " " + as_word(row.value));
  }
  if (platform::ad_network::fill()) line("ad ready");
  line("start " + first_scene);
  // What the scene does to its own widgets as it loads (a switch set from a saved key) is
  // done again by the replay's `start`: it is not the player's.
  in_frame_ = true;
  engine_.load_scene_now(first_scene);
  in_frame_ = false;
  last_ = current();
}

Recorder::InputState Recorder::current() const {
  const platform::Input& in = engine_.input();
  return {in.axis_horizontal(), in.axis_vertical(), in.touched(), in.axis_key_held(),
          engine_.has_focus()};
}

void Recorder::write_input_changes() {
  const InputState now = current();
  std::vector<std::string> lines;
  if (now.focused != last_.focused) lines.push_back(std::string("focus ") + on_off(now.focused));
  if (now.axis_key != last_.axis_key) {
    lines.push_back(std::string("axis-key ") + on_off(now.axis_key));
  }
  if (now.touched) {
    if (!last_.touched || now.h != last_.h || now.v != last_.v) {
      lines.push_back("stick " + num(now.h) + " " + num(now.v));
    }
  } else {
    float h = last_.h, v = last_.v;
    if (last_.touched) {
      lines.push_back("release");
      h = v = 0;
    }
    if (now.h != h || now.v != v) lines.push_back("axes " + num(now.h) + " " + num(now.v));
  }
  if (engine_.input().escape_pending()) lines.push_back("key escape");
  for (bool f : engine_.posted_focus()) lines.push_back(std::string("post-focus ") + on_off(f));
  lines.insert(lines.begin(), pending_.begin(), pending_.end());
  pending_.clear();
  last_ = now;
  if (lines.empty()) return;
  flush_frames();
  for (const auto& l : lines) line(l);
}

void Recorder::flush_frames() {
  if (run_count_ > 0) line("frames " + std::to_string(run_count_) + " at " + num(run_dt_));
  run_count_ = 0;
}

void Recorder::before_frame(double dt) {
  if (finished_) return;
  write_input_changes();
  if (run_count_ > 0 && dt != run_dt_) flush_frames();
  run_dt_ = dt;
  ++run_count_;
  in_frame_ = true;
}

void Recorder::after_frame() {
  in_frame_ = false;
  if (finished_) return;
  // The focus the engine changes in a frame (an advert covering the game) changes again on
  // replay. The stick changes in a frame only when a held joystick lets go as its scene goes;
  // the replay's `stick` holds no joystick, so that release is written before the next frame.
  const InputState now = current();
  last_.focused = now.focused;
  last_.axis_key = now.axis_key;
}

void Recorder::finish() {
  if (finished_) return;
  // Taps after the last frame took effect too.
  write_input_changes();
  flush_frames();
  for (const auto& l : checkpoint_lines(engine_)) line(l);
  finished_ = true;
  out_.flush();
}

}  // namespace harness
