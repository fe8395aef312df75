// The layers of the source tree: every quoted include of src/ and render/, and every call of a
// verb of the Editor or of extended mode, stays within what the README's Layout list lets its
// folder use; the list has no cycle, and it covers every file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = KVL_SOURCE_DIR;

// A unit is a folder, or one file stem or file inside it, named as the Layout list names it:
// "console", "format", "main.cpp", "render".
using Layers = std::map<std::string, std::set<std::string>>;

std::string UnitName(std::string path) {
  if (path.rfind("src/", 0) == 0) path.erase(0, 4);
  if (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

// Lines "- `path`: what it owns; uses `a`, `b`." or "...; uses nothing." after "### Layout".
Layers ReadLayout() {
  std::ifstream readme(kRoot / "README.md");
  const std::regex entry(R"(^- `([^`]+)`: .*; uses (.*)\.$)");
  const std::regex used("`([^`]+)`");
  Layers layers;
  bool in_layout = false;
  for (std::string line; std::getline(readme, line);) {
    if (line.rfind("#", 0) == 0) in_layout = line == "### Layout";
    std::smatch match;
    if (!in_layout || !std::regex_match(line, match, entry)) continue;
    std::set<std::string>& uses = layers[UnitName(match[1])];
    const std::string list = match[2];
    for (std::sregex_iterator it(list.begin(), list.end(), used), end; it != end; ++it)
      uses.insert(UnitName((*it)[1]));
  }
  return layers;
}

// The most specific unit a path (from the root, src/ left off) belongs to.
std::optional<std::string> UnitOf(const Layers& layers, const std::string& path) {
  std::optional<std::string> best;
  for (const auto& [unit, uses] : layers) {
    const bool inside =
        path == unit || path.rfind(unit + "/", 0) == 0 || path.rfind(unit + ".", 0) == 0;
    if (inside && (!best || unit.size() > best->size())) best = unit;
  }
  return best;
}

std::vector<fs::path> Sources() {
  std::vector<fs::path> files;
  for (const char* top : {"src", "render"}) {
    for (const auto& entry : fs::recursive_directory_iterator(kRoot / top)) {
      const auto ext = entry.path().extension();
      if (ext == ".cpp" || ext == ".hpp") files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(Layers, LayoutListNamesKnownUnitsWithoutCycles) {
  const Layers layers = ReadLayout();
  ASSERT_TRUE(layers.contains("console")) << "no Layout list found in README.md";
  for (const auto& [unit, uses] : layers)
    for (const std::string& used : uses)
      EXPECT_TRUE(layers.contains(used)) << unit << " uses " << used << ", which the list lacks";

  std::map<std::string, int> state;  // 1 while on the path, 2 when done
  std::vector<std::string> path;
  std::function<void(const std::string&)> visit = [&](const std::string& unit) {
    if (state[unit] == 2) return;
    path.push_back(unit);
    if (state[unit] == 1) {
      std::ostringstream cycle;
      for (const std::string& step : path) cycle << step << " -> ";
      ADD_FAILURE() << "cycle: " << cycle.str();
      path.pop_back();
      return;
    }
    state[unit] = 1;
    if (layers.contains(unit))
      for (const std::string& used : layers.at(unit))
        if (used != unit) visit(used);
    state[unit] = 2;
    path.pop_back();
  };
  for (const auto& [unit, uses] : layers) visit(unit);
}

TEST(Layers, IncludesPointOnlyWhereTheLayoutAllows) {
  const Layers layers = ReadLayout();
  const std::regex quoted(R"re(^\s*#\s*include\s+"([^"]+)")re");
  for (const fs::path& file : Sources()) {
    const std::string name = fs::relative(file, kRoot).generic_string();
    const auto from = UnitOf(layers, UnitName(name));
    if (!from) {
      ADD_FAILURE() << name << ": in no folder of the Layout list";
      continue;
    }
    std::ifstream in(file);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      ++number;
      std::smatch match;
      if (!std::regex_search(line, match, quoted)) continue;
      const std::string target = match[1];
      const auto to = UnitOf(layers, target);
      if (!to) {
        ADD_FAILURE() << name << ":" << number << ": includes \"" << target
                      << "\", which is in no folder of the Layout list";
      } else if (*to != *from && !layers.at(*from).contains(*to)) {
        ADD_FAILURE() << name << ":" << number << ": includes \"" << target << "\" of " << *to
                      << ", which " << *from << " may not use";
      }
    }
  }
}

// The text of a source file with comments, string and character literals blanked out (line
// ends kept), so that only code is searched for calls.
std::string CodeOnly(const std::string& text) {
  std::string code = text;
  enum { kCode, kLineComment, kBlockComment, kString, kChar } state = kCode;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    const char next = i + 1 < code.size() ? code[i + 1] : '\0';
    switch (state) {
      case kCode:
        if (c == '/' && next == '/') state = kLineComment;
        if (c == '/' && next == '*') state = kBlockComment;
        if (c == '"') state = kString;
        if (c == '\'') state = kChar;
        if (state != kCode && state != kString && state != kChar) code[i] = ' ';
        continue;
      case kLineComment:
        if (c == '\n') state = kCode;
        break;
      case kBlockComment:
        if (c == '*' && next == '/') {
          code[i] = code[i + 1] = ' ';
          ++i;
          state = kCode;
          continue;
        }
        break;
      case kString:
      case kChar:
        if (c == '\\') {
          code[i] = ' ';
          if (i + 1 < code.size() && code[i + 1] != '\n') code[++i] = ' ';
          continue;
        }
        if ((state == kString && c == '"') || (state == kChar && c == '\'')) {
          state = kCode;
          continue;
        }
        break;
    }
    if (c != '\n') code[i] = ' ';
  }
  return code;
}

std::string Slurp(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Where each verb of the Editor and of extended mode is defined: "Editor::LoadWorld" in a .cpp
// file of world/ makes LoadWorld a verb of world. A name defined in two units is no one's.
std::map<std::string, std::string> VerbUnits(const Layers& layers) {
  const std::regex definition(R"(\b(?:Editor|ExtendedEditor)::(\w+)\s*\()");
  std::map<std::string, std::string> verbs;
  std::set<std::string> ambiguous;
  for (const fs::path& file : Sources()) {
    if (file.extension() != ".cpp") continue;
    const auto unit = UnitOf(layers, UnitName(fs::relative(file, kRoot).generic_string()));
    if (!unit) continue;
    const std::string code = CodeOnly(Slurp(file));
    for (std::sregex_iterator it(code.begin(), code.end(), definition), end; it != end; ++it) {
      const std::string verb = (*it)[1];
      const auto [at, added] = verbs.emplace(verb, *unit);
      if (!added && at->second != *unit) ambiguous.insert(verb);
    }
  }
  for (const std::string& verb : ambiguous) verbs.erase(verb);
  return verbs;
}

// Whether the name at position at is declared there rather than called: a type stands before
// it ("void LoadWorld(", "std::optional<Block> Selection(", "Block* Find("). A member access
// ("->", "."), a logical and ("&&") or a statement ("return") before it makes it a call.
bool Declared(const std::string& code, std::size_t at) {
  std::size_t end = at;
  while (end > 0 && std::isspace(static_cast<unsigned char>(code[end - 1]))) --end;
  if (end == 0) return false;
  const char before = code[end - 1];
  const char two_before = end > 1 ? code[end - 2] : '\0';
  if (before == '>' && two_before == '-') return false;
  if (before == '&' && two_before == '&') return false;
  if (before == '>' || before == '&' || before == '*') return true;
  std::size_t start = end;
  while (start > 0 &&
         (std::isalnum(static_cast<unsigned char>(code[start - 1])) || code[start - 1] == '_'))
    --start;
  if (start == end) return false;
  static const std::set<std::string> kStatements = {"return",    "else", "do", "case", "throw",
                                                    "co_return", "and",  "or", "not"};
  return !kStatements.contains(code.substr(start, end - start));
}

// The verbs code of unit from calls against the layout, as "line: calls V of U, which ...".
// A verb is used where its name is called in any form (plain, "->", ".", "(*this).", in a
// lambda, qualified "Editor::V()"), and where its member pointer is taken ("&Editor::V").
std::vector<std::string> CallsAgainstTheLayout(const Layers& layers,
                                               const std::map<std::string, std::string>& verbs,
                                               const std::string& from, const std::string& code) {
  std::vector<std::string> found;
  const std::regex call(R"((\b\w+\s*::\s*)?\b(\w+)\s*\()");
  const std::regex pointer(R"(&\s*(?:Editor|ExtendedEditor)\s*::\s*(\w+))");
  auto check = [&](const std::string& name, std::size_t at) {
    const auto verb = verbs.find(name);
    if (verb == verbs.end()) return;
    const std::string& to = verb->second;
    if (to == from || layers.at(from).contains(to)) return;
    const auto line = 1 + std::count(code.begin(), code.begin() + static_cast<long>(at), '\n');
    found.push_back(std::to_string(line) + ": calls " + name + " of " + to + ", which " + from +
                    " may not use");
  };
  for (std::sregex_iterator it(code.begin(), code.end(), call), end; it != end; ++it) {
    const auto at = static_cast<std::size_t>(it->position(0));
    // "void Editor::LoadWorld(" defines it; "Editor::LoadWorld();" calls it.
    if (Declared(code, at)) continue;
    check((*it)[2], at);
  }
  for (std::sregex_iterator it(code.begin(), code.end(), pointer), end; it != end; ++it)
    check((*it)[1], static_cast<std::size_t>(it->position(0)));
  return found;
}

TEST(Layers, VerbsAreCalledOnlyWhereTheLayoutAllows) {
  const Layers layers = ReadLayout();
  const std::map<std::string, std::string> verbs = VerbUnits(layers);
  ASSERT_TRUE(verbs.contains("LoadWorld")) << "no verb definitions found";
  for (const fs::path& file : Sources()) {
    const std::string name = fs::relative(file, kRoot).generic_string();
    const auto from = UnitOf(layers, UnitName(name));
    if (!from) continue;  // reported by the include test
    for (const std::string& call :
         CallsAgainstTheLayout(layers, verbs, *from, CodeOnly(Slurp(file))))
      ADD_FAILURE() << name << ":" << call;
  }
}

// Each form of a call planted where the layout forbids it is caught; the same forms of a call
// the layout allows, and declarations, are not.
TEST(Layers, EveryFormOfACallIsCaught) {
  const Layers layers = ReadLayout();
  const std::map<std::string, std::string> verbs = VerbUnits(layers);
  ASSERT_EQ(verbs.at("QuitEditor"), "shell");
  ASSERT_EQ(verbs.at("PlaceItem"), "tools");
  ASSERT_EQ(verbs.at("UndoStep"), "extended");
  struct Planted {
    const char* form;
    const char* from;
    const char* code;
  };
  const Planted planted[] = {
      {"plain", "world", "void Editor::Load() { QuitEditor(); }"},
      {"this->", "world", "void Editor::Load() { this->QuitEditor(); }"},
      {"->", "tools", "void Draw(ExtendedEditor* x) { x->UndoStep(); }"},
      {".", "world", "void Load(Editor& e) { e.QuitEditor(); }"},
      {"(*this).", "world", "void Editor::Load() { (*this).QuitEditor(); }"},
      {"a lambda's capture", "world",
       "void Editor::Load() { auto quit = [this] { QuitEditor(); }; quit(); }"},
      {"a lambda's captured reference", "world",
       "void Editor::Load() { auto quit = [&e = *this] { e.QuitEditor(); }; quit(); }"},
      {"through a reference to ExtendedEditor", "world",
       "void Load(ExtendedEditor& x) { x.editor().QuitEditor(); }"},
      {"through a pointer", "world", "void Load(Editor* e) { (*e).QuitEditor(); }"},
      {"a member pointer", "world",
       "void Load(Editor& e) { auto f = &Editor::QuitEditor; (e.*f)(); }"},
      {"after &&", "world", "bool Editor::Load() { return ok && QuitEditor(); }"},
      {"qualified", "world", "void Editor::Load() { Editor::QuitEditor(); }"},
      {"over lines", "tools", "void Draw(ExtendedEditor *x) {\n  x\n      ->\n  UndoStep();\n}"},
  };
  for (const Planted& p : planted) {
    EXPECT_EQ(CallsAgainstTheLayout(layers, verbs, p.from, CodeOnly(p.code)).size(), 1u)
        << p.form << ": " << p.code;
  }
  const char* allowed[] = {
      "void Editor::Load() { this->PlaceItem(); (*this).PlaceItem(); }",
      "void Load(Editor* e) { e->PlaceItem(); auto f = &Editor::PlaceItem; }",
      "class Editor { void QuitEditor(); std::optional<Block> UndoStep() const; };",
      "void Load() { // QuitEditor();\n  const char* text = \"QuitEditor()\"; }",
  };
  for (const char* code : allowed)
    EXPECT_EQ(CallsAgainstTheLayout(layers, verbs, "world", CodeOnly(code)),
              std::vector<std::string>{})
        << code;
}

}  // namespace
