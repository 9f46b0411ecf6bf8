// The language chooser panel of the main menu: each language button saves its code under
// "Language_Code" and restarts the main menu (scene 0) so every label is filled again in
// the new language. Leans on Localization.h for the 17 codes and on the preference store.
#pragma once

#include <cstddef>

#include "platform/core/object.h"

namespace localization {

class LanguagePanelScript : public platform::Component {
 public:
  platform::ObjectRef lang_panel;

  // The buttons' handlers lang_ENG, lang_ARA, ... lang_ZHO: lang<I> chooses language I of
  // language_codes(). They are registered by name from that one list, so the handler names,
  // the saved codes and the panel order cannot drift apart.
  template <std::size_t I>
  void lang() {
    choose_language(I);
  }
  void R();
  void close_language_panel();

 private:
  void choose_language(std::size_t index);
};

}  // namespace localization
