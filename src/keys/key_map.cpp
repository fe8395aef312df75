// Every key binding, read top to bottom as the main loop tries them. A key runs the rows it
// matches in order until a row ends the pass; a row matches while the editor is in one of the
// row's states, looked at as each row is tried, so a row that leaves text mode lets the key go
// on to the rows of editing. The rows of extended mode come first and end the pass, so a key
// extended mode takes never reaches the plain editor's rows. The toggles end the pass too, so
// that one key flips its mode only once.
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

// The states a row applies in, as a set.
using States = unsigned;
constexpr States In(KeyState state) {
  return 1u << static_cast<unsigned>(state);
}
constexpr States kEditing = In(KeyState::kEditing);
constexpr States kText = In(KeyState::kText);
constexpr States kLines = In(KeyState::kLines);
constexpr States kChart = In(KeyState::kChart);
constexpr States kHelp = In(KeyState::kHelp);
constexpr States kOnBoard = kEditing | kLines;  // the board's own keys, also while drawing lines

// Keys a row matches beyond the characters and scan codes it lists.
enum class Also { kNothing, kAnyScanCode, kPrintable, kPaste, kAnyKey };

struct Target {
  Editor& e;
  ExtendedEditor* x;  // only for the rows of extended mode
};

struct KeyBinding {
  Mode mode;
  States states;
  std::string_view keys;        // each character is one key
  std::string_view scan_codes;  // extended keys: code 0, then one of these
  Also also;
  float EditorState::*flag;  // when set, the row binds only while flag holds flag_value
  float flag_value;
  void (*action)(Target&);
  bool ends_pass;
};

constexpr bool kEndsPass = true;
constexpr bool kGoesOn = false;
constexpr float kFlagAny = 0;
constexpr auto kNothing = Also::kNothing;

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

constexpr int kChartRowStep = 16;

// Arrows move the cursor a step; any other extended key moves it by nothing, which in draw
// mode still places the item.
template <int kRowStep, int kColumnStep>
void Step(Target& t) {
  t.e.CursorRow += kRowStep;
  t.e.CursorColumn += kColumnStep;
  t.e.CursorMoved();
}

template <int kRowStep, int kColumnStep>
void LineStep(Target& t) {
  t.x->LineMove(kRowStep, kColumnStep);
}

void SetFlashing(Target& t, float on) {
  t.e.Flashing = on;
  t.e.ApplyFlashing();
}

constexpr auto kExtended = Mode::kExtended;
constexpr auto kBoth = Mode::kBoth;

constexpr KeyBinding kKeyMap[] = {
    // Extended mode: a paste is typed onto the board, in text mode too.
    {kExtended, kOnBoard | kText, "", "", Also::kPaste, nullptr, kFlagAny,
     [](Target& t) { t.x->TypePaste(*PastedText(t.e.LastKey)); }, kEndsPass},

    // Text mode: no letter is a command. Any key that is no text leaves it, then acts.
    {kExtended, kText, "", "", Also::kPrintable, nullptr, kFlagAny,
     [](Target& t) { t.x->TypeChar(*TypedCode(t.e.LastKey)); }, kEndsPass},
    {kExtended, kText, "\b\x7F", "", kNothing, nullptr, kFlagAny,
     [](Target& t) { t.x->TypeBackspace(); }, kEndsPass},
    {kExtended, kText, "\r", "", kNothing, nullptr, kFlagAny,
     [](Target& t) { t.x->TypeLineEnd(); }, kEndsPass},
    {kExtended, kText, "\x1b", "", kNothing, nullptr, kFlagAny,
     [](Target& t) { t.x->LeaveTextMode(); }, kEndsPass},
    {kExtended, kText, "", "", Also::kAnyKey, nullptr, kFlagAny,
     [](Target& t) { t.x->LeaveTextMode(); }, kGoesOn},

    // Line mode: the arrows draw; any other key but D closes the stroke first.
    {kExtended, kLines, "", kUp, kNothing, nullptr, kFlagAny, LineStep<-1, 0>, kEndsPass},
    {kExtended, kLines, "", kLeft, kNothing, nullptr, kFlagAny, LineStep<0, -1>, kEndsPass},
    {kExtended, kLines, "", kRight, kNothing, nullptr, kFlagAny, LineStep<0, 1>, kEndsPass},
    {kExtended, kLines, "", kDown, kNothing, nullptr, kFlagAny, LineStep<1, 0>, kEndsPass},
    {kExtended, kOnBoard, "dD", "", kNothing, nullptr, kFlagAny,
     [](Target& t) { t.x->CycleLineMode(); }, kEndsPass},
    {kExtended, kLines, "", "", Also::kAnyKey, nullptr, kFlagAny,
     [](Target& t) { t.x->SplitStep(); }, kGoesOn},

    // The character chart and the key help stand over the board until they close.
    {kExtended, kChart, "", kLeft, kNothing, nullptr, kFlagAny,
     [](Target& t) { t.x->MoveChartHighlight(-1); }, kEndsPass},
    {kExtended, kChart, "", kRight, kNothing, nullptr, kFlagAny,
     [](Target& t) { t.x->MoveChartHighlight(1); }, kEndsPass},
    {kExtended, kChart, "", kUp, kNothing, nullptr, kFlagAny,
     [](Target& t) { t.x->MoveChartHighlight(-kChartRowStep); }, kEndsPass},
    {kExtended, kChart, "", kDown, kNothing, nullptr, kFlagAny,
     [](Target& t) { t.x->MoveChartHighlight(kChartRowStep); }, kEndsPass},
    {kExtended, kChart, "", kHome, kNothing, nullptr, kFlagAny,
     [](Target& t) { t.x->ChartHome(); }, kEndsPass},
    {kExtended, kChart, "\r ", "", kNothing, nullptr, kFlagAny,
     [](Target& t) { t.x->TakeChartCode(); }, kEndsPass},
    {kExtended, kChart, "\x1b", "", kNothing, nullptr, kFlagAny,
     [](Target& t) { t.x->CloseOverlay(); }, kEndsPass},
    {kExtended, kHelp, "", "", Also::kAnyKey, nullptr, kFlagAny,
     [](Target& t) { t.x->CloseOverlay(); }, kEndsPass},

    // Extended mode's editing keys.
    {kExtended, kOnBoard, "uU\x1A", "", kNothing, nullptr, kFlagAny,
     [](Target& t) { t.x->UndoStep(); }, kEndsPass},
    {kExtended, kOnBoard, "rR\x19", "", kNothing, nullptr, kFlagAny,
     [](Target& t) { t.x->RedoStep(); }, kEndsPass},
    {kExtended, kOnBoard, "bB", "", kNothing, nullptr, kFlagAny,
     [](Target& t) { t.x->ChangeBoard(); }, kEndsPass},
    {kExtended, kOnBoard, "hH?", kF1, kNothing, nullptr, kFlagAny,
     [](Target& t) { t.x->ShowKeyHelp(); }, kEndsPass},
    {kExtended, kOnBoard, "iI", "", kNothing, nullptr, kFlagAny,
     [](Target& t) { t.x->PickCell(); }, kEndsPass},
    {kExtended, kOnBoard, "aA", "", kNothing, nullptr, kFlagAny,
     [](Target& t) { t.x->ShowChart(); }, kEndsPass},
    {kExtended, kOnBoard, "tT", "", kNothing, nullptr, kFlagAny,
     [](Target& t) { t.x->EnterTextMode(); }, kEndsPass},
    {kExtended, kOnBoard, "zZ", "", kNothing, nullptr, kFlagAny,
     [](Target& t) { t.x->PlacePlayer(); }, kEndsPass},
    {kExtended, kOnBoard, "", kHome, kNothing, nullptr, kFlagAny,
     [](Target& t) { t.x->MoveToColumn(1); }, kEndsPass},
    {kExtended, kOnBoard, "", kEnd, kNothing, nullptr, kFlagAny,
     [](Target& t) { t.x->MoveToColumn(kBoardColumns); }, kEndsPass},
    {kExtended, kOnBoard, "", kPageUp, kNothing, nullptr, kFlagAny,
     [](Target& t) { t.x->MoveToRow(1); }, kEndsPass},
    {kExtended, kOnBoard, "", kPageDown, kNothing, nullptr, kFlagAny,
     [](Target& t) { t.x->MoveToRow(kBoardRows); }, kEndsPass},
    {kExtended, kOnBoard, "mM", "", kNothing, nullptr, kFlagAny,
     [](Target& t) { t.x->SelectionKey(); }, kEndsPass},
    {kExtended, kOnBoard, "\x1b", "", kNothing, nullptr, kFlagAny,
     [](Target& t) { t.x->ClearSelection(); }, kEndsPass},
    {kExtended, kOnBoard, "kK", "", kNothing, nullptr, kFlagAny,
     [](Target& t) { t.x->CopySelection(); }, kEndsPass},
    {kExtended, kOnBoard, "gG", "", kNothing, nullptr, kFlagAny,
     [](Target& t) { t.x->PasteClipboard(); }, kEndsPass},
    {kExtended, kOnBoard, "lL", "", kNothing, nullptr, kFlagAny,
     [](Target& t) { t.x->FillSelection(); }, kEndsPass},
    {kExtended, kOnBoard, "", kDelete, kNothing, nullptr, kFlagAny,
     [](Target& t) { t.x->EraseSelection(); }, kEndsPass},
    {kExtended, kOnBoard, "oO", "", kNothing, nullptr, kFlagAny,
     [](Target& t) { t.x->FloodFillAtCursor(); }, kEndsPass},
    {kExtended, kOnBoard, "wW", "", kNothing, nullptr, kFlagAny,
     [](Target& t) { t.x->ReplaceLikeCursor(); }, kEndsPass},
    {kExtended, kOnBoard, "sS", "", kNothing, nullptr, kFlagAny, [](Target& t) { t.x->SaveKey(); },
     kEndsPass},

    // Both modes. A paste on the editing screen of the plain editor is dropped whole: its
    // letters are never commands.
    {kBoth, kOnBoard, "", "", Also::kPaste, nullptr, kFlagAny, [](Target&) {}, kEndsPass},

    // The arrows and the other extended keys.
    {kBoth, kOnBoard, "", kUp, kNothing, nullptr, kFlagAny, Step<-1, 0>, kEndsPass},
    {kBoth, kOnBoard, "", kLeft, kNothing, nullptr, kFlagAny, Step<0, -1>, kEndsPass},
    {kBoth, kOnBoard, "", kRight, kNothing, nullptr, kFlagAny, Step<0, 1>, kEndsPass},
    {kBoth, kOnBoard, "", kDown, kNothing, nullptr, kFlagAny, Step<1, 0>, kEndsPass},
    {kBoth, kOnBoard, "", "", Also::kAnyScanCode, nullptr, kFlagAny, Step<0, 0>, kEndsPass},

    // The plain editor's keys.
    {kBoth, kOnBoard, " ", "", kNothing, nullptr, kFlagAny, [](Target& t) { t.e.PlaceItem(); },
     kGoesOn},
    {kBoth, kOnBoard, "\t", "", kNothing, &EditorState::DrawMode, 0,
     [](Target& t) {
       t.e.DrawMode = 1;
       t.e.PlaceItem();
     },
     kEndsPass},
    {kBoth, kOnBoard, "\t", "", kNothing, &EditorState::DrawMode, 1,
     [](Target& t) { t.e.DrawMode = 0; }, kEndsPass},
    {kBoth, kOnBoard, "cC", "", kNothing, nullptr, kFlagAny,
     [](Target& t) { t.e.ForegroundSelector(); }, kGoesOn},
    {kBoth, kOnBoard, "vV", "", kNothing, nullptr, kFlagAny,
     [](Target& t) { t.e.BackgroundSelector(); }, kGoesOn},
    {kBoth, kOnBoard, "zZ", "", kNothing, nullptr, kFlagAny,
     [](Target& t) {
       t.e.PlacePlayerRequest = 1;
       t.e.DrawPlayer();
     },
     kGoesOn},
    {kBoth, kOnBoard, "xX", "", kNothing, nullptr, kFlagAny,
     [](Target& t) { t.e.ChangePlayerChar(); }, kGoesOn},
    {kBoth, kOnBoard, "pP", "", kNothing, nullptr, kFlagAny,
     [](Target& t) { t.e.PatternSelector(); }, kGoesOn},
    {kBoth, kOnBoard, "qQ", "", kNothing, nullptr, kFlagAny, [](Target& t) { t.e.QuitEditor(); },
     kEndsPass},
    {kBoth, kOnBoard, "sS", "", kNothing, nullptr, kFlagAny, [](Target& t) { t.e.SaveWorld(); },
     kGoesOn},
    {kBoth, kOnBoard, "~", "", kNothing, nullptr, kFlagAny,
     [](Target& t) { t.e.RepaintScreen(); }, kGoesOn},
    {kBoth, kOnBoard, "f", "", kNothing, &EditorState::Flashing, 1,
     [](Target& t) { SetFlashing(t, 0); }, kEndsPass},
    {kBoth, kOnBoard, "F", "", kNothing, &EditorState::Flashing, 1,
     [](Target& t) { SetFlashing(t, 0); }, kEndsPass},
    {kBoth, kOnBoard, "f", "", kNothing, &EditorState::Flashing, 0,
     [](Target& t) { SetFlashing(t, 1); }, kEndsPass},
    {kBoth, kOnBoard, "F", "", kNothing, &EditorState::Flashing, 0,
     [](Target& t) { SetFlashing(t, 1); }, kEndsPass},
};

// Where on the screen a mouse report falls.
enum class MouseRegion { kAnywhere, kBoard, kPalette, kSwatches, kChart };

struct MouseBinding {
  States states;
  MouseReport::Action action;  // kAnyAction: any
  MouseRegion region;
  MouseReport::Button button;  // kNone: any button
  // slot: the pattern or colour under the pointer in the palette or the swatches.
  void (*act)(ExtendedEditor&, const MouseReport&, int slot);
};

constexpr auto kAnyAction = static_cast<MouseReport::Action>(0);

// Every row a report matches runs, in order. Elsewhere a click does nothing.
constexpr MouseBinding kMouseMap[] = {
    {kText, MouseReport::kPress, MouseRegion::kAnywhere, MouseReport::kNone,
     [](ExtendedEditor& x, const MouseReport&, int) { x.LeaveTextMode(); }},
    {kLines, MouseReport::kPress, MouseRegion::kAnywhere, MouseReport::kNone,
     [](ExtendedEditor& x, const MouseReport&, int) { x.SplitStep(); }},
    {kOnBoard, MouseReport::kPress, MouseRegion::kAnywhere, MouseReport::kNone,
     [](ExtendedEditor& x, const MouseReport&, int) { x.EndDrag(); }},
    {kOnBoard, MouseReport::kPress, MouseRegion::kBoard, MouseReport::kLeft,
     [](ExtendedEditor& x, const MouseReport& r, int) { x.PressOnBoard(r.row, r.column); }},
    {kOnBoard, MouseReport::kPress, MouseRegion::kPalette, MouseReport::kLeft,
     [](ExtendedEditor& x, const MouseReport&, int slot) {
       x.ChoosePattern(static_cast<float>(slot));
     }},
    {kOnBoard, MouseReport::kPress, MouseRegion::kSwatches, MouseReport::kLeft,
     [](ExtendedEditor& x, const MouseReport&, int slot) { x.ChooseSwatchForeground(slot); }},
    {kOnBoard, MouseReport::kPress, MouseRegion::kSwatches, MouseReport::kRight,
     [](ExtendedEditor& x, const MouseReport&, int slot) {
       x.ChooseBackground(static_cast<float>(slot));
     }},
    {kOnBoard, MouseReport::kDrag, MouseRegion::kAnywhere, MouseReport::kLeft,
     [](ExtendedEditor& x, const MouseReport& r, int) { x.DragTo(r.row, r.column); }},
    {kOnBoard, MouseReport::kRelease, MouseRegion::kAnywhere, MouseReport::kNone,
     [](ExtendedEditor& x, const MouseReport&, int) { x.ReleaseMouse(); }},
    {kChart, MouseReport::kPress, MouseRegion::kChart, MouseReport::kLeft,
     [](ExtendedEditor& x, const MouseReport& r, int) { x.TakeChartCodeAt(r.row, r.column); }},
    {kHelp, kAnyAction, MouseRegion::kAnywhere, MouseReport::kNone,
     [](ExtendedEditor& x, const MouseReport&, int) { x.CloseOverlay(); }},
};

KeyState StateOf(const Target& t) {
  return t.x == nullptr ? KeyState::kEditing : t.x->state().key_state;
}

bool MatchesAlso(Also also, const std::string& key) {
  switch (also) {
    case Also::kNothing:
      return false;
    case Also::kAnyScanCode:
      return key.size() == 2 && key[0] == '\0';
    case Also::kPrintable:
      return TypedCode(key).has_value();
    case Also::kPaste:
      return IsPasteKey(key);
    case Also::kAnyKey:
      return true;
  }
  return false;
}

bool Matches(const KeyBinding& row, const Target& t, const std::string& key) {
  if (row.mode == Mode::kExtended && t.x == nullptr) return false;
  if ((row.states & In(StateOf(t))) == 0) return false;
  const bool one = key.size() == 1 && row.keys.find(key[0]) != std::string_view::npos;
  const bool extended =
      key.size() == 2 && key[0] == '\0' && row.scan_codes.find(key[1]) != std::string_view::npos;
  if (!one && !extended && !MatchesAlso(row.also, key)) return false;
  return row.flag == nullptr || t.e.*row.flag == row.flag_value;
}

// A typed glyph is a glyph only in text mode; elsewhere it is the key of its code.
void TakeKey(Target& t) {
  const std::string plain = IsGlyphKey(t.e.LastKey) ? PlainKey(t.e.LastKey) : std::string();
  const std::string& outside_text = IsGlyphKey(t.e.LastKey) ? plain : t.e.LastKey;
  for (const KeyBinding& row : kKeyMap) {
    if (!Matches(row, t, StateOf(t) == KeyState::kText ? t.e.LastKey : outside_text)) continue;
    row.action(t);
    if (row.ends_pass) break;
  }
}

// The slot under the pointer for the region, or -1 when the report falls outside it.
int SlotIn(MouseRegion region, const ExtendedEditor& x, const MouseReport& report) {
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
    case MouseRegion::kChart:
      return x.ChartCodeAt(report.row, report.column);
  }
  return -1;
}

void TakeMouse(ExtendedEditor& x, const MouseReport& report) {
  for (const MouseBinding& row : kMouseMap) {
    if ((row.states & In(x.state().key_state)) == 0) continue;
    if (row.action != kAnyAction && row.action != report.action) continue;
    if (row.button != MouseReport::kNone && row.button != report.button) continue;
    const int slot = SlotIn(row.region, x, report);
    if (slot >= 0) row.act(x, report, slot);
  }
}

void TakeKeyOrMouse(Target& t) {
  if (const std::optional<MouseReport> mouse = MouseReportOf(t.e.LastKey)) {
    TakeMouse(*t.x, *mouse);
  } else {
    t.x->EndDrag();
    TakeKey(t);
  }
}

// The chart and the help hold the screen: the keys that follow go to them, without the
// cursor's blink, until they close.
void TakeKeysWhileOverBoard(Target& t) {
  for (;;) {
    const KeyState state = StateOf(t);
    if (state != KeyState::kChart && state != KeyState::kHelp) return;
    Console& console = t.e.console();
    while ((t.e.LastKey = console.PollKey()).empty()) console.WaitForKey(-1);
    TakeKeyOrMouse(t);
  }
}

void TakeExtendedKey(Target& t) {
  t.x->BeginKey();
  TakeKeyOrMouse(t);
  TakeKeysWhileOverBoard(t);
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
