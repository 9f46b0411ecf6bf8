// The connectivity check: the start-up probe, the 160-second cycle, check-again, and the
// panel in the player's language. Results wait in `pending_` until their answer is in and
// every earlier probe has been applied, so an old failure can never undo a newer success.
#include "ads/ConnectivityCheck.h"

#include <algorithm>
#include <optional>

#include "localization/Localization.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/settings.h"

namespace ads {
namespace {

// Every scene carries the check: say why it is off once, not in every scene, and again
// only after the setting has changed (the check was on meanwhile, or off for another reason).
std::string& last_note() {
  static std::string last;
  return last;
}
void note_once(platform::log::Level level, const std::string& line) {
  if (line == last_note()) return;
  last_note() = line;
  platform::log::write(level, line);
}

}  // namespace

ConnectivityCheck::~ConnectivityCheck() {
  cancel_probes();
}

void ConnectivityCheck::on_destroy() {
  cancel_probes();
}

void ConnectivityCheck::cancel_probes() {
  for (const Pending& p : pending_) platform::http_client().cancel(p.ticket);
  pending_.clear();
}

void ConnectivityCheck::start() {
  translate();
  const std::string& url = platform::settings().probe_url;
  if (url.empty()) {
    note_once(platform::log::Level::Info,
              "internet check: off, no probe_url in the settings (see the README to switch "
              "it on)");
    return;
  }
  if (!platform::is_fetchable_url(url)) {
    note_once(platform::log::Level::Error,
              "internet check: off, probe_url '" + url +
                  "' is not an http:// or https:// address; fix it in the settings file");
    return;
  }
  check_on_ = true;
  last_note().clear();
  probe(ProbeKind::StartUp);
}

void ConnectivityCheck::update() {
  if (!check_on_) return;
  apply_answers();
  if (Recheck_Internet) {
    Recheck_Internet = false;
    start_sequence(check_the_internet());
  }
}

platform::HttpTicket ConnectivityCheck::GetHtmlFromUri(const std::string& resource) {
  return platform::http_client().get({.url = resource,
                                      .timeout_seconds = platform::settings().probe_timeout_seconds,
                                      .max_body_bytes = kProbeChars});
}

std::string ConnectivityCheck::html_of(const platform::HttpAnswer& answer) {
  if (!answer.answered || answer.status < 200 || answer.status > 298) return {};
  std::string html = answer.body.substr(0, kProbeChars);
  html.resize(kProbeChars, '\0');
  return html;
}

platform::HttpTicket ConnectivityCheck::probe(ProbeKind kind) {
  const platform::HttpTicket ticket = GetHtmlFromUri(platform::settings().probe_url);
  pending_.push_back({kind, ticket});
  return ticket;
}

bool ConnectivityCheck::is_pending(platform::HttpTicket ticket) const {
  return std::any_of(pending_.begin(), pending_.end(),
                     [ticket](const Pending& p) { return p.ticket == ticket; });
}

void ConnectivityCheck::apply_answers() {
  while (!pending_.empty()) {
    std::optional<platform::HttpAnswer> answer =
        platform::http_client().take(pending_.front().ticket);
    if (!answer) break;
    const ProbeKind kind = pending_.front().kind;
    pending_.pop_front();
    apply(kind, html_of(*answer));
  }
}

void ConnectivityCheck::apply(ProbeKind kind, const std::string& html) {
  if (html.empty()) {
    enable_panelchknet();
    return;
  }
  // Only check-again hides the panel, and only for the page it expects; a periodic check
  // or a reachable page of another kind leaves the panel as it is.
  if (kind == ProbeKind::Recheck &&
      html.find(platform::settings().probe_marker) != std::string::npos) {
    if (panelchknet) panelchknet->set_active(false);
  }
}

platform::Sequence ConnectivityCheck::check_the_internet() {
  const platform::HttpTicket ticket = probe(ProbeKind::Periodic);
  co_await platform::wait_until([this, ticket] { return !is_pending(ticket); });
  co_await platform::wait_seconds(kCheckEverySeconds);
  Recheck_Internet = true;
}

void ConnectivityCheck::Recheck_action() {
  if (!check_on_) return;
  // A press while the last one is still on its way adds nothing: its answer is the one due.
  const bool asked = std::any_of(pending_.begin(), pending_.end(),
                                 [](const Pending& p) { return p.kind == ProbeKind::Recheck; });
  if (!asked) probe(ProbeKind::Recheck);
}

void ConnectivityCheck::out_action() {
  // The panel may have opened over the frozen pause menu; the menu must not start frozen.
  platform::engine().set_time_scale(1);
  platform::engine().load_scene("MainMenu");
}

void ConnectivityCheck::Close_internet_Panel() {
  if (panelchknet) panelchknet->set_active(false);
}

void ConnectivityCheck::enable_panelchknet() {
  translate();
  if (panelchknet) panelchknet->set_active(true);
}

void ConnectivityCheck::translate() {
  const auto& table = localization::Select_Text_Table(localization::saved_code());
  using localization::TextKey;
  Update_UI(txtnointernet.get(), localization::entry(table, TextKey::txtnointernet));
  Update_UI(txtbtn_recheck.get(), localization::entry(table, TextKey::Recheckinternet));
  Update_UI(txt_endgame.get(), localization::entry(table, TextKey::EndGame));
}

void ConnectivityCheck::Update_UI(platform::GameObject* obj, const std::string& txt_to_set) {
  localization::set_text(obj, txt_to_set, localization::saved_code());
}

TARVOSH_COMPONENT(ConnectivityCheck, "z_internet") {
  r.field("panelchknet", &ConnectivityCheck::panelchknet)
      .field("Recheck_Internet", &ConnectivityCheck::Recheck_Internet)
      .field("txtnointernet", &ConnectivityCheck::txtnointernet)
      .field("txtbtn_recheck", &ConnectivityCheck::txtbtn_recheck)
      .field("txt_endgame", &ConnectivityCheck::txt_endgame)
      .handler("Recheck_action", &ConnectivityCheck::Recheck_action)
      .handler("out_action", &ConnectivityCheck::out_action)
      .handler("Close_internet_Panel", &ConnectivityCheck::Close_internet_Panel);
}

}  // namespace ads
