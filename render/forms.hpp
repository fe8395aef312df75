// The forms kvlrender writes, each with its name for --to and its file ending, and the endings
// of the art it reads.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kvlrender {

enum class Form { kPng, kAns, kAnsi, kBin, kXp, kTxt, kKvl };

struct FormRow {
  Form form;
  const char* name;  // for --to, and the ending after the dot
  const char* what;  // for --help
};

inline constexpr FormRow kForms[] = {
    {Form::kPng, "png", "PNG picture, VGA font and colours"},
    {Form::kAns, "ans", "ANSI art in code page 437 with a SAUCE record, for DOS-era art tools"},
    {Form::kAnsi, "ansi", "ANSI art in UTF-8, for terminals (as --ansi)"},
    {Form::kBin, "bin", "binary text (character and attribute pairs) with a SAUCE record"},
    {Form::kXp, "xp", "REXPaint image of one layer"},
    {Form::kTxt, "txt", "the glyphs alone, UTF-8"},
    {Form::kKvl, "kvl", "a new world holding the picture on board N"},
};

std::optional<Form> FormNamed(std::string_view name);
const char* FormName(Form form);
// "png, ans, ansi, bin, xp, txt, kvl"
std::string FormNames();

// The ending of a file's name, after its last dot, in small letters; empty when it has none.
std::string EndingOf(const std::filesystem::path& file);

// Whether a file of this name is art for the importer rather than a world: its ending is one of
// the art forms, or .asc, .diz or .nfo (text).
bool IsArtName(const std::filesystem::path& file);

}  // namespace kvlrender
