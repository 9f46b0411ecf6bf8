// The connectivity check: probes the build's probe page when its scene starts and then
// every 160 s, and opens the no-internet panel (check again, end the game, close) when the
// page cannot be had. A probe runs on the HTTP client's worker and never holds up a frame;
// its result is applied here on the game thread, results one after another in the order
// their probes were sent. Without a probe address in the settings the check is off.
// Leans on platform/http_client.h, the build settings and the shared text routine.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "platform/services/http_client.h"

namespace ads {

class ConnectivityCheck : public platform::Component {
 public:
  platform::ObjectRef panelchknet;
  bool Recheck_Internet = true;
  platform::ObjectRef txtnointernet;
  platform::ObjectRef txtbtn_recheck;
  platform::ObjectRef txt_endgame;

  static constexpr double kCheckEverySeconds = 160;
  static constexpr std::size_t kProbeChars = 80;

  ~ConnectivityCheck() override;
  void start() override;
  void update() override;
  void on_destroy() override;

  // The probe: sends the GET for `resource` and returns at once. html_of turns its answer
  // into the first 80 characters of the page (NUL-padded to 80) or, for no answer or a
  // status outside 200..298, the empty text.
  platform::HttpTicket GetHtmlFromUri(const std::string& resource);
  static std::string html_of(const platform::HttpAnswer& answer);

  void translate();
  void enable_panelchknet();
  void Recheck_action();
  void out_action();
  void Close_internet_Panel();
  void Update_UI(platform::GameObject* obj, const std::string& txt_to_set);
  platform::Sequence check_the_internet();

  // Whether this scene's check runs (a fetchable probe address was set when it started).
  bool check_on() const { return check_on_; }
  // Probes sent whose results have not been applied yet.
  std::size_t probes_pending() const { return pending_.size(); }

 private:
  enum class ProbeKind { StartUp, Periodic, Recheck };
  struct Pending {
    ProbeKind kind;
    platform::HttpTicket ticket;
  };

  platform::HttpTicket probe(ProbeKind kind);
  void apply_answers();
  void apply(ProbeKind kind, const std::string& html);
  bool is_pending(platform::HttpTicket ticket) const;
  void cancel_probes();

  bool check_on_ = false;
  std::deque<Pending> pending_;
};

}  // namespace ads
