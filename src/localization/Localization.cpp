// Table lookup and the shared text-setting routine.
#include "localization/Localization.h"

#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/services/prefs.h"
#include "platform/ui/rtl_text.h"
#include "platform/ui/ui.h"
#include "state/saved_keys.h"

namespace localization {
namespace {

// The order here must match language_codes() and the list in Select_Text_Table, because a language
// is known only by its position: index 2 is German in all three.
const std::array<const RawTable*, 17>& raw_tables() {
  static const std::array<const RawTable*, 17> t = {
      &kEngRaw, &kAraRaw, &kDeuRaw, &kFraRaw, &kHinRaw, &kIndRaw, &kItaRaw, &kJpnRaw, &kKorRaw,
      &kMsaRaw, &kNldRaw, &kPorRaw, &kRusRaw, &kSpaRaw, &kTurRaw, &kUrdRaw, &kZhoRaw};
  return t;
}

std::array<TextTable, 17> build_tables() {
  std::array<TextTable, 17> out;
  const std::string& website = platform::settings().website;
  for (std::size_t t = 0; t < 17; ++t) {
    for (std::size_t k = 0; k < kTextCount; ++k) {
      std::string text((*raw_tables()[t])[k]);
      // The search resumes after the inserted address, not at its start, so an address that itself
      // contained the marker could not loop forever. A text may hold the marker several times or
      // not at all.
      for (std::size_t pos = text.find(kWebsiteMarker); pos != std::string::npos;
           pos = text.find(kWebsiteMarker, pos + website.size())) {
        text.replace(pos, kWebsiteMarker.size(), website);
      }
      out[t][k] = std::move(text);
    }
  }
  return out;
}

const std::array<TextTable, 17>& tables() {
  // Built on the first call and kept until the program ends, so returned references stay valid.
  // The website setting must be in place before the first lookup, since a later change does not
  // reach these texts.
  static const std::array<TextTable, 17> t = build_tables();
  return t;
}

}  // namespace

const std::array<std::string_view, 17>& language_codes() {
  static const std::array<std::string_view, 17> codes = {"ENG", "ARA", "DEU", "FRA", "HIN", "IND",
                                                         "ITA", "JPN", "KOR", "MSA", "NLD", "POR",
                                                         "RUS", "SPA", "TUR", "URD", "ZHO"};
  return codes;
}

// Only A to Z change, whatever the locale; other bytes pass through untouched.
std::string lower(std::string_view code) {
  std::string s(code);
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// The position of the match picks the table: "Deu" becomes "deu", matches at index 2 and returns
// tables()[2].
const TextTable& Select_Text_Table(std::string_view code) {
  static constexpr std::array<std::string_view, 17> compared = {
      "eng", "ara", "deu", "fra", "hin", "ind", "ita", "jpn", "kor",
      "msa", "nld", "por", "rus", "spa", "tur", "urd", "zho"};
  std::string c = lower(code);
  for (std::size_t i = 0; i < compared.size(); ++i) {
    if (c == compared[i]) return tables()[i];
  }
  return tables()[0];
}

const TextTable& table_at(int index) {
  if (index < 0 || index >= 17) return tables()[0];
  return tables()[static_cast<std::size_t>(index)];
}

bool is_rtl_code(std::string_view code) {
  std::string c = lower(code);
  return c == "ara" || c == "urd";
}

// The stored value is returned unchecked; an unknown code still works, as the table lookup falls
// back to English and is_rtl_code treats it as left to right.
std::string saved_code() {
  return platform::prefs().get_string(state::keys::kLanguageCode, "ENG");
}

void set_text(platform::GameObject* obj, std::string_view txt_to_set, std::string_view code) {
  if (obj == nullptr) {
    platform::log::warning("a text was meant for a label that the scene does not have: \"" +
                           std::string(txt_to_set.substr(0, 40)) + "\"");
    return;
  }
  auto* rtl = obj->get_component<platform::RtlText>();
  if (is_rtl_code(code)) {
    if (rtl != nullptr) {
      rtl->set_input(std::string(txt_to_set));
    } else if (auto* label = obj->get_component<platform::Label>()) {
      // A label without a shaping component still reads right to left.
      label->text = platform::shape_rtl(txt_to_set);
    }
    return;
  }
  if (rtl != nullptr) rtl->enabled = false;
  if (auto* label = obj->get_component<platform::Label>()) label->text = std::string(txt_to_set);
}

void fill_labels(const std::vector<platform::GameObject*>& labels, const std::vector<int>& entries,
                 std::string_view code) {
  const TextTable& table = Select_Text_Table(code);
  // Stops at the end of the shorter list, leaving surplus labels as they were. A null label still
  // uses up its entry, so later pairs stay aligned. Entries are not range-checked: each must be
  // from 0 to kTextCount - 1.
  for (std::size_t i = 0; i < labels.size() && i < entries.size(); ++i) {
    set_text(labels[i], entry(table, entries[i]), code);
  }
}

}  // namespace localization
