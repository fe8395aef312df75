// Looking forms up by name and by ending.
#include "render/forms.hpp"

namespace kvlrender {

// Lookups scan kForms, so a row added there is found, named and listed at once; the match is
// exact, so "PNG" finds nothing.
std::optional<Form> FormNamed(std::string_view name) {
  for (const FormRow& row : kForms)
    if (name == row.name) return row.form;
  return std::nullopt;
}

const char* FormName(Form form) {
  for (const FormRow& row : kForms)
    if (row.form == form) return row.name;
  return "";
}

std::string FormNames() {
  std::string names;
  for (const FormRow& row : kForms) names += (names.empty() ? "" : ", ") + std::string(row.name);
  return names;
}

std::string EndingOf(const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  const std::size_t dot = name.rfind('.');
  // A leading dot starts no ending, so ".ans" has none; "a." passes here but still yields an empty
  // one.
  if (dot == std::string::npos || dot == 0) return "";
  std::string ending = name.substr(dot + 1);
  for (char& c : ending)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return ending;
}

bool IsArtName(const std::filesystem::path& file) {
  const std::string ending = EndingOf(file);
  // EndingOf has already made the letters small, so "LOGO.ANS" matches "ans" here.
  for (const char* art : {"ans", "ansi", "bin", "xp", "txt", "asc", "diz", "nfo"})
    if (ending == art) return true;
  return false;
}

}  // namespace kvlrender
