// The play-script commands, each a few lines over the engine and the game-state record.
#include "harness/play_script.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <ostream>

#include <nlohmann/json.hpp>

#include "platform/animation/animator.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_control.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/readout.h"
#include "platform/core/settings.h"
#include "platform/services/ads_hooks.h"
#include "platform/services/ads_sdk.h"
#include "platform/services/device.h"
#include "platform/services/http_client.h"
#include "platform/services/prefs.h"
#include "platform/ui/ui.h"
#include "state/GameManager.h"

namespace harness {
namespace {

bool to_double(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end != nullptr && *end == '\0';
}

bool to_long(const std::string& s, long& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Equal as text, or as numbers when both read as numbers ("100" and "100.0").
bool same_value(const std::string& a, const std::string& b) {
  if (a == b) return true;
  double x, y;
  return to_double(a, x) && to_double(b, y) && std::fabs(x - y) < 1e-4;
}

std::string quote(const std::string& s) {
  return nlohmann::json(s).dump();
}

platform::GameObject* find_object(const std::string& name) {
  platform::Scene* s = platform::engine().scene();
  if (s == nullptr) return nullptr;
  if (platform::GameObject* o = s->find(name)) return o;
  return s->find_path(name);
}

}  // namespace

PlayScript::PlayScript(platform::Engine& engine, int fps, std::ostream& out)
    : engine_(engine), fps_(fps), out_(out) {
  // A script decides when network answers land (`probe wait`), so that it plays the same
  // however fast the network is.
  held_answers_before_ = platform::http_client().manual_delivery();
  platform::http_client().set_manual_delivery(true);
}

PlayScript::~PlayScript() {
  platform::http_client().set_manual_delivery(held_answers_before_);
}

bool PlayScript::split(const std::string& line, std::vector<std::string>& words) {
  words.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size()) break;
    if (line[i] == '#') break;
    std::string w;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\' && i < line.size()) {
          char e = line[i++];
          if (e == 'n') {
            w += '\n';
          } else if (e == '"' || e == '\\') {
            w += e;
          } else {
            w += '\\';
            w += e;
          }
        } else {
          w += c;
        }
      }
      if (!closed) return false;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        w += line[i++];
      }
    }
    words.push_back(std::move(w));
  }
  return true;
}

int PlayScript::run_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return run_lines(lines);
}

int PlayScript::run_lines(const std::vector<std::string>& lines) {
  for (std::size_t n = 0; n < lines.size(); ++n) {
    std::vector<std::string> words;
    std::string text = lines[n];
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
    std::size_t first = text.find_first_not_of(" \t");
    std::string command = first == std::string::npos ? std::string() : text.substr(first);
    if (!split(text, words)) {
      out_ << "FAIL line " << n + 1 << ": " << command << ": got a quote that never closes"
           << std::endl;
      return 1;
    }
    if (words.empty()) continue;
    std::string got;
    if (!execute(words, got)) {
      out_ << "FAIL line " << n + 1 << ": " << command << ": got " << got << std::endl;
      return 1;
    }
    if (engine_.quit_requested()) {
      out_ << "the game quit at line " << n + 1 << std::endl;
      break;
    }
  }
  out_ << "script passed" << std::endl;
  return 0;
}

void PlayScript::frames(long n) {
  const double dt = 1.0 / fps_;
  for (long i = 0; i < n && !engine_.quit_requested(); ++i) {
    if (runner_) {
      runner_(dt);
    } else {
      engine_.frame(dt);
    }
  }
}

// Network answers land only here, never in the middle of `frames`: each round waits (in real
// time, at most a time-out and some) until no probe is in flight, hands the answers to the
// game and plays one frame, until a frame ends with nothing sent and nothing held. How many
// frames that takes depends on the game alone, not on how fast the network answered.
bool PlayScript::probe_wait(std::string& got) {
  platform::HttpClient& http = platform::http_client();
  const double cap = platform::settings().probe_timeout_seconds + 5.0;
  constexpr int kMaxRounds = 20;
  for (int round = 0; round < kMaxRounds; ++round) {
    if (!http.wait_until_answered(cap)) {
      got = "a probe still unanswered after " + std::to_string(std::lround(cap)) + " s";
      return false;
    }
    http.deliver_answered();
    frames(1);
    if (http.in_flight() == 0 && http.held() == 0) return true;
  }
  got = "probes still being sent after " + std::to_string(kMaxRounds) + " frames";
  return false;
}

void PlayScript::dump() {
  nlohmann::json doc;
  doc["scene"] = engine_.scene() ? engine_.scene()->name() : "";
  nlohmann::json objects = nlohmann::json::array();
  if (engine_.scene()) {
    engine_.scene()->for_each([&](platform::GameObject& o) {
      nlohmann::json j;
      j["name"] = o.name;
      j["path"] = o.path();
      j["tag"] = o.tag;
      j["active"] = o.active_in_hierarchy();
      platform::Vec3 p = o.position();
      platform::Vec3 r = o.euler_angles();
      j["position"] = {p.x, p.y, p.z};
      j["rotation"] = {r.x, r.y, r.z};
      platform::read_out(o, j);
      objects.push_back(std::move(j));
    });
  }
  doc["objects"] = std::move(objects);
  out_ << '\n' << doc.dump() << std::endl;
}

bool PlayScript::execute(const std::vector<std::string>& w, std::string& got) {
  const std::string& cmd = w[0];
  auto args = [&](std::size_t n) {
    if (w.size() == n + 1) return true;
    got = "wrong number of words (this command takes " + std::to_string(n) + ")";
    return false;
  };
  auto need_object = [&](const std::string& name) -> platform::GameObject* {
    platform::GameObject* o = find_object(name);
    if (o == nullptr) got = "no object named '" + name + "'";
    return o;
  };

  if (cmd == "frames") {
    long n = 0;
    if (!args(1)) return false;
    if (!to_long(w[1], n) || n < 0) return got = "a bad frame count", false;
    frames(n);
    return true;
  }
  if (cmd == "wait") {
    double s = 0;
    if (!args(1)) return false;
    if (!to_double(w[1], s) || s < 0) return got = "a bad number of seconds", false;
    frames(std::lround(s * fps_));
    return true;
  }
  if (cmd == "press") {
    if (!args(1)) return false;
    platform::Button* found = nullptr;
    if (engine_.scene()) {
      engine_.scene()->for_each([&](platform::GameObject& o) {
        if (found != nullptr || !o.active_in_hierarchy()) return;
        for (auto* b : o.get_components<platform::Button>()) {
          if (found == nullptr && b->enabled && b->interactable && b->bound_to(w[1])) found = b;
        }
      });
    }
    if (found == nullptr) return got = "no active, interactable button for '" + w[1] + "'", false;
    // A full-screen advert takes every touch, as it does in the window.
    if (platform::ad_network::overlay().showing != platform::ad_network::Showing::Nothing) {
      return got = "an advert covers the screen ('ad finish' or 'ad close' first)", false;
    }
    found->click();
    return true;
  }
  if (cmd == "toggle") {
    if (!args(1)) return false;
    auto* o = need_object(w[1]);
    if (o == nullptr) return false;
    auto* t = o->get_component<platform::Toggle>();
    if (t == nullptr) return got = "'" + w[1] + "' is not a toggle", false;
    t->flip();
    return true;
  }
  if (cmd == "slide") {
    double v = 0;
    if (!args(2)) return false;
    auto* o = need_object(w[1]);
    if (o == nullptr) return false;
    auto* s = o->get_component<platform::Slider>();
    if (s == nullptr) return got = "'" + w[1] + "' is not a slider", false;
    if (!to_double(w[2], v)) return got = "a bad slider value", false;
    s->set_value(static_cast<float>(v));
    return true;
  }
  if (cmd == "type") {
    if (w.size() < 2 || w.size() > 3) return got = "wrong number of words (type NAME TEXT)", false;
    auto* o = need_object(w[1]);
    if (o == nullptr) return false;
    auto* f = o->get_component<platform::InputField>();
    if (f == nullptr) return got = "'" + w[1] + "' is not a text entry field", false;
    f->set_text(w.size() == 3 ? w[2] : std::string());
    return true;
  }
  if (cmd == "key") {
    if (!args(1)) return false;
    if (w[1] != "escape") return got = "an unknown key '" + w[1] + "'", false;
    engine_.input().press_escape();
    return true;
  }
  if (cmd == "stick") {
    double h = 0, v = 0;
    if (!args(2)) return false;
    if (!to_double(w[1], h) || !to_double(w[2], v)) return got = "bad axis values", false;
    engine_.input().set_stick(static_cast<float>(h), static_cast<float>(v));
    return true;
  }
  if (cmd == "release") {
    if (!args(0)) return false;
    engine_.input().release_stick();
    return true;
  }
  if (cmd == "axis-key") {
    if (!args(1)) return false;
    if (w[1] != "on" && w[1] != "off") return got = "axis-key takes on or off", false;
    engine_.input().set_axis_key(w[1] == "on");
    return true;
  }
  if (cmd == "focus") {
    if (!args(1)) return false;
    if (w[1] != "on" && w[1] != "off") return got = "focus takes on or off", false;
    engine_.set_focus(w[1] == "on");
    return true;
  }
  if (cmd == "move") {
    double x, y, z;
    if (!args(4)) return false;
    auto* o = need_object(w[1]);
    if (o == nullptr) return false;
    if (!to_double(w[2], x) || !to_double(w[3], y) || !to_double(w[4], z)) {
      return got = "a bad position", false;
    }
    o->set_position({static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
    return true;
  }
  if (cmd == "move-to") {
    if (!args(2)) return false;
    auto* o = need_object(w[1]);
    if (o == nullptr) return false;
    platform::GameObject* target = nullptr;
    if (w[2].rfind("tag:", 0) == 0) {
      // "tag:coin|jar|lamp": the first active object, in scene order, with one of the tags.
      const std::string tags = "|" + w[2].substr(4) + "|";
      if (engine_.scene()) {
        engine_.scene()->for_each([&](platform::GameObject& g) {
          if (target == nullptr && g.active_in_hierarchy() &&
              tags.find("|" + g.tag + "|") != std::string::npos) {
            target = &g;
          }
        });
      }
      if (target == nullptr) return got = "no active object tagged " + w[2].substr(4), false;
    } else {
      target = need_object(w[2]);
      if (target == nullptr) return false;
    }
    o->set_position(target->position());
    return true;
  }
  if (cmd == "wait-near") {
    // wait-near NAME OTHER DIST MAX: frames until NAME is within DIST of OTHER on the ground
    // plane, for at most MAX seconds (a walker reaching a waypoint, whenever that is).
    double dist = 0, max_seconds = 0;
    if (!args(4)) return false;
    if (!to_double(w[3], dist) || dist < 0 || !to_double(w[4], max_seconds) || max_seconds < 0) {
      return got = "a bad distance or number of seconds", false;
    }
    auto* o = need_object(w[1]);
    if (o == nullptr) return false;
    if (need_object(w[2]) == nullptr) return false;
    const long most = std::lround(max_seconds * fps_);
    for (long i = 0;; ++i) {
      // Both are looked up again each frame: either may be destroyed on the way.
      platform::GameObject* a = find_object(w[1]);
      platform::GameObject* b = find_object(w[2]);
      if (a == nullptr || b == nullptr) {
        return got =
                   "'" + w[a == nullptr ? 1 : 2] + "' gone after " + std::to_string(i) + " frames",
               false;
      }
      const float left = platform::distance_xz(a->position(), b->position());
      if (left <= dist) return true;
      if (i >= most || engine_.quit_requested()) {
        char text[96];
        std::snprintf(text, sizeof text, "still %.3f away after %.2f s", double(left), max_seconds);
        return got = text, false;
      }
      frames(1);
    }
  }
  if (cmd == "set") {
    if (w.size() >= 2 && w[1] == "state") {
      if (!args(3)) return false;
      if (!state::GameManager::set_field_text(w[2], w[3])) {
        return got = "no field '" + w[2] + "' that takes '" + w[3] + "'", false;
      }
      return true;
    }
    if (w.size() >= 2 && w[1] == "pref") {
      if (!args(4)) return false;
      if (w[3] == "int") {
        long v = 0;
        if (!to_long(w[4], v)) return got = "a bad int '" + w[4] + "'", false;
        platform::prefs().set_int(w[2], static_cast<int>(v));
      } else if (w[3] == "string") {
        platform::prefs().set_string(w[2], w[4]);
      } else {
        return got = "a kind other than int or string", false;
      }
      return true;
    }
    if (w.size() >= 2 && w[1] == "setting") {
      // A build setting, such as the probe address: read when a scene starts or a probe
      // is sent, so it takes effect from then on.
      if (!args(3)) return false;
      std::string why;
      if (!platform::settings().set(w[2], w[3], why)) return got = why, false;
      return true;
    }
    return got = "set takes state, pref or setting", false;
  }
  if (cmd == "load") {
    if (!args(1)) return false;
    // Any scene file, the game's six or a test scene; like any scene load, it happens at
    // the end of the next frame.
    if (!engine_.load_scene_file(w[1])) {
      return got = "no scene file '" + w[1] + "' in assets/scenes", false;
    }
    return true;
  }
  if (cmd == "ad") {
    if (!args(1)) return false;
    if (!platform::ads_script_command(w[1])) {
      return got = "ad takes ready, none, finish or close (or the ad service is missing)", false;
    }
    return true;
  }
  if (cmd == "probe") {
    if (!args(1)) return false;
    if (w[1] != "wait") return got = "probe takes wait", false;
    return probe_wait(got);
  }
  if (cmd == "dump") {
    if (!args(0)) return false;
    dump();
    return true;
  }
  if (cmd == "expect") {
    if (w.size() < 2) return got = "expect needs something to check", false;
    const std::string& what = w[1];
    if (what == "scene") {
      if (!args(2)) return false;
      std::string name = engine_.scene() ? engine_.scene()->name() : "(none)";
      got = name;
      return name == w[2];
    }
    if (what == "text") {
      if (!args(3)) return false;
      auto* o = need_object(w[2]);
      if (o == nullptr) return false;
      auto* l = o->get_component<platform::Label>();
      if (l == nullptr) return got = "'" + w[2] + "' has no label", false;
      got = quote(l->text);
      return l->text == w[3];
    }
    if (what == "active") {
      if (!args(3)) return false;
      if (w[3] != "yes" && w[3] != "no") return got = "expect active takes yes or no", false;
      bool active = engine_.scene() && engine_.scene()->find(w[2]) != nullptr;
      got = active ? "yes" : "no";
      return active == (w[3] == "yes");
    }
    if (what == "pref") {
      if (!args(3)) return false;
      auto row = platform::prefs().row(w[2]);
      got = row ? row->value : "absent";
      if (w[3] == "absent") return !row;
      return row && same_value(row->value, w[3]);
    }
    if (what == "state") {
      if (!args(3)) return false;
      auto v = state::GameManager::field_text(w[2]);
      if (!v) return got = "no field '" + w[2] + "'", false;
      got = *v;
      return same_value(*v, w[3]);
    }
    if (what == "log") {
      if (!args(2)) return false;
      got = "no log line containing " + quote(w[2]);
      return platform::log::contains(w[2]);
    }
    if (what == "shared") {
      if (!args(2)) return false;
      const platform::SharedText& shared = platform::last_shared();
      got = shared.count == 0 ? "nothing shared" : quote(shared.message);
      return shared.count > 0 && shared.message.find(w[2]) != std::string::npos;
    }
    if (what == "url") {
      if (!args(2)) return false;
      const std::string& url = platform::last_opened_url();
      got = url.empty() ? "no address opened" : quote(url);
      return url == w[2];
    }
    if (what == "timescale") {
      double v = 0;
      if (!args(2)) return false;
      if (!to_double(w[2], v)) return got = "a bad number", false;
      got = std::to_string(engine_.time_scale());
      return std::fabs(engine_.time_scale() - v) < 1e-6;
    }
    if (what == "clock") {
      // Whether the game clock moved in the last frame: it stands at time scale 0 and
      // while an advert covers the game.
      if (!args(2)) return false;
      if (w[2] != "stopped" && w[2] != "running") {
        return got = "expect clock takes stopped or running", false;
      }
      got = engine_.delta_time() > 0 ? "running" : "stopped";
      return got == w[2];
    }
    if (what == "advert") {
      if (!args(2)) return false;
      if (w[2] != "none" && w[2] != "video" && w[2] != "interstitial") {
        return got = "expect advert takes none, video or interstitial", false;
      }
      switch (platform::ad_network::overlay().showing) {
        case platform::ad_network::Showing::RewardedVideo:
          got = "video";
          break;
        case platform::ad_network::Showing::Interstitial:
          got = "interstitial";
          break;
        default:
          got = "none";
      }
      return got == w[2];
    }
    if (what == "position") {
      // expect position NAME X Y Z [TOL]: world position, each axis within TOL (0.01).
      if (w.size() != 6 && w.size() != 7) {
        return got = "wrong number of words (expect position NAME X Y Z [TOL])", false;
      }
      double x, y, z, tol = 0.01;
      if (!to_double(w[3], x) || !to_double(w[4], y) || !to_double(w[5], z) ||
          (w.size() == 7 && (!to_double(w[6], tol) || tol < 0))) {
        return got = "a bad position or tolerance", false;
      }
      auto* o = need_object(w[2]);
      if (o == nullptr) return false;
      platform::Vec3 p = o->position();
      // Shown to three decimals, without a "-0.000".
      auto shown = [](float v) { return std::fabs(v) < 5e-4f ? 0.0 : double(v); };
      char text[96];
      std::snprintf(text, sizeof text, "%.3f %.3f %.3f", shown(p.x), shown(p.y), shown(p.z));
      got = text;
      return std::fabs(p.x - x) <= tol && std::fabs(p.y - y) <= tol && std::fabs(p.z - z) <= tol;
    }
    if (what == "field") {
      // expect field NAME KEY VALUE: a property the scene dump shows of the object (a
      // slider's value, an image's picture, the carpet's is_pause, ...).
      if (!args(4)) return false;
      auto* o = need_object(w[2]);
      if (o == nullptr) return false;
      nlohmann::json props = nlohmann::json::object();
      platform::read_out(*o, props);
      if (!props.contains(w[3])) return got = "'" + w[2] + "' shows no '" + w[3] + "'", false;
      const nlohmann::json& v = props[w[3]];
      got = v.is_string() ? v.get<std::string>() : v.dump();
      return same_value(got, w[4]);
    }
    if (what == "clip") {
      if (!args(3)) return false;
      auto* o = need_object(w[2]);
      if (o == nullptr) return false;
      auto* a = o->get_component<platform::Animator>();
      if (a == nullptr) return got = "'" + w[2] + "' has no animator", false;
      got = quote(a->current_clip());
      return a->current_clip() == w[3];
    }
    if (what == "audio") {
      if (!args(2)) return false;
      if (w[2] != "paused" && w[2] != "playing") {
        return got = "expect audio takes paused or playing", false;
      }
      got = platform::audio_paused() ? "paused" : "playing";
      return got == w[2];
    }
    if (what == "played") {
      // expect played NAME N: how many times the object's audio source started its sound.
      long n = 0;
      if (!args(3)) return false;
      if (!to_long(w[3], n) || n < 0) return got = "a bad count", false;
      auto* o = need_object(w[2]);
      if (o == nullptr) return false;
      auto* source = o->get_component<platform::AudioSource>();
      if (source == nullptr) return got = "'" + w[2] + "' has no audio source", false;
      const platform::RecordingAudio* rec = platform::recording_audio();
      if (rec == nullptr) return got = "no record of the sounds (headless runs keep one)", false;
      long count = 0;
      for (const auto& e : rec->recorded_events()) {
        if (e.kind == platform::AudioEvent::Kind::Play && e.source == source->id()) ++count;
      }
      got = std::to_string(count);
      return count == n;
    }
    if (what == "muted") {
      if (!args(3)) return false;
      if (w[3] != "yes" && w[3] != "no") return got = "expect muted takes yes or no", false;
      auto* o = need_object(w[2]);
      if (o == nullptr) return false;
      got = platform::is_muted(o) ? "yes" : "no";
      return got == w[3];
    }
    return got = "an unknown expectation '" + what + "'", false;
  }
  got = "an unknown command";
  return false;
}

}  // namespace harness
