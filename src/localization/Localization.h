// How every screen shows text in the player's language: the table lookup
// `Select_Text_Table`, the shared text-setting routine behind each screen's `Update_UI`,
// and the screen-filling rule. The 17 tables are built once, on first use, from the raw
// tables in tables/ with the game's website address filled into Diamond_txt_info.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "localization/text_key.h"
#include "platform/core/object.h"

namespace localization {

using TextTable = std::array<std::string, kTextCount>;

// The 17 language codes in upper case, in the order of the language panel.
const std::array<std::string_view, 17>& language_codes();

// The table for a language code: compared after lower-casing, no trimming; any other code
// (the empty text included) gives the English table.
const TextTable& Select_Text_Table(std::string_view code);
// The table of a language by its position in language_codes().
const TextTable& table_at(int index);

inline const std::string& entry(const TextTable& table, TextKey key) {
  return table[static_cast<std::size_t>(key)];
}
inline const std::string& entry(const TextTable& table, int k) {
  return table[static_cast<std::size_t>(k)];
}

// "ara" and "urd" (any letter case) are shown right to left through the shaping component.
bool is_rtl_code(std::string_view code);
std::string lower(std::string_view code);

// The saved language code, "ENG" when absent.
std::string saved_code();

// The text-setting routine: for Arabic and Urdu the text goes only into the input of the
// label's shaping component; for every other code the shaping component (if any) is
// disabled and the label's text is set. A missing label writes a warning and is skipped.
void set_text(platform::GameObject* obj, std::string_view txt_to_set, std::string_view code);

// Fills labels[i] with entry entries[i] of the table for `code` through `set_text`.
void fill_labels(const std::vector<platform::GameObject*>& labels, const std::vector<int>& entries,
                 std::string_view code);

}  // namespace localization
