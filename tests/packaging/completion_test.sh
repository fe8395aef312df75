#!/usr/bin/env bash
# The bash completions driven as bash drives them: COMP_WORDS and COMP_CWORD in, COMPREPLY out,
# in a folder of worlds in mixed cases beside other files: tests/packaging/completion_test.sh DIR
# (DIR holds kvledit.bash and kvlrender.bash).
set -uo pipefail
completion="$(cd "$1" && pwd)"
# shellcheck source=/dev/null
source "$completion/kvledit.bash"
# shellcheck source=/dev/null
source "$completion/kvlrender.bash"

folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT
cd "$folder" || exit 1
touch GARDEN.KVL castle.kvl Moat.Kvl "my world.KVL" notes.txt GARDEN.KVL.recovered KVL
mkdir worlds old.kvl
touch worlds/CAVE.kvl worlds/readme

failures=0
# expect CANDIDATES FUNCTION WORD...: the sorted candidates, joined by "|", for the last WORD.
expect() {
  local want="$1" function="$2"
  shift 2
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMPREPLY=()
  "$function"
  local got
  got="$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd '|')"
  if [[ $got != "$want" ]]; then
    echo "FAIL: $* (completing '${COMP_WORDS[COMP_CWORD]}'): got '$got', want '$want'"
    failures=$((failures + 1))
  fi
}

# Worlds, the extension in any case, and folders to go into; not other files nor recovery copies.
expect 'GARDEN.KVL|Moat.Kvl|castle.kvl|my world.KVL|old.kvl|worlds' _kvledit kvledit ''
expect 'GARDEN.KVL|Moat.Kvl|castle.kvl|my world.KVL|old.kvl|worlds' _kvledit kvledit -e ''
expect 'my world.KVL' _kvledit kvledit m
expect 'worlds/CAVE.kvl' _kvledit kvledit worlds/
expect '--extended' _kvledit kvledit --e
expect '--blink|--board|--cp437|--extended|--from|--help|--ice|--import|--utf8|--version|-V|-e|-h|-i' _kvledit kvledit -
expect '--utf8' _kvledit kvledit --u
expect 'GARDEN.KVL' _kvledit kvledit --cp437 G
# After --import any file; its value and --board's are no world.
expect 'notes.txt' _kvledit kvledit -e --import n
expect 'notes.txt' _kvledit kvledit -ei n
expect '1|2' _kvledit kvledit -e --import old.kvl --board ''
expect 'GARDEN.KVL' _kvledit kvledit -e --import notes.txt --board = 2 G
expect '' _kvledit kvledit -e --import big.ans --from ''
expect 'GARDEN.KVL' _kvledit kvledit -e --import big.ans --from 30,1 --ice G
expect 'GARDEN.KVL' _kvledit kvledit -i notes.txt G
expect '--text' _kvlrender kvlrender GARDEN.KVL --te
expect 'ans|ansi' _kvlrender kvlrender GARDEN.KVL --to an
expect 'garden.ans|garden.ansi' _kvlrender kvlrender GARDEN.KVL -o garden.an
expect 'notes.ans|notes.ansi|notes.bin|notes.kvl|notes.png|notes.txt|notes.xp' _kvlrender kvlrender \
  GARDEN.KVL -o notes.
expect '--text|--to' _kvlrender kvlrender GARDEN.KVL --t
expect '' _kvledit kvledit GARDEN.KVL ''
expect '' _kvledit kvledit -- -
expect '1|2' _kvlrender kvlrender GARDEN.KVL --board ''
expect '1|2' _kvlrender kvlrender GARDEN.KVL --board =
expect '2' _kvlrender kvlrender GARDEN.KVL --board = 2
expect '--blink|--board' _kvlrender kvlrender GARDEN.KVL --b
expect 'GARDEN.KVL|GARDEN.KVL.recovered' _kvlrender kvlrender --info G
expect 'notes.txt' _kvlrender kvlrender GARDEN.KVL -o n

[[ $failures -eq 0 ]] || exit 1
echo "completion: all candidates as expected"
