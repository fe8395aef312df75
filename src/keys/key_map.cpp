// Every key binding, read top to bottom as the main loop tries them. A key runs the rows it
// matches in order until a row ends the pass; the rows of extended mode come first and each
// ends it, so a key extended mode takes never reaches the plain editor's rows. The toggles end
// the pass too, so that one key flips its mode only once.
#include "keys/key_map.hpp"

#include <string>
#include <string_view>

#include "console/port.hpp"
#include "display/sidebar_layout.hpp"
#include "editor/editor.hpp"
#include "extended/extended_editor.hpp"

namespace kvl {
namespace {

// Which editors a row binds in.
enum class Mode { kBoth, kExtended };
// What the editor is doing when the key comes.
enum class KeyState { kEditing };

struct Target {
  Editor& e;
  ExtendedEditor* x;  // only for the rows of extended mode
};

struct KeyBinding {
  Mode mode;
  KeyState state;
  std::string_view keys;        // each character is one key
  std::string_view scan_codes;  // extended keys: code 0, then one of these (kAnyScanCode: any)
  float EditorState::*flag;     // when set, the row binds only while flag holds flag_value
  float flag_value;
  void (*action)(Target&);
  bool ends_pass;
};

constexpr std::string_view kAnyScanCode = "*";
constexpr bool kEndsPass = true;
constexpr float kFlagAny = 0;

// Scan codes of the extended keys.
constexpr char kF1[] = "\x3B";
constexpr char kHome[] = "\x47";
constexpr char kUp[] = "\x48";
constexpr char kPageUp[] = "\x49";
constexpr char kLeft[] = "\x4B";
constexpr char kRight[] = "\x4D";
constexpr char kEnd[] = "\x4F";
constexpr char kDown[] = "\x50";
constexpr char kPageDown[] = "\x51";
constexpr char kDelete[] = "\x53";

// Arrows move the cursor a step; any other extended key moves it by nothing, which in draw
// mode still places the item.
template <int kRowStep, int kColumnStep>
void Step(Target& t) {
  t.e.CursorRow += kRowStep;
  t.e.CursorColumn += kColumnStep;
  t.e.CursorMoved();
}

void SetFlashing(Target& t, float on) {
  t.e.Flashing = on;
  t.e.ApplyFlashing();
}

constexpr auto kExtended = Mode::kExtended;
constexpr auto kBoth = Mode::kBoth;
constexpr auto kEditing = KeyState::kEditing;

constexpr KeyBinding kKeyMap[] = {
    // Extended mode.
    {kExtended, kEditing, "uU\x1A", "", nullptr, kFlagAny, [](Target& t) { t.x->UndoStep(); },
     kEndsPass},
    {kExtended, kEditing, "rR\x19", "", nullptr, kFlagAny, [](Target& t) { t.x->RedoStep(); },
     kEndsPass},
    {kExtended, kEditing, "bB", "", nullptr, kFlagAny, [](Target& t) { t.x->ChangeBoard(); },
     kEndsPass},
    {kExtended, kEditing, "hH?", kF1, nullptr, kFlagAny, [](Target& t) { t.x->ShowKeyHelp(); },
     kEndsPass},
    {kExtended, kEditing, "iI", "", nullptr, kFlagAny, [](Target& t) { t.x->PickCell(); },
     kEndsPass},
    {kExtended, kEditing, "", kHome, nullptr, kFlagAny, [](Target& t) { t.x->MoveToColumn(1); },
     kEndsPass},
    {kExtended, kEditing, "", kEnd, nullptr, kFlagAny,
     [](Target& t) { t.x->MoveToColumn(kBoardColumns); }, kEndsPass},
    {kExtended, kEditing, "", kPageUp, nullptr, kFlagAny, [](Target& t) { t.x->MoveToRow(1); },
     kEndsPass},
    {kExtended, kEditing, "", kPageDown, nullptr, kFlagAny,
     [](Target& t) { t.x->MoveToRow(kBoardRows); }, kEndsPass},
    {kExtended, kEditing, "mM", "", nullptr, kFlagAny, [](Target& t) { t.x->SelectionKey(); },
     kEndsPass},
    {kExtended, kEditing, "\x1b", "", nullptr, kFlagAny, [](Target& t) { t.x->ClearSelection(); },
     kEndsPass},
    {kExtended, kEditing, "kK", "", nullptr, kFlagAny, [](Target& t) { t.x->CopySelection(); },
     kEndsPass},
    {kExtended, kEditing, "gG", "", nullptr, kFlagAny, [](Target& t) { t.x->PasteClipboard(); },
     kEndsPass},
    {kExtended, kEditing, "lL", "", nullptr, kFlagAny, [](Target& t) { t.x->FillSelection(); },
     kEndsPass},
    {kExtended, kEditing, "", kDelete, nullptr, kFlagAny, [](Target& t) { t.x->EraseSelection(); },
     kEndsPass},
    {kExtended, kEditing, "oO", "", nullptr, kFlagAny, [](Target& t) { t.x->FloodFillAtCursor(); },
     kEndsPass},

    // The arrows and the other extended keys.
    {kBoth, kEditing, "", kUp, nullptr, kFlagAny, Step<-1, 0>, kEndsPass},
    {kBoth, kEditing, "", kLeft, nullptr, kFlagAny, Step<0, -1>, kEndsPass},
    {kBoth, kEditing, "", kRight, nullptr, kFlagAny, Step<0, 1>, kEndsPass},
    {kBoth, kEditing, "", kDown, nullptr, kFlagAny, Step<1, 0>, kEndsPass},
    {kBoth, kEditing, "", kAnyScanCode, nullptr, kFlagAny, Step<0, 0>, kEndsPass},

    // The plain editor's keys.
    {kBoth, kEditing, " ", "", nullptr, kFlagAny, [](Target& t) { t.e.PlaceItem(); }, false},
    {kBoth, kEditing, "\t", "", &EditorState::DrawMode, 0,
     [](Target& t) {
       t.e.DrawMode = 1;
       t.e.PlaceItem();
     },
     kEndsPass},
    {kBoth, kEditing, "\t", "", &EditorState::DrawMode, 1, [](Target& t) { t.e.DrawMode = 0; },
     kEndsPass},
    {kBoth, kEditing, "cC", "", nullptr, kFlagAny, [](Target& t) { t.e.ForegroundSelector(); },
     false},
    {kBoth, kEditing, "vV", "", nullptr, kFlagAny, [](Target& t) { t.e.BackgroundSelector(); },
     false},
    {kBoth, kEditing, "zZ", "", nullptr, kFlagAny,
     [](Target& t) {
       t.e.PlacePlayerRequest = 1;
       t.e.DrawPlayer();
     },
     false},
    {kBoth, kEditing, "xX", "", nullptr, kFlagAny, [](Target& t) { t.e.ChangePlayerChar(); },
     false},
    {kBoth, kEditing, "pP", "", nullptr, kFlagAny, [](Target& t) { t.e.PatternSelector(); }, false},
    {kBoth, kEditing, "qQ", "", nullptr, kFlagAny, [](Target& t) { t.e.QuitEditor(); }, kEndsPass},
    {kBoth, kEditing, "sS", "", nullptr, kFlagAny, [](Target& t) { t.e.SaveWorld(); }, false},
    {kBoth, kEditing, "~", "", nullptr, kFlagAny, [](Target& t) { t.e.RepaintScreen(); }, false},
    {kBoth, kEditing, "f", "", &EditorState::Flashing, 1, [](Target& t) { SetFlashing(t, 0); },
     kEndsPass},
    {kBoth, kEditing, "F", "", &EditorState::Flashing, 1, [](Target& t) { SetFlashing(t, 0); },
     kEndsPass},
    {kBoth, kEditing, "f", "", &EditorState::Flashing, 0, [](Target& t) { SetFlashing(t, 1); },
     kEndsPass},
    {kBoth, kEditing, "F", "", &EditorState::Flashing, 0, [](Target& t) { SetFlashing(t, 1); },
     kEndsPass},
};

// Where on the screen a mouse report falls.
enum class MouseRegion { kAnywhere, kBoard, kPalette, kSwatches };

struct MouseBinding {
  MouseReport::Action action;
  MouseRegion region;
  MouseReport::Button button;  // kNone: any button
  // slot: the pattern or colour under the pointer in the palette or the swatches.
  void (*act)(ExtendedEditor&, const MouseReport&, int slot);
};

// Every row a report matches runs, in order. Elsewhere a click does nothing.
constexpr MouseBinding kMouseMap[] = {
    {MouseReport::kPress, MouseRegion::kAnywhere, MouseReport::kNone,
     [](ExtendedEditor& x, const MouseReport&, int) { x.EndDrag(); }},
    {MouseReport::kPress, MouseRegion::kBoard, MouseReport::kLeft,
     [](ExtendedEditor& x, const MouseReport& r, int) { x.PressOnBoard(r.row, r.column); }},
    {MouseReport::kPress, MouseRegion::kPalette, MouseReport::kLeft,
     [](ExtendedEditor& x, const MouseReport&, int slot) {
       x.ChoosePattern(static_cast<float>(slot));
     }},
    {MouseReport::kPress, MouseRegion::kSwatches, MouseReport::kLeft,
     [](ExtendedEditor& x, const MouseReport&, int slot) { x.ChooseSwatchForeground(slot); }},
    {MouseReport::kPress, MouseRegion::kSwatches, MouseReport::kRight,
     [](ExtendedEditor& x, const MouseReport&, int slot) {
       x.ChooseBackground(static_cast<float>(slot));
     }},
    {MouseReport::kDrag, MouseRegion::kAnywhere, MouseReport::kLeft,
     [](ExtendedEditor& x, const MouseReport& r, int) { x.DragTo(r.row, r.column); }},
    {MouseReport::kRelease, MouseRegion::kAnywhere, MouseReport::kNone,
     [](ExtendedEditor& x, const MouseReport&, int) { x.ReleaseMouse(); }},
};

bool Matches(const KeyBinding& row, const Target& t, const std::string& key) {
  if (row.mode == Mode::kExtended && t.x == nullptr) return false;
  const bool one = key.size() == 1 && row.keys.find(key[0]) != std::string_view::npos;
  const bool extended =
      key.size() == 2 && key[0] == '\0' &&
      (row.scan_codes == kAnyScanCode || row.scan_codes.find(key[1]) != std::string_view::npos);
  if (!one && !extended) return false;
  return row.flag == nullptr || t.e.*row.flag == row.flag_value;
}

void TakeKey(Target& t) {
  for (const KeyBinding& row : kKeyMap) {
    if (row.state != KeyState::kEditing || !Matches(row, t, t.e.LastKey)) continue;
    row.action(t);
    if (row.ends_pass) break;
  }
}

// The slot under the pointer for the region, or -1 when the report falls outside it.
int SlotIn(MouseRegion region, const MouseReport& report) {
  switch (region) {
    case MouseRegion::kAnywhere:
      return 0;
    case MouseRegion::kBoard:
      return report.row >= 1 && report.row <= kBoardRows && report.column >= 1 &&
                     report.column <= kBoardColumns
                 ? 0
                 : -1;
    case MouseRegion::kPalette:
      return kPatternSlots.SlotAt(report.row, report.column);
    case MouseRegion::kSwatches:
      return kColourSwatches.SlotAt(report.row, report.column);
  }
  return -1;
}

void TakeMouse(ExtendedEditor& x, const MouseReport& report) {
  for (const MouseBinding& row : kMouseMap) {
    if (row.action != report.action) continue;
    if (row.button != MouseReport::kNone && row.button != report.button) continue;
    const int slot = SlotIn(row.region, report);
    if (slot >= 0) row.act(x, report, slot);
  }
}

void TakeExtendedKey(Target& t) {
  t.x->BeginKey();
  if (const std::optional<MouseReport> mouse = MouseReportOf(t.e.LastKey)) {
    TakeMouse(*t.x, *mouse);
  } else {
    t.x->EndDrag();
    TakeKey(t);
  }
  t.x->EndKey();
}

}  // namespace

void InstallKeyMap(Editor& editor, ExtendedEditor* extended) {
  editor.TakeKeysWith([&editor, extended] {
    Target target{editor, extended};
    if (extended == nullptr) {
      TakeKey(target);
    } else {
      TakeExtendedKey(target);
    }
  });
}

}  // namespace kvl
