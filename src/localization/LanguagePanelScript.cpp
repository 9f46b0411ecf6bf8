// The language panel's handlers and their registration: the 17 language handlers are
// generated from localization::language_codes(), so each name saves its own code.
#include "localization/LanguagePanelScript.h"

#include <string>
#include <utility>

#include "localization/Localization.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/services/prefs.h"
#include "state/saved_keys.h"

namespace localization {

void LanguagePanelScript::choose_language(std::size_t index) {
  // Saved even when it is already the current language: the menu restarts either way.
  platform::prefs().set_string(state::keys::kLanguageCode, language_codes().at(index));
  platform::engine().load_scene(0);
}

void LanguagePanelScript::R() {
  platform::engine().load_scene(0);
}

void LanguagePanelScript::close_language_panel() {
  if (lang_panel) lang_panel->set_active(false);
}

namespace {

constexpr std::size_t kLanguageCount = 17;
static_assert(std::tuple_size_v<std::decay_t<decltype(language_codes())>> == kLanguageCount);

template <std::size_t... I>
void register_language_handlers(platform::ComponentBuilder<LanguagePanelScript>& r,
                                std::index_sequence<I...>) {
  (r.handler("lang_" + std::string(language_codes()[I]), &LanguagePanelScript::lang<I>), ...);
}

}  // namespace

TARVOSH_COMPONENT(LanguagePanelScript, "LanguagePanelScript") {
  r.field("lang_panel", &LanguagePanelScript::lang_panel)
      .handler("R", &LanguagePanelScript::R)
      .handler("close_language_panel", &LanguagePanelScript::close_language_panel);
  register_language_handlers(r, std::make_index_sequence<kLanguageCount>{});
}

}  // namespace localization
