// Every key binding, read top to bottom as the main loop tries them. A key runs the rows it
// matches in order until a row ends the pass; a row matches while the editor is in one of the
// row's states, looked at as each row is tried, so a row that leaves text mode lets the key go
// on to the rows of editing. The rows of extended mode come first and end the pass, so a key
// extended mode takes never reaches the plain editor's rows. The toggles end the pass too, so
// that one key flips its mode only once. Each row carries its line of the key help
// (key_help_lines.cpp).
#include "keys/key_map.hpp"

#include <string>
#include <string_view>

#include "display/sidebar_layout.hpp"
#include "keys/key_rows.hpp"

namespace kvl {
namespace keys {
namespace {

// Value for a row's ends_pass: TakeKey runs the row's action and then tries the same key on the
// rows below. The any-key row of text mode needs it, since it leaves text mode and the key still
// has its own work to do.
constexpr bool kGoesOn = false;

// Scan codes of the extended keys.
constexpr char kF1[] = "\x3B";
// These are one-character strings rather than chars because a row's scan_codes is a set of
// characters, which Matches searches for the second byte of an extended key.
constexpr char kHome[] = "\x47";
constexpr char kUp[] = "\x48";
constexpr char kPageUp[] = "\x49";
constexpr char kLeft[] = "\x4B";
constexpr char kRight[] = "\x4D";
constexpr char kEnd[] = "\x4F";
constexpr char kDown[] = "\x50";
constexpr char kPageDown[] = "\x51";
constexpr char kDelete[] = "\x53";

// Up and Down move the chart's highlight by this many character codes, Left and Right by one: from
// code 40, Up asks for 24 and Down for 56.
constexpr int kChartRowStep = 16;

// Arrows move the cursor a step; any other extended key moves it by nothing, which in draw
// mode still places the item.
template <int kRowStep, int kColumnStep>
void Step(Target& t) {
  // The sum is not bounded here: at column 1, Step<0, -1> hands CursorMoved a column of 0. Both
  // fields are changed before the call, so CursorMoved works from the new position.
  t.e.CursorRow += kRowStep;
  t.e.CursorColumn += kColumnStep;
  t.e.CursorMoved();
}

// The steps are template arguments so that each direction becomes a plain function of a Target,
// which a row of the constant table can name as its action.
template <int kRowStep, int kColumnStep>
void LineStep(Target& t) {
  // The pointer needs no test: the rows that use LineStep belong to extended mode, and Matches
  // turns those down when x is null.
  t.x->LineMove(kRowStep, kColumnStep);
}

// The rows for f and F match on the value Flashing has before the key. With Flashing at 1, the
// first f row sets it to 0; if the pass went on, the f row for 0 further down would match the new
// value and set it back to 1.
void SetFlashing(Target& t, float on) {
  t.e.Flashing = on;
  t.e.ApplyFlashing();
}

// Declared ahead because the row of H, ? and F1 names it as its action, while its body stands
// below the matching code.
void ShowHelp(Target& t);

// Rows that set no mode are open to both editors. Rows with this one need an ExtendedEditor, which
// their actions reach through t.x.
constexpr auto kExtended = Mode::kExtended;

// The order of the rows is part of what they do. Within a state, a row for any key must stand
// below the rows for particular keys, or it would take them first. D stands above the any-key row
// of line mode, so changing the line style does not also call SplitStep. A key that two modes
// share, such as Z or S, needs its extended row above the plain one. The designated initialisers
// must follow the member order of KeyBinding.
constexpr KeyBinding kKeyMap[] =
    {
        // Extended mode: a paste is typed onto the board, in text mode too.
        {.mode = kExtended,
         .states = kOnBoard | kText,
         .also = Also::kPaste,
         .name = "paste text",
         .help = "laid on the board, cut at its edges",
         .action = [](Target& t) { t.x->TypePaste(*PastedText(t.e.LastKey)); }},

        // Text mode: no letter is a command. Any key that is no text leaves it, then acts.
        {.mode = kExtended,
         .states = kText,
         .also = Also::kPrintable,
         .name = "type",
         .help = "typed at the cursor, which moves right",
         .action = [](Target& t) { t.x->TypeChar(*TypedCode(t.e.LastKey)); }},
        {.mode = kExtended,
         .states = kText,
         .keys = "\b\x7F",
         .name = "type backspace",
         .help = "back a cell and blank it",
         .action = [](Target& t) { t.x->TypeBackspace(); }},
        {.mode = kExtended,
         .states = kText,
         .keys = "\r",
         .name = "type line end",
         .help = "next row, where typing began",
         .action = [](Target& t) { t.x->TypeLineEnd(); }},
        {.mode = kExtended,
         .states = kText,
         .keys = "\x1b",
         .name = "leave text mode",
         .help = "leave text mode",
         .action = [](Target& t) { t.x->LeaveTextMode(); }},
        {.mode = kExtended,
         .states = kText,
         .also = Also::kAnyKey,
         .help = "leave, then act as ever",
         .action = [](Target& t) { t.x->LeaveTextMode(); },
         .ends_pass = kGoesOn},

        // Line mode: the arrows draw; any other key but D closes the stroke first.
        {.mode = kExtended,
         .states = kLines,
         .scan_codes = kUp,
         .name = "line up",
         .help = "draw a line, joined to lines met",
         .action = LineStep<-1, 0>},
        {.mode = kExtended,
         .states = kLines,
         .scan_codes = kLeft,
         .name = "line left",
         .help = "draw a line, joined to lines met",
         .action = LineStep<0, -1>},
        {.mode = kExtended,
         .states = kLines,
         .scan_codes = kRight,
         .name = "line right",
         .help = "draw a line, joined to lines met",
         .action = LineStep<0, 1>},
        {.mode = kExtended,
         .states = kLines,
         .scan_codes = kDown,
         .name = "line down",
         .help = "draw a line, joined to lines met",
         .action = LineStep<1, 0>},
        {.mode = kExtended,
         .keys = "dD",
         .name = "lines",
         .help = "box lines: single, double, off",
         .action = [](Target& t) { t.x->CycleLineMode(); }},
        {.mode = kExtended,
         .states = kLines,
         .also = Also::kAnyKey,
         .help = "end the stroke, then act as ever",
         .action = [](Target& t) { t.x->SplitStep(); },
         .ends_pass = kGoesOn},

        // The character chart and the key help stand over the board until they close.
        {.mode = kExtended,
         .states = kChart,
         .scan_codes = kLeft,
         .name = "chart left",
         .help = "move the highlight",
         .action = [](Target& t) { t.x->MoveChartHighlight(-1); }},
        {.mode = kExtended,
         .states = kChart,
         .scan_codes = kRight,
         .name = "chart right",
         .help = "move the highlight",
         .action = [](Target& t) { t.x->MoveChartHighlight(1); }},
        {.mode = kExtended,
         .states = kChart,
         .scan_codes = kUp,
         .name = "chart up",
         .help = "move the highlight",
         .action = [](Target& t) { t.x->MoveChartHighlight(-kChartRowStep); }},
        {.mode = kExtended,
         .states = kChart,
         .scan_codes = kDown,
         .name = "chart down",
         .help = "move the highlight",
         .action = [](Target& t) { t.x->MoveChartHighlight(kChartRowStep); }},
        {.mode = kExtended,
         .states = kChart,
         .scan_codes = kHome,
         .name = "chart home",
         .help = "to character 0",
         .action = [](Target& t) { t.x->ChartHome(); }},
        {.mode = kExtended,
         .states = kChart,
         .keys = "\r ",
         .name = "chart take",
         .help = "take the character as the item",
         .action = [](Target& t) { t.x->TakeChartCode(); }},
        {.mode = kExtended,
         .states = kChart,
         .keys = "\x1b",
         .name = "chart close",
         .help = "close, the item as it was",
         .action = [](Target& t) { t.x->CloseOverlay(); }},
        {.mode = kExtended,
         .states = kHelp,
         .keys = " ",
         .scan_codes = kPageDown,
         .name = "help next",
         .help = "next page (after the last: the board)",
         .action = [](Target& t) { t.x->NextHelpPage(); }},
        {.mode = kExtended,
         .states = kHelp,
         .scan_codes = kPageUp,
         .name = "help back",
         .help = "page before",
         .action = [](Target& t) { t.x->PreviousHelpPage(); }},
        {.mode = kExtended,
         .states = kHelp,
         .also = Also::kAnyKey,
         .name = "help close",
         .help = "back to the board",
         .action = [](Target& t) { t.x->CloseOverlay(); }},

        // Extended mode's editing keys.
        {.mode = kExtended,
         .keys = "uU\x1A",
         .name = "undo",
         .help = "undo the last change",
         .action = [](Target& t) { t.x->UndoStep(); }},
        {.mode = kExtended,
         .keys = "rR\x19",
         .name = "redo",
         .help = "redo it",
         .action = [](Target& t) { t.x->RedoStep(); }},
        {.mode = kExtended,
         .keys = "bB",
         .name = "board",
         .help = "the other board",
         .action = [](Target& t) { t.x->ChangeBoard(); }},
        {.mode = kExtended,
         .keys = "hH?",
         .scan_codes = kF1,
         .name = "help",
         .help = "this help",
         .action = ShowHelp},
        {.mode = kExtended,
         .keys = "iI",
         .name = "pick",
         .help = "pick the cell under the cursor",
         .action = [](Target& t) { t.x->PickCell(); }},
        {.mode = kExtended,
         .keys = "aA",
         .name = "chart",
         .help = "choose any character from a chart",
         .action = [](Target& t) { t.x->ShowChart(); }},
        {.mode = kExtended,
         .keys = "tT",
         .name = "text",
         .help = "type text (Esc leaves)",
         .action = [](Target& t) { t.x->EnterTextMode(); }},
        {.mode = kExtended,
         .keys = "zZ",
         .name = "player",
         .help = "the player to the cursor, on either board",
         .action = [](Target& t) { t.x->PlacePlayer(); }},
        {.mode = kExtended,
         .scan_codes = kHome,
         .name = "home",
         .help = "to column 1",
         .action = [](Target& t) { t.x->MoveToColumn(1); }},
        {.mode = kExtended,
         .scan_codes = kEnd,
         .name = "end",
         .help = "to column 59",
         .action = [](Target& t) { t.x->MoveToColumn(kBoardColumns); }},
        {.mode = kExtended,
         .scan_codes = kPageUp,
         .name = "page up",
         .help = "to row 1",
         .action = [](Target& t) { t.x->MoveToRow(1); }},
        {.mode = kExtended,
         .scan_codes = kPageDown,
         .name = "page down",
         .help = "to row 23",
         .action = [](Target& t) { t.x->MoveToRow(kBoardRows); }},
        {.mode = kExtended,
         .keys = "mM",
         .name = "select",
         .help = "select a block, M again fixes it",
         .action = [](Target& t) { t.x->SelectionKey(); }},
        {.mode = kExtended,
         .keys = "\x1b",
         .name = "unselect",
         .help = "clear the selection",
         .action = [](Target& t) { t.x->ClearSelection(); }},
        {.mode = kExtended,
         .keys = "kK",
         .name = "copy",
         .help = "copy the block",
         .action = [](Target& t) { t.x->CopySelection(); }},
        {.mode = kExtended,
         .keys = "gG",
         .name = "paste",
         .help = "paste the copy at the cursor",
         .action = [](Target& t) { t.x->PasteClipboard(); }},
        {.mode = kExtended,
         .keys = "lL",
         .name = "fill",
         .help = "fill the block with the item",
         .action = [](Target& t) { t.x->FillSelection(); }},
        {.mode = kExtended,
         .scan_codes = kDelete,
         .name = "erase",
         .help = "erase the block",
         .action = [](Target& t) { t.x->EraseSelection(); }},
        {.mode = kExtended,
         .keys = "eE",
         .name = "outline",
         .help = "box lines round the fixed block (D style)",
         .action = [](Target& t) { t.x->OutlineSelection(); }},
        {.mode = kExtended,
         .keys = "jJ",
         .name = "flip left right",
         .help = "flip the fixed block left to right",
         .action = [](Target& t) { t.x->FlipSelection(Flip::kLeftRight); }},
        {.mode = kExtended,
         .keys = "nN",
         .name = "flip top bottom",
         .help = "flip the fixed block top to bottom",
         .action = [](Target& t) { t.x->FlipSelection(Flip::kTopBottom); }},
        {.mode = kExtended,
         .keys = "yY",
         .name = "mirror",
         .help = "mirror drawing on or off (column 60 - c)",
         .action = [](Target& t) { t.x->ToggleMirror(); }},
        {.mode = kExtended,
         .keys = "oO",
         .name = "flood fill",
         .help = "flood fill from the cursor with the item",
         .action = [](Target& t) { t.x->FloodFillAtCursor(); }},
        {.mode = kExtended,
         .keys = "wW",
         .name = "replace",
         .help = "replace all cells like the cursor's",
         .action = [](Target& t) { t.x->ReplaceLikeCursor(); }},
        {.mode = kExtended,
         .keys = "sS",
         .name = "save",
         .help = "save (changed on disk: S again writes)",
         .action = [](Target& t) { t.x->SaveKey(); }},

        // Both modes. A paste on the editing screen of the plain editor is dropped whole: its
        // letters are never commands.
        {.also = Also::kPaste, .help = "dropped whole: it runs no key", .action = [](Target&) {}},

        // The arrows and the other extended keys.
        {.scan_codes = kUp, .help = "move the cursor", .action = Step<-1, 0>},
        {.scan_codes = kLeft, .help = "move the cursor", .action = Step<0, -1>},
        {.scan_codes = kRight, .help = "move the cursor", .action = Step<0, 1>},
        {.scan_codes = kDown, .help = "move the cursor", .action = Step<1, 0>},
        {.also = Also::kAnyScanCode, .action = Step<0, 0>},

        // The plain editor's keys.
        {.keys = " ",
         .help = "place the current item",
         .action = [](Target& t) { t.e.PlaceItem(); },
         .ends_pass = kGoesOn},
        {.keys = "\t",
         .flag = &EditorState::DrawMode,
         .flag_value = 0,
         .help = "draw mode on or off",
         .action =
             [](Target& t) {
               // The row matched because DrawMode was 0. It must end the pass: the next Tab row
               // asks for 1, and would switch the mode straight off again.
               t.e.DrawMode = 1;
               // Places the item where the cursor already stands, so the starting cell is drawn
               // without waiting for a cursor key.
               t.e.PlaceItem();
             }},
        {.keys = "\t",
         .flag = &EditorState::DrawMode,
         .flag_value = 1,
         .action = [](Target& t) { t.e.DrawMode = 0; }},
        {.keys = "cC",
         .help = "next foreground colour",
         .action = [](Target& t) { t.e.ForegroundSelector(); },
         .ends_pass = kGoesOn},
        {.keys = "vV",
         .help = "next background colour",
         .action = [](Target& t) { t.e.BackgroundSelector(); },
         .ends_pass = kGoesOn},
        {.keys = "zZ",
         .help = "move the player to the cursor",
         .action =
             [](Target& t) {
               // Set before the call, so that DrawPlayer runs with the request in place. Z gets
               // here in the plain editor; with an extended editor the "player" row above takes
               // both letters and ends the pass.
               t.e.PlacePlayerRequest = 1;
               t.e.DrawPlayer();
             },
         .ends_pass = kGoesOn},
        {.keys = "xX",
         .help = "the player's character code",
         .action = [](Target& t) { t.e.ChangePlayerChar(); },
         .ends_pass = kGoesOn},
        {.keys = "pP",
         .help = "next item",
         .action = [](Target& t) { t.e.PatternSelector(); },
         .ends_pass = kGoesOn},
        {.keys = "qQ",
         .help = "quit (y saves first)",
         .action = [](Target& t) { t.e.QuitEditor(); }},
        {.keys = "sS",
         .help = "save",
         .action = [](Target& t) { t.e.SaveWorld(); },
         .ends_pass = kGoesOn},
        {.keys = "~",
         .help = "repaint the screen",
         .action = [](Target& t) { t.e.RepaintScreen(); },
         .ends_pass = kGoesOn},
        {.keys = "f",
         .flag = &EditorState::Flashing,
         .flag_value = 1,
         .help = "blinking foreground on or off",
         .action = [](Target& t) { SetFlashing(t, 0); }},
        {.keys = "F",
         .flag = &EditorState::Flashing,
         .flag_value = 1,
         .action = [](Target& t) { SetFlashing(t, 0); }},
        {.keys = "f",
         .flag = &EditorState::Flashing,
         .flag_value = 0,
         .action = [](Target& t) { SetFlashing(t, 1); }},
        {.keys = "F",
         .flag = &EditorState::Flashing,
         .flag_value = 0,
         .action = [](Target& t) { SetFlashing(t, 1); }},
};

// Every row a report matches runs, in order. Elsewhere a click does nothing.
constexpr MouseBinding kMouseMap[] = {
    {.states = kText, .act = [](ExtendedEditor& x, const MouseReport&, int) { x.LeaveTextMode(); }},
    {.states = kLines, .act = [](ExtendedEditor& x, const MouseReport&, int) { x.SplitStep(); }},
    {.act = [](ExtendedEditor& x, const MouseReport&, int) { x.EndDrag(); }},
    {.region = MouseRegion::kBoard,
     .button = MouseReport::kLeft,
     .label = "click a cell",
     .help = "the cursor there (draw mode: places)",
     .act = [](ExtendedEditor& x, const MouseReport& r, int) { x.PressOnBoard(r.row, r.column); }},
    {.region = MouseRegion::kPalette,
     .button = MouseReport::kLeft,
     .label = "click an item",
     .help = "choose that item of the palette",
     .act = [](ExtendedEditor& x, const MouseReport&,
               int slot) { x.ChoosePattern(static_cast<float>(slot)); }},
    {.region = MouseRegion::kSwatches,
     .button = MouseReport::kLeft,
     .label = "click a colour",
     .help = "the foreground; right button: background",
     .act = [](ExtendedEditor& x, const MouseReport&,
               int slot) { x.ChooseSwatchForeground(slot); }},
    {.region = MouseRegion::kSwatches,
     .button = MouseReport::kRight,
     .act = [](ExtendedEditor& x, const MouseReport&,
               int slot) { x.ChooseBackground(static_cast<float>(slot)); }},
    {.action = MouseReport::kDrag,
     .button = MouseReport::kLeft,
     .label = "drag",
     .help = "paint the item along the path, one step",
     .act = [](ExtendedEditor& x, const MouseReport& r, int) { x.DragTo(r.row, r.column); }},
    {.action = MouseReport::kRelease,
     .act = [](ExtendedEditor& x, const MouseReport&, int) { x.ReleaseMouse(); }},
    {.states = kChart,
     .region = MouseRegion::kChart,
     .button = MouseReport::kLeft,
     .label = "click in chart",
     .help = "take that character",
     .act = [](ExtendedEditor& x, const MouseReport& r,
               int) { x.TakeChartCodeAt(r.row, r.column); }},
    {.states = kHelp,
     .action = kAnyAction,
     .label = "click in help",
     .help = "back to the board",
     .act = [](ExtendedEditor& x, const MouseReport&, int) { x.CloseOverlay(); }},
};

// Without an extended editor there is no text, line, chart or help state, so the plain editor
// counts as editing throughout. The state is read live and not kept, so a caller that asks again
// after an action sees what the action changed.
KeyState StateOf(const Target& t) {
  return t.x == nullptr ? KeyState::kEditing : t.x->state().key_state;
}

// The wider class of keys a row takes besides those it lists. It looks at the form of the key
// alone; mode, state and flag are tested in Matches.
bool MatchesAlso(Also also, const std::string& key) {
  switch (also) {
    case Also::kNothing:
      return false;
    case Also::kAnyScanCode:
      // The arrows fit this too, but their own rows stand higher and end the pass. What is left,
      // such as F1 in the plain editor, falls to Step<0, 0>.
      return key.size() == 2 && key[0] == '\0';
    case Also::kPrintable:
      // The "type" row lists no keys, so this test is its one way to match. Its action relies on
      // that when it dereferences TypedCode of the same key without a check.
      return TypedCode(key).has_value();
    case Also::kPaste:
      return IsPasteKey(key);
    case Also::kAnyKey:
      // Takes a key of whatever form, so the place of such a row matters: if "help close" stood
      // above "help next", Space would close the help instead of turning the page.
      return true;
  }
  return false;
}

// A row matches when its mode, its states, its keys and its flag all agree. Keys, scan codes and
// the wider class are alternatives: one of the three is enough, so "help next" takes Space as well
// as PgDn.
bool Matches(const KeyBinding& row, const Target& t, const std::string& key) {
  // This test is what lets the actions of extended rows use t.x without checking it. A new row
  // whose action uses t.x must therefore carry Mode::kExtended.
  if (row.mode == Mode::kExtended && t.x == nullptr) return false;
  // A row's states are a set of bits and In gives the bit of the current state, so a result of
  // zero means that the row does not work in this state.
  if ((row.states & In(StateOf(t))) == 0) return false;
  // The length is tested along with the character because scan codes share values with letters. Up
  // is code 0 followed by 0x48, and 0x48 alone is 'H': without the length test, Up could be taken
  // for the help key.
  const bool one = key.size() == 1 && row.keys.find(key[0]) != std::string_view::npos;
  const bool extended =
      key.size() == 2 && key[0] == '\0' && row.scan_codes.find(key[1]) != std::string_view::npos;
  if (!one && !extended && !MatchesAlso(row.also, key)) return false;
  // A row without a flag matches at this point. Otherwise the flag is read as the row is tried, so
  // an earlier row of the same pass can change the answer.
  return row.flag == nullptr || t.e.*row.flag == row.flag_value;
}

// A typed glyph is a glyph only in text mode; elsewhere it is the key of its code.
void TakeKey(Target& t) {
  // Worked out once, before the loop, and kept in a local because outside_text may refer to it for
  // the whole pass.
  const std::string plain = IsGlyphKey(t.e.LastKey) ? PlainKey(t.e.LastKey) : std::string();
  const std::string& outside_text = IsGlyphKey(t.e.LastKey) ? plain : t.e.LastKey;
  for (const KeyBinding& row : kKeyMap) {
    // The state is asked for again at each row, and with it which form of the key to use. For Up
    // in text mode, the any-key row leaves the mode and goes on; the rows below are then tried in
    // the new state, and the arrow row moves the cursor.
    if (!Matches(row, t, StateOf(t) == KeyState::kText ? t.e.LastKey : outside_text)) continue;
    row.action(t);
    // A key that matches no row runs off the end of the table and does nothing.
    if (row.ends_pass) break;
  }
}

// The slot under the pointer for the region, or -1 when the report falls outside it.
int SlotIn(MouseRegion region, const ExtendedEditor& x, const MouseReport& report) {
  switch (region) {
    // The whole screen counts as one slot, so a row without a region of its own is not held back
    // by where the pointer is.
    case MouseRegion::kAnywhere:
      return 0;
    case MouseRegion::kBoard:
      // Rows and columns count from 1 and both ends belong to the board: column 59 is on it,
      // columns 0 and 60 are not. The slot is just 0, as the action takes the cell from the report
      // itself.
      return report.row >= 1 && report.row <= kBoardRows && report.column >= 1 &&
                     report.column <= kBoardColumns
                 ? 0
                 : -1;
    case MouseRegion::kPalette:
      return kPatternSlots.SlotAt(report.row, report.column);
    case MouseRegion::kSwatches:
      return kColourSwatches.SlotAt(report.row, report.column);
    case MouseRegion::kChart:
      // The slot here is a character code, and 0 is a real one, so a miss has to be negative.
      return x.ChartCodeAt(report.row, report.column);
  }
  return -1;
}

// Unlike TakeKey, this has no break: one report can run several rows. A left click on the board in
// text mode leaves the mode, ends a drag and then presses on the cell, in the order of the table.
void TakeMouse(ExtendedEditor& x, const MouseReport& report) {
  for (const MouseBinding& row : kMouseMap) {
    // Read again for each row, so the rows for a click on the board can match once the rows above
    // them have left text mode.
    if ((row.states & In(x.state().key_state)) == 0) continue;
    if (row.action != kAnyAction && row.action != report.action) continue;
    // kNone in a row means that the button does not matter; the release row relies on it.
    if (row.button != MouseReport::kNone && row.button != report.button) continue;
    // Asked after the state test, so the chart is searched for a code only while it is open.
    const int slot = SlotIn(row.region, x, report);
    if (slot >= 0) row.act(x, report, slot);
  }
}

// Needs t.x to be set. It is called on the extended path alone, for the key from the main loop and
// for those read while the chart or the help is open.
void TakeKeyOrMouse(Target& t) {
  // Mouse reports arrive through LastKey like keys, so they must be picked out before the key rows
  // see them.
  if (const std::optional<MouseReport> mouse = MouseReportOf(t.e.LastKey)) {
    TakeMouse(*t.x, *mouse);
  } else {
    // A key breaks off a drag, and does so before its own action runs.
    t.x->EndDrag();
    TakeKey(t);
  }
}

// The chart and the help hold the screen: the keys that follow go to them, without the
// cursor's blink, until they close.
void TakeKeysWhileOverBoard(Target& t) {
  for (;;) {
    // Read afresh on each turn, because the last key or click may have closed the chart or the
    // help. For a key that opened neither, the function returns at once.
    const KeyState state = StateOf(t);
    if (state != KeyState::kChart && state != KeyState::kHelp) return;
    // Each key is stored in LastKey, where TakeKey and the actions look for it. An empty key means
    // that none has come yet; the loop polls again after each wait, so no empty key is passed on.
    Console& console = t.e.console();
    while ((t.e.LastKey = console.PollKey()).empty()) console.WaitForKey(-1);
    TakeKeyOrMouse(t);
  }
}

// One BeginKey and one EndKey enclose the key and all that follows it while the chart or the help
// is open. A, Right, Enter makes three calls of TakeKeyOrMouse inside a single pair, and control
// returns to the main loop when the chart has closed.
void TakeExtendedKey(Target& t) {
  t.x->BeginKey();
  TakeKeyOrMouse(t);
  TakeKeysWhileOverBoard(t);
  t.x->EndKey();
}

// The lines are built from the table at each call, so a changed row shows up here without further
// work. HelpOf::kExtendedMode leaves out the plain rows whose keys extended rows take over.
void ShowHelp(Target& t) {
  t.x->ShowKeyHelp(KeyHelpLines(HelpOf::kExtendedMode, kOverlayIndent));
}

}  // namespace

// A view of the table itself, not a copy. It stays valid for the whole run, and its order is the
// order in which keys are tried.
std::span<const KeyBinding> KeyRows() {
  return kKeyMap;
}

// Rows without a help text are in the view too; KeyHelpLines skips them itself.
std::span<const MouseBinding> MouseRows() {
  return kMouseMap;
}

}  // namespace keys

// The handler keeps a reference to the editor and a copy of the pointer, so both objects must
// outlive its last call.
void InstallKeyMap(Editor& editor, ExtendedEditor* extended) {
  editor.TakeKeysWith([&editor, extended] {
    // Made anew for each key; what lasts from one key to the next lives in the two editors.
    keys::Target target{editor, extended};
    if (extended == nullptr) {
      // The plain editor goes straight to the rows: mouse reports are not picked out, and there is
      // no chart or help to wait for.
      keys::TakeKey(target);
    } else {
      keys::TakeExtendedKey(target);
    }
  });
}

}  // namespace kvl
