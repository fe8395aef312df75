# bash completion for kvledit: its options, then one world: the NAME.KVL files (the extension in
# any case) of the current folder, or of the folder typed so far, and folders to go into. Any
# file after --import, 1 or 2 after --board, nothing offered after --from; --utf8, --cp437,
# --ice and --blink among the options.

_kvledit() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]} word i options_end=0
  COMPREPLY=()
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if ((options_end == 0)) && [[ $word == -- ]]; then
      options_end=1
    elif ((options_end == 0)) && [[ $word == --import || $word == --board || $word == --from || $word == -*i ]]; then
      # Its value is no world; bash splits --board=2 at the equals sign.
      ((i++))
      [[ ${COMP_WORDS[i]} == = ]] && ((i++))
    elif ((options_end == 1)) || [[ $word != -* ]]; then
      return 0 # the world is named already; the editor takes one
    fi
  done
  if [[ $cur == = ]]; then
    cur=
  elif [[ $prev == = ]]; then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  fi
  if ((options_end == 0)) && [[ $prev == --from ]]; then
    return 0 # ROW,COL: nothing to offer
  fi
  if ((options_end == 0)) && [[ $prev == --board ]]; then
    mapfile -t COMPREPLY < <(compgen -W '1 2' -- "$cur")
    return 0
  fi
  if ((options_end == 0)) && [[ $prev == --import || ($prev == -*i && $prev != --*) ]]; then
    compopt -o filenames 2>/dev/null || :
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    return 0
  fi
  if ((options_end == 0)) && [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '--extended --import --board --from --ice --blink --utf8
      --cp437 --help --version -e -i -h -V' -- "$cur")
    return 0
  fi
  # Names go back as file names, so bash quotes them and marks folders.
  compopt -o filenames 2>/dev/null || :
  local name file
  while IFS= read -r name; do
    file=$name # compgen leaves a leading ~/ as typed
    [[ $file == \~/* ]] && file=$HOME/${file#\~/}
    if [[ -d $file || (-f $file && ${file,,} == *.kvl) ]]; then
      COMPREPLY+=("$name")
    fi
  done < <(compgen -f -- "$cur")
}
complete -F _kvledit kvledit
