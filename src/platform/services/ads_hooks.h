// The play-script side of the local ad network: `ad ready|none|finish|close`. The advert
// service installs the handler; without it every `ad` command is refused.
#pragma once

#include <functional>
#include <string_view>

namespace platform {

using AdsScriptHandler = std::function<bool(std::string_view command)>;
void set_ads_script_handler(AdsScriptHandler handler);
// True when the command was understood and carried out.
bool ads_script_command(std::string_view command);

}  // namespace platform
