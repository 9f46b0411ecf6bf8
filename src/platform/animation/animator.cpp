// Animation controllers: reading and checking controller files, the controller cache, the
// Animator's state machine and the subsystem that steps every animator once a frame.
//
// Sections: 1. file reading and checks  2. cache  3. Animator  4. AnimationSystem
#include "platform/animation/animator.h"

#include <charconv>
#include <cmath>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/assets.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/readout.h"
#include "platform/core/registry.h"

namespace platform {

using nlohmann::json;

// Turns JSON controller files into checked AnimatorController objects, shares them through a cache
// keyed by name, and plays them. An Animator binds to its controller on first use and keeps its
// own parameter values, state and clip time, while the controller itself is shared and constant.
// Game code sets parameters; frame_step() then advances each active animator of the scene, and
// step() reads those values to choose a transition. States, clips, parameters and conditions refer
// to one another by index, so list order must not change after parsing. A controller that fails to
// load is cached as null, and its animators stay without a clip.
int AnimatorController::find_param(std::string_view param_name) const {
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (params[i].name == param_name) return static_cast<int>(i);
  }
  return -1;
}

// A linear search that gives -1 when nothing matches. The parser refuses duplicate names, so the
// first match is the sole one.
int AnimatorController::find_state(std::string_view state_name) const {
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == state_name) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::find_clip(std::string_view clip_name) const {
  for (std::size_t i = 0; i < clips.size(); ++i) {
    if (clips[i].name == clip_name) return static_cast<int>(i);
  }
  return -1;
}

namespace {

// --- 1. file reading and checks ----------------------------------------------------------

// Thrown at the first problem in a file; the message says where and what.
struct BadController {
  std::string what;
};

// Being noreturn, it lets the checks below use a value right after testing it, with no else
// branch. build_and_keep() catches the throw and turns it into one error line.
[[noreturn]] void refuse(std::string what) {
  throw BadController{std::move(what)};
}

// Refuses misspelt keys, which would otherwise be ignored and leave a default in force. A
// "comment" key passes in every object checked here, so files can carry notes.
void check_keys(const json& obj, std::initializer_list<std::string_view> allowed,
                const std::string& where) {
  if (!obj.is_object()) refuse(where + " must be a JSON object");
  for (const auto& [key, value] : obj.items()) {
    if (key == "comment") continue;
    bool known = false;
    for (std::string_view a : allowed) known = known || key == a;
    if (!known) refuse(where + " has an unknown key \"" + key + "\"");
  }
}

// A missing key, a value of another type and an empty text all end in the same refusal, so callers
// can rely on a non-empty result.
std::string read_string(const json& obj, const char* key, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_string() || it->get<std::string>().empty()) {
    refuse(where + " needs a \"" + key + "\" text");
  }
  return it->get<std::string>();
}

// An absent key gives the fallback, but a present key of the wrong type is refused rather than
// replaced by it.
float read_number(const json& obj, const char* key, float fallback, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  if (!it->is_number()) refuse(where + ": \"" + key + "\" must be a number");
  const double v = it->get<double>();
  if (!std::isfinite(v)) refuse(where + ": \"" + key + "\" must be a finite number");
  return static_cast<float>(v);
}

bool read_bool(const json& obj, const char* key, bool fallback, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  if (!it->is_boolean()) refuse(where + ": \"" + key + "\" must be true or false");
  return it->get<bool>();
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The clip passed in supplies the values the file leaves out. For a replacement it is the base's
// clip: if that is 0.8 s long and loops, an entry giving just "replaces" and "name" keeps both the
// 0.8 s and the loop.
AnimatorClip parse_clip(const json& j, const std::string& where, AnimatorClip clip,
                        bool replacing) {
  if (replacing) {
    check_keys(j, {"replaces", "name", "length", "loop"}, where);
    if (j.contains("name")) clip.name = read_string(j, "name", where);
  } else {
    check_keys(j, {"name", "length", "loop"}, where);
    clip.name = read_string(j, "name", where);
    if (!j.contains("length")) refuse(where + " needs a \"length\" in seconds");
  }
  clip.length = read_number(j, "length", clip.length, where);
  // Written as a negation so that a NaN would fail too. Clip times are later divided by the length
  // or wrapped at it, so zero must not get through.
  if (!(clip.length > 0)) refuse(where + ": \"length\" must be above 0 seconds");
  clip.loop = read_bool(j, "loop", clip.loop, where);
  return clip;
}

// Parses one condition against the parameters already read. "n == 2" is split at the operator into
// the name n and the value 2, and n must be an int; "!is_run" asks for a false bool; a bare name
// asks for a set bool or trigger.
AnimatorCondition parse_condition(const AnimatorController& c, const json& j,
                                  const std::string& where) {
  if (!j.is_string()) refuse(where + ": a condition is a text such as \"is_run\" or \"n == 2\"");
  const std::string text = j.get<std::string>();
  std::string_view s = trim(text);
  struct OpText {
    std::string_view text;
    AnimatorCondition::Op op;
  };
  static constexpr OpText kOps[] = {{"==", AnimatorCondition::Op::Equals},
                                    {"!=", AnimatorCondition::Op::NotEquals},
                                    {">", AnimatorCondition::Op::Greater},
                                    {"<", AnimatorCondition::Op::Less}};
  AnimatorCondition cond;
  std::string_view name = s;
  bool compare = false;
  // Operators are looked for before the '!' prefix, so "n != 2" is read as a comparison. There is
  // no >= or <=: "n >= 2" splits at '>' and leaves "= 2", which is refused as not a whole number.
  for (const OpText& o : kOps) {
    const std::size_t at = s.find(o.text);
    if (at == std::string_view::npos) continue;
    name = trim(s.substr(0, at));
    std::string_view number = trim(s.substr(at + o.text.size()));
    const auto [end, ec] =
        std::from_chars(number.data(), number.data() + number.size(), cond.value);
    // from_chars stops at the first character it cannot use, so the end must be checked as well:
    // "2.5" reads a 2, stops at the point and is refused.
    if (ec != std::errc() || end != number.data() + number.size() || number.empty()) {
      refuse(where + ": \"" + text + "\" must compare with a whole number");
    }
    cond.op = o.op;
    compare = true;
    break;
  }
  if (!compare && !s.empty() && s.front() == '!') {
    name = trim(s.substr(1));
    cond.op = AnimatorCondition::Op::IsFalse;
  }
  const int p = c.find_param(name);
  if (p < 0) refuse(where + ": condition \"" + text + "\" names no parameter of this controller");
  const AnimatorParamType type = c.params[static_cast<std::size_t>(p)].type;
  if (compare && type != AnimatorParamType::Int) {
    refuse(where + ": \"" + text + "\" compares a parameter that is not an int");
  }
  if (!compare && type == AnimatorParamType::Int) {
    refuse(where + ": int parameter in \"" + text + "\" needs a comparison such as == 1");
  }
  if (type == AnimatorParamType::Trigger && cond.op == AnimatorCondition::Op::IsFalse) {
    refuse(where + ": a trigger can only be asked for as set (\"" + std::string(name) + "\")");
  }
  // The narrowing fits because the parser stops adding parameters at 0xffff, which keeps the
  // highest index at 65534.
  cond.param = static_cast<std::uint16_t>(p);
  return cond;
}

// Holds a transition as read from the file until all of them are known; only then can they be laid
// out grouped by state.
struct PendingTransition {
  std::vector<int> from;  // empty: any state
  AnimatorTransition t;
  std::vector<AnimatorCondition> conds;
};

// Declared ahead because loading is recursive: a controller with a base loads that base through
// the same cache while it is itself being parsed.
std::shared_ptr<const AnimatorController> load_cached(std::string_view name,
                                                      std::set<std::string>& loading);

// Builds a variant of another controller: the same states, parameters and transitions with some
// clips swapped. Each replacement goes into the old clip's place in the list, so the clip indices
// in the copied states stay right. The base may have a base of its own.
std::unique_ptr<AnimatorController> parse_with_base(const json& doc, const std::string& name,
                                                    std::set<std::string>& loading) {
  check_keys(doc, {"base", "clips", "unscaled_time"}, "a controller with a \"base\"");
  const std::string base_name = read_string(doc, "base", "the controller");
  auto base = load_cached(base_name, loading);
  // The base's own problem has already been logged by then, so this message just points back to
  // it.
  if (!base) refuse("its base controller '" + base_name + "' cannot be used (see above)");
  auto c = std::make_unique<AnimatorController>(*base);
  c->name = name;
  c->unscaled_time = read_bool(doc, "unscaled_time", base->unscaled_time, "the controller");
  if (doc.contains("clips")) {
    const json& clips = doc.at("clips");
    if (!clips.is_array()) refuse("\"clips\" must be a list");
    std::set<int> replaced;
    for (std::size_t i = 0; i < clips.size(); ++i) {
      const std::string where = "clip " + std::to_string(i + 1);
      const std::string old = read_string(clips[i], "replaces", where);
      // The old name is looked up in the untouched base, not in the copy, so an earlier
      // replacement's new name cannot change what a later entry refers to.
      const int k = base->find_clip(old);
      if (k < 0) refuse(where + " replaces \"" + old + "\", which base '" + base_name + "' lacks");
      if (!replaced.insert(k).second) refuse(where + " replaces \"" + old + "\" a second time");
      c->clips[static_cast<std::size_t>(k)] =
          parse_clip(clips[i], where, c->clips[static_cast<std::size_t>(k)], true);
    }
  }
  // Checked only after every replacement is in. Two entries that swap the names "a" and "b" would
  // look like a duplicate halfway through, yet end up valid.
  for (std::size_t a = 0; a < c->clips.size(); ++a) {
    for (std::size_t b = a + 1; b < c->clips.size(); ++b) {
      if (c->clips[a].name == c->clips[b].name) {
        refuse("two clips are named \"" + c->clips[a].name + "\"");
      }
    }
  }
  return c;
}

// Reads the sections in the order they depend on one another: states need clip indices, conditions
// need parameter indices, and transitions need the complete state list because they may lead to a
// state further down. The first problem throws, so a half-read controller is not returned.
std::unique_ptr<AnimatorController> parse_controller(const json& doc, const std::string& name,
                                                     std::set<std::string>& loading) {
  if (!doc.is_object()) refuse("a controller file must be a JSON object");
  if (doc.contains("base")) return parse_with_base(doc, name, loading);
  check_keys(doc,
             {"clips", "parameters", "states", "default_state", "transitions", "unscaled_time"},
             "the controller");
  auto c = std::make_unique<AnimatorController>();
  c->name = name;
  c->unscaled_time = read_bool(doc, "unscaled_time", false, "the controller");

  auto list = [&](const char* key, bool required) -> const json& {
    // Static because the lambda returns a reference; a local empty list would be gone before the
    // caller's loop began.
    static const json empty = json::array();
    auto it = doc.find(key);
    if (it == doc.end()) {
      if (required) refuse(std::string("the controller needs a \"") + key + "\" list");
      return empty;
    }
    if (!it->is_array()) refuse(std::string("\"") + key + "\" must be a list");
    return *it;
  };

  for (const json& j : list("clips", true)) {
    const std::string where = "clip " + std::to_string(c->clips.size() + 1);
    AnimatorClip clip = parse_clip(j, where, {}, false);
    if (c->find_clip(clip.name) >= 0) refuse("two clips are named \"" + clip.name + "\"");
    c->clips.push_back(std::move(clip));
  }

  for (const json& j : list("parameters", false)) {
    const std::string where = "parameter " + std::to_string(c->params.size() + 1);
    check_keys(j, {"name", "type", "default"}, where);
    AnimatorParam p;
    p.name = read_string(j, "name", where);
    const std::string type = read_string(j, "type", where);
    if (type == "bool") {
      p.type = AnimatorParamType::Bool;
      p.default_value = read_bool(j, "default", false, where) ? 1 : 0;
    } else if (type == "int") {
      p.type = AnimatorParamType::Int;
      // Checked before the read below because the JSON library would convert 1.5 to an int without
      // complaint and give 1.
      if (j.contains("default") && !j.at("default").is_number_integer()) {
        refuse(where + ": \"default\" of an int must be a whole number");
      }
      p.default_value = j.value("default", 0);
    } else if (type == "trigger") {
      p.type = AnimatorParamType::Trigger;
      if (j.contains("default")) refuse(where + ": a trigger has no default");
    } else {
      refuse(where + ": \"type\" must be \"bool\", \"int\" or \"trigger\", not \"" + type + "\"");
    }
    if (c->find_param(p.name) >= 0) refuse("two parameters are named \"" + p.name + "\"");
    if (c->params.size() >= 0xffff) refuse("too many parameters");
    c->params.push_back(std::move(p));
  }

  for (const json& j : list("states", true)) {
    const std::string where = "state " + std::to_string(c->states.size() + 1);
    check_keys(j, {"name", "clip", "speed", "interruptible"}, where);
    AnimatorState s;
    const std::string clip = read_string(j, "clip", where);
    s.clip = c->find_clip(clip);
    if (s.clip < 0) refuse(where + " plays \"" + clip + "\", which is not in \"clips\"");
    // A state is named after its clip by default, so two states playing the same clip need a
    // "name" on at least one of them.
    s.name = j.contains("name") ? read_string(j, "name", where) : clip;
    s.speed = read_number(j, "speed", 1, where);
    // Zero is allowed: such a state holds its clip time still and is normally left through a
    // condition.
    if (s.speed < 0) refuse(where + ": \"speed\" must not be below 0");
    s.interruptible = read_bool(j, "interruptible", true, where);
    if (s.name == "any") refuse(where + ": \"any\" is kept for transitions from every state");
    if (c->find_state(s.name) >= 0) refuse("two states are named \"" + s.name + "\"");
    c->states.push_back(std::move(s));
  }
  if (c->states.empty()) refuse("the controller needs at least one state");

  const std::string def = read_string(doc, "default_state", "the controller");
  c->default_state = c->find_state(def);
  if (c->default_state < 0) refuse("\"default_state\" names no state: \"" + def + "\"");

  auto state_index = [&](const json& j, const std::string& where) {
    if (!j.is_string()) refuse(where + ": a state is named by a text");
    const int s = c->find_state(j.get<std::string>());
    if (s < 0) refuse(where + " names no state: \"" + j.get<std::string>() + "\"");
    return s;
  };

  std::vector<PendingTransition> pending;
  for (const json& j : list("transitions", false)) {
    const std::string where = "transition " + std::to_string(pending.size() + 1);
    check_keys(j, {"from", "to", "when", "exit_time", "to_self"}, where);
    PendingTransition p;
    if (!j.contains("from")) refuse(where + " needs \"from\" (a state, a list or \"any\")");
    const json& from = j.at("from");
    const bool any = from.is_string() && from.get<std::string>() == "any";
    if (!any) {
      if (from.is_array()) {
        // An empty list has to be refused here because an empty p.from means "any state" from this
        // point on.
        if (from.empty()) refuse(where + ": \"from\" lists no state");
        for (const json& f : from) p.from.push_back(state_index(f, where));
      } else {
        p.from.push_back(state_index(from, where));
      }
    }
    if (!j.contains("to")) refuse(where + " needs \"to\"");
    p.t.to = state_index(j.at("to"), where);
    p.t.exit_time = read_number(j, "exit_time", -1, where);
    // -1 stands for no exit time inside the controller, so a negative number written in the file
    // is refused instead of being taken for an absent one.
    if (j.contains("exit_time") && p.t.exit_time < 0) {
      refuse(where + ": \"exit_time\" must not be below 0");
    }
    if (any && p.t.exit_time >= 0) {
      refuse(where + ": an exit time needs a \"from\" state whose clip it measures");
    }
    p.t.to_self = read_bool(j, "to_self", false, where);
    if (p.t.to_self && !any) refuse(where + ": \"to_self\" is for transitions from \"any\"");
    if (j.contains("when")) {
      const json& when = j.at("when");
      if (when.is_string()) {
        p.conds.push_back(parse_condition(*c, when, where));
      } else if (when.is_array()) {
        for (const json& w : when) p.conds.push_back(parse_condition(*c, w, where));
      } else {
        refuse(where + ": \"when\" must be a condition or a list of them");
      }
    }
    // This also catches an empty "when" list, which adds no condition. With neither a condition
    // nor an exit time, nothing would hold the transition back.
    if (p.conds.empty() && p.t.exit_time < 0) {
      refuse(where + " needs a \"when\" condition or an \"exit_time\", or it fires every frame");
    }
    pending.push_back(std::move(p));
  }

  // Flatten: each state's own transitions in file order, then the "any" ones.
  auto add = [&](const PendingTransition& p) {
    // Copies the transition and appends its conditions as one unbroken run, which
    // conditions_hold() walks by first index and count. A transition from several states is added
    // once for each, with its own copy of the conditions.
    AnimatorTransition t = p.t;
    t.first_condition = static_cast<std::uint32_t>(c->conditions.size());
    t.condition_count = static_cast<std::uint32_t>(p.conds.size());
    c->conditions.insert(c->conditions.end(), p.conds.begin(), p.conds.end());
    c->transitions.push_back(t);
  };
  // Gives each state one contiguous range. With states A and B and, in file order, T1 from any, T2
  // from A and B, and T3 from A, the list becomes T2, T3, T2, T1: A has first 0 and count 2, B has
  // first 2 and count 1, and first_any is 3 with a count of 1. File order within a range matters,
  // since step() takes the first transition that fits.
  for (std::size_t s = 0; s < c->states.size(); ++s) {
    c->states[s].first_transition = static_cast<std::uint32_t>(c->transitions.size());
    for (const PendingTransition& p : pending) {
      for (int f : p.from) {
        if (f == static_cast<int>(s)) add(p);
      }
    }
    c->states[s].transition_count =
        static_cast<std::uint32_t>(c->transitions.size()) - c->states[s].first_transition;
  }
  c->first_any = static_cast<std::uint32_t>(c->transitions.size());
  for (const PendingTransition& p : pending) {
    if (p.from.empty()) add(p);
  }
  c->any_count = static_cast<std::uint32_t>(c->transitions.size()) - c->first_any;
  return c;
}

// --- 2. cache ------------------------------------------------------------------------------

using Cache = std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>>;

// Created on first call, so code that runs during static initialisation can use it too. A null
// entry records a controller that failed to load.
Cache& cache() {
  static Cache c;
  return c;
}

// Makes "hero" and "hero.json" share one cache entry. The size test keeps a bare ".json" from
// becoming an empty name.
std::string plain_name(std::string_view name) {
  std::string n(name);
  if (n.size() > 5 && n.ends_with(".json")) n.resize(n.size() - 5);
  return n;
}

// Refuses any name with a slash, a backslash or two dots in a row, so even "a..b" is turned down.
bool safe_file_name(std::string_view n) {
  return !n.empty() && n.find('/') == std::string_view::npos &&
         n.find('\\') == std::string_view::npos && n.find("..") == std::string_view::npos;
}

void report(const std::string& name, const std::string& where, const std::string& what) {
  log::error("animation controller '" + name + "' (" + where + "): " + what +
             "; fix it in assets/animators/ (animators using it play no clip until then)");
}

// Parses the text and stores the outcome under the name, replacing an earlier entry. A failure is
// stored as null, so the file is not read and reported again for each animator that wants it.
std::shared_ptr<const AnimatorController> build_and_keep(const std::string& name,
                                                         const std::string& where,
                                                         const std::string& text,
                                                         std::set<std::string>& loading) {
  std::shared_ptr<const AnimatorController> result;
  // The name stays in the set just while its text is parsed, which is how a chain of bases leading
  // back to it is noticed. Both catch blocks fall through to the erase, so it is removed after a
  // failure too.
  loading.insert(name);
  try {
    const json doc = json::parse(text);
    result = parse_controller(doc, name, loading);
  } catch (const BadController& e) {
    report(name, where, e.what);
  } catch (const json::exception& e) {
    report(name, where,
           std::string("not valid JSON or a value of the wrong kind (") + e.what() + ")");
  }
  loading.erase(name);
  cache()[name] = result;
  return result;
}

std::shared_ptr<const AnimatorController> load_cached(std::string_view raw,
                                                      std::set<std::string>& loading) {
  const std::string name = plain_name(raw);
  if (auto it = cache().find(name); it != cache().end()) return it->second;
  // If a has base b and b has base a, loading a starts b, which asks for a again and lands here.
  // The throw ends b's parse, b is reported and stored as null, and a is then refused because its
  // base cannot be used.
  if (loading.contains(name)) refuse("controller '" + name + "' is its own base");
  if (!safe_file_name(name)) {
    report(name, "name", "a controller is named by a plain file name in assets/animators/");
    cache()[name] = nullptr;
    return nullptr;
  }
  const std::string relative = "animators/" + name + ".json";
  const auto path = asset_path(relative);
  const std::optional<std::string> text = read_asset(relative);
  if (!text) {
    log::error("animation controller '" + name + "' not found at " + path.string() +
               "; add the file or fix the \"controller\" name in the scene (animators using it "
               "play no clip)");
    cache()[name] = nullptr;
    return nullptr;
  }
  return build_and_keep(name, path.string(), *text, loading);
}

// --- warnings about parameters, once each ----------------------------------------------------

void warn_once(const std::string& key, const std::string& text) {
  static std::set<std::string> said;
  if (said.insert(key).second) log::warning(text);
}

const char* type_word(AnimatorParamType t) {
  switch (t) {
    case AnimatorParamType::Bool:
      return "bool";
    case AnimatorParamType::Int:
      return "int";
    case AnimatorParamType::Trigger:
      return "trigger";
  }
  return "bool";
}

// The animators that exist, in the order they were made; stepped in that order.
struct LiveList {
  std::vector<Animator*> list;
  // Counts the null entries in the list, so frame_step() compacts it only when there is something
  // to remove.
  std::size_t dead = 0;
};

LiveList& live() {
  static auto* l = new LiveList;  // outlives every animator, even static ones
  return *l;
}

}  // namespace

std::shared_ptr<const AnimatorController> animator_controller(std::string_view name) {
  std::set<std::string> loading;
  try {
    return load_cached(name, loading);
  } catch (const BadController& e) {
    report(plain_name(name), "base", e.what);
    return nullptr;
  }
}

// Registers a controller from text, without a file. Animators already bound keep the controller
// they hold; set_controller() makes them look the name up again.
bool define_animator_controller(std::string_view name, const std::string& json_text) {
  std::set<std::string> loading;
  return build_and_keep(plain_name(name), "given text", json_text, loading) != nullptr;
}

// Bound animators share ownership of their controller and go on playing it. Only later lookups
// read the files again.
void clear_animator_controllers() {
  cache().clear();
}

// --- 3. Animator ---------------------------------------------------------------------------

Animator::Animator() {
  // Remembers its own position so that the destructor can clear the entry without a search.
  LiveList& l = live();
  slot_ = l.list.size();
  l.list.push_back(this);
}

Animator::~Animator() {
  LiveList& l = live();
  // Left as a null rather than erased, because erasing would shift the later entries and make
  // their slot_ wrong.
  l.list[slot_] = nullptr;
  ++l.dead;
}

void Animator::awake() {
  ensure_loaded();
}

// Binds again even when the name is unchanged, so parameters return to their defaults and the
// default state starts from time 0.
void Animator::set_controller(std::string_view name) {
  controller = std::string(name);
  bound_ = false;
  ensure_loaded();
}

// Called at the head of the public accessors, so an animator works even if used before awake(). It
// does its work once per binding.
void Animator::ensure_loaded() const {
  if (bound_) return;
  // Set before anything can fail, so an empty or broken controller is not tried again on each call
  // or frame.
  bound_ = true;
  ctrl_.reset();
  hot_ = nullptr;
  values_.clear();
  state_ = -1;
  time_ = 0;
  if (controller.empty()) {
    log::error("Animator on '" + (owner() ? owner()->path() : std::string("?")) +
               "' has no controller; set \"controller\" to a file of assets/animators/");
    return;
  }
  ctrl_ = animator_controller(controller);
  // A plain pointer to the object ctrl_ owns, used on the per-frame path; the two must change
  // together.
  hot_ = ctrl_.get();
  if (!ctrl_) return;
  values_.reserve(ctrl_->params.size());
  for (const AnimatorParam& p : ctrl_->params) values_.push_back(p.default_value);
  state_ = ctrl_->default_state;
}

// Finds a parameter of the wanted type, or gives -1 after a one-time warning. The index also fits
// values_, which is filled in parameter order. Without a controller each name counts as missing.
int Animator::param_index(std::string_view name, AnimatorParamType wanted, const char* what) const {
  ensure_loaded();
  const int p = ctrl_ ? ctrl_->find_param(name) : -1;
  if (p >= 0 && ctrl_->params[static_cast<std::size_t>(p)].type == wanted) return p;
  // Only broken content gets here: the texts are built on this path alone.
  const std::string ctrl_name = plain_name(controller);
  const std::string who = "animation controller '" + ctrl_name + "' (on '" +
                          (owner() ? owner()->path() : std::string("?")) + "')";
  if (p < 0) {
    // The key holds the controller's name and not the object's, so a crowd sharing one controller
    // gives a single line, naming the first object that asked.
    warn_once(ctrl_name + '\n' + std::string(name),
              who + " has no parameter '" + std::string(name) + "'; " + what + " does nothing");
  } else {
    const AnimatorParamType type = ctrl_->params[static_cast<std::size_t>(p)].type;
    warn_once(ctrl_name + '\n' + std::string(name) + '\n' + type_word(wanted),
              who + ": '" + std::string(name) + "' is a parameter of type " + type_word(type) +
                  ", not " + type_word(wanted) + "; " + what + " does nothing");
  }
  return -1;
}

void Animator::set_bool(std::string_view name, bool value) {
  const int p = param_index(name, AnimatorParamType::Bool, "set_bool");
  if (p >= 0) values_[static_cast<std::size_t>(p)] = value ? 1 : 0;
}

bool Animator::get_bool(std::string_view name) const {
  const int p = param_index(name, AnimatorParamType::Bool, "get_bool");
  return p >= 0 && values_[static_cast<std::size_t>(p)] != 0;
}

void Animator::set_integer(std::string_view name, int value) {
  const int p = param_index(name, AnimatorParamType::Int, "set_integer");
  if (p >= 0) values_[static_cast<std::size_t>(p)] = value;
}

// A missing parameter also reads as 0; has_parameter() tells the two cases apart.
int Animator::get_integer(std::string_view name) const {
  const int p = param_index(name, AnimatorParamType::Int, "get_integer");
  return p >= 0 ? values_[static_cast<std::size_t>(p)] : 0;
}

// The trigger stays set until a transition that tests it fires or reset_trigger() clears it, so it
// can take effect many frames later.
void Animator::set_trigger(std::string_view name) {
  const int p = param_index(name, AnimatorParamType::Trigger, "set_trigger");
  if (p >= 0) values_[static_cast<std::size_t>(p)] = 1;
}

void Animator::reset_trigger(std::string_view name) {
  const int p = param_index(name, AnimatorParamType::Trigger, "reset_trigger");
  if (p >= 0) values_[static_cast<std::size_t>(p)] = 0;
}

bool Animator::has_parameter(std::string_view name) const {
  ensure_loaded();
  return ctrl_ && ctrl_->find_param(name) >= 0;
}

const AnimatorController* Animator::loaded_controller() const {
  ensure_loaded();
  return ctrl_.get();
}

// Gives an index for set_bool_at(), which spares callers that set a flag every frame the search by
// name. Unlike set_bool() it logs no warning about a missing or mistyped parameter.
int Animator::bool_parameter(std::string_view name) const {
  ensure_loaded();
  const int p = ctrl_ ? ctrl_->find_param(name) : -1;
  if (p < 0 || ctrl_->params[static_cast<std::size_t>(p)].type != AnimatorParamType::Bool)
    return -1;
  return p;
}

void Animator::set_bool_at(int index, bool value) {
  // Only the range is checked, not the type. An index belongs to the controller it came from, so
  // fetch it again after set_controller().
  if (index >= 0 && static_cast<std::size_t>(index) < values_.size()) {
    values_[static_cast<std::size_t>(index)] = value ? 1 : 0;
  }
}

// Gives a reference to an empty text when nothing plays. Otherwise the text belongs to the
// controller, so copy it if it must outlast a change of controller.
const std::string& Animator::current_clip() const {
  static const std::string none;
  ensure_loaded();
  if (!ctrl_ || state_ < 0) return none;
  const auto& s = ctrl_->states[static_cast<std::size_t>(state_)];
  return ctrl_->clips[static_cast<std::size_t>(s.clip)].name;
}

const std::string& Animator::current_state() const {
  static const std::string none;
  ensure_loaded();
  if (!ctrl_ || state_ < 0) return none;
  return ctrl_->states[static_cast<std::size_t>(state_)].name;
}

float Animator::clip_length() const {
  ensure_loaded();
  if (!ctrl_ || state_ < 0) return 0;
  const auto& s = ctrl_->states[static_cast<std::size_t>(state_)];
  return ctrl_->clips[static_cast<std::size_t>(s.clip)].length;
}

float Animator::clip_time() const {
  const float len = clip_length();
  // A length above 0 also proves that a controller and a state are present, so the indexing below
  // needs no further check.
  if (len <= 0) return 0;
  const auto& s = ctrl_->states[static_cast<std::size_t>(state_)];
  if (ctrl_->clips[static_cast<std::size_t>(s.clip)].loop) {
    // time_ itself is not wrapped. At time_ 2.0 in a 0.8 s clip this gives 0.4 for a looping clip,
    // while one that does not loop stays at 0.8.
    return static_cast<float>(std::fmod(time_, static_cast<double>(len)));
  }
  return static_cast<float>(std::min(time_, static_cast<double>(len)));
}

float Animator::normalized_time() const {
  const float len = clip_length();
  // Counts plays rather than wrapping: 2.0 s into a 0.8 s clip gives 2.5.
  return len > 0 ? static_cast<float>(time_ / len) : 0;
}

bool Animator::uses_unscaled_time() const {
  ensure_loaded();
  return unscaled_time || (ctrl_ && ctrl_->unscaled_time);
}

void Animator::enter(int state, double time) {
  state_ = state;
  time_ = time;
}

// Requires each condition to hold, so a transition with none passes and depends on its exit time
// alone. It reads hot_ unchecked; step() has ruled out null before calling.
bool Animator::conditions_hold(const AnimatorTransition& t) const {
  const AnimatorCondition* c = hot_->conditions.data() + t.first_condition;
  const AnimatorCondition* end = c + t.condition_count;
  for (; c != end; ++c) {
    const std::int32_t v = values_[c->param];
    bool ok = false;
    switch (c->op) {
      case AnimatorCondition::Op::IsTrue:
        ok = v != 0;
        break;
      case AnimatorCondition::Op::IsFalse:
        ok = v == 0;
        break;
      case AnimatorCondition::Op::Equals:
        ok = v == c->value;
        break;
      case AnimatorCondition::Op::NotEquals:
        ok = v != c->value;
        break;
      case AnimatorCondition::Op::Greater:
        ok = v > c->value;
        break;
      case AnimatorCondition::Op::Less:
        ok = v < c->value;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

// Uses up the triggers, then enters the target with the time already owed to it. Bools and ints
// keep their values, so a condition on them can hold again on the next step.
void Animator::fire(const AnimatorTransition& t, double carried_time) {
  // A trigger is used up by the transition that reads it.
  const AnimatorCondition* c = ctrl_->conditions.data() + t.first_condition;
  for (std::uint32_t i = 0; i < t.condition_count; ++i) {
    if (ctrl_->params[c[i].param].type == AnimatorParamType::Trigger) values_[c[i].param] = 0;
  }
  enter(t.to, carried_time);
}

// Advances the clip time, then takes at most one transition: first those from any state, then the
// state's own. A step of zero, as when time is stopped, tests no transitions, so parameters set
// meanwhile wait for the next positive step.
void Animator::step(float dt) {
  if (!bound_) ensure_loaded();
  if (!(dt > 0) || hot_ == nullptr || state_ < 0) return;
  // Exit times are compared with this much slack so that 60 steps of 1/60 s reach 1.0.
  constexpr double kSlack = 1e-6;
  const AnimatorController& c = *hot_;
  const AnimatorState& st = c.states[static_cast<std::size_t>(state_)];
  // A negative animator speed counts as 0. The clip then stands still, but the conditions below
  // are still tested.
  const double rate = static_cast<double>(speed > 0 ? speed : 0) * st.speed;
  time_ += static_cast<double>(dt) * rate;
  const double len = c.clips[static_cast<std::size_t>(st.clip)].length;
  const double reached = time_ + kSlack * len;  // compared with clip lengths, no division

  // A state that is not interruptible shuts out the "any" transitions until its clip has played
  // through once. Its own transitions are tested regardless.
  if (st.interruptible || reached >= len) {
    for (std::uint32_t i = 0; i < c.any_count; ++i) {
      const AnimatorTransition& t = c.transitions[c.first_any + i];
      // Without this skip, a bool that stays true would restart its target state on every step and
      // hold the clip at its start.
      if (t.to == state_ && !t.to_self) continue;
      if (conditions_hold(t)) {
        fire(t, 0);
        return;
      }
    }
  }
  for (std::uint32_t i = 0; i < st.transition_count; ++i) {
    const AnimatorTransition& t = c.transitions[st.first_transition + i];
    // The exit time is measured in clip lengths: 0.5 on a 0.8 s clip means 0.4 s. As time_ does
    // not wrap, 2 on a looping clip waits for two full plays, and once passed it stays passed.
    if (t.exit_time >= 0 && reached < static_cast<double>(t.exit_time) * len) continue;
    if (!conditions_hold(t)) continue;
    double carried = 0;
    if (t.exit_time >= 0 && st.speed > 0) {
      // Hands the overshoot to the next state so that chained clips do not lose time. At 1.1 s
      // into a 1 s clip with exit time 1 and state speed 2, past is 0.1, which is 0.05 s at speed
      // 1; a next state of speed 3 therefore starts at 0.15.
      const double past = std::max(0.0, time_ - static_cast<double>(t.exit_time) * len);
      carried = past / st.speed * c.states[static_cast<std::size_t>(t.to)].speed;
    }
    fire(t, carried);
    return;
  }
}

TARVOSH_COMPONENT(Animator, "Animator") {
  r.field("controller", &Animator::controller)
      .names(AssetKind::Animator)
      .field("speed", &Animator::speed)
      .field("unscaled_time", &Animator::unscaled_time);
}

// --- 4. AnimationSystem ----------------------------------------------------------------------

void AnimationSystem::frame_step(Scene& scene, float dt) {
  LiveList& l = live();
  // Closes the gaps left by destroyed animators while keeping their order, and updates slot_ to
  // match: a list of A, null, C becomes A at 0 and C at 1. The destructor relies on these
  // positions.
  if (l.dead > 0) {
    std::size_t w = 0;
    for (Animator* a : l.list) {
      if (a == nullptr) continue;
      a->slot_ = w;
      l.list[w++] = a;
    }
    l.list.resize(w);
    l.dead = 0;
  }
  const float real_dt = engine_.unscaled_delta_time();
  std::size_t n = 0;
  for (Animator* a : l.list) {
    const GameObject* o = a->owner();
    // The list spans all scenes, so animators of other scenes are passed over here, along with
    // those that are inactive or have no owner.
    if (o == nullptr || &o->scene() != &scene || !a->is_active_and_enabled()) continue;
    // Must come before the next line: the controller's unscaled_time flag is unknown until it is
    // loaded, and the first step would otherwise use the wrong clock.
    if (!a->bound_) a->ensure_loaded();
    const bool unscaled = a->unscaled_time || (a->hot_ != nullptr && a->hot_->unscaled_time);
    a->step(unscaled ? real_dt : dt);
    ++n;
  }
  stepped_ = n;
}

AnimationSystem& install_animation(Engine& engine) {
  // Calling this again is harmless: an engine that already has the system returns it, so animators
  // are not stepped twice a frame.
  if (auto* s = engine.subsystem<AnimationSystem>()) return *s;
  auto system = std::make_unique<AnimationSystem>(engine);
  // Taken before the move. Ownership passes to the engine but the object stays where it is, so the
  // reference remains valid.
  AnimationSystem& ref = *system;
  engine.add_subsystem(std::move(system));
  return ref;
}

}  // namespace platform

namespace platform {
namespace {

// Every engine animates its scenes.
const SubsystemRegistration animation_registration(SubsystemPlace::Animation, [] {
  return std::unique_ptr<Subsystem>(new AnimationSystem(engine()));
});

// Scene dumps show the clip each animator plays.
const ReadoutRegistration animation_readout([](const Component& c, nlohmann::json& out) {
  // Components of other types fail the cast and add nothing. An animator with no clip playing
  // writes an empty text.
  if (auto* a = dynamic_cast<const Animator*>(&c)) out["clip"] = a->current_clip();
});

}  // namespace
}  // namespace platform
