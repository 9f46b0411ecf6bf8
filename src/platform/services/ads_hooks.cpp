// Holder of the play-script handler for adverts.
#include "platform/services/ads_hooks.h"

namespace platform {
namespace {
AdsScriptHandler& handler() {
  static AdsScriptHandler h;
  return h;
}
}  // namespace

void set_ads_script_handler(AdsScriptHandler h) {
  handler() = std::move(h);
}

bool ads_script_command(std::string_view command) {
  return handler() ? handler()(command) : false;
}

}  // namespace platform
