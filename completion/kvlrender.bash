# bash completion for kvlrender: its options, 1 or 2 after --board, the forms after --to, and
# file names elsewhere (a world file may have any name; -o names the output, whose ending is
# its form).

_kvlrender() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()
  # bash splits --board=2 at the equals sign: the option is then the word before it.
  if [[ $cur == = ]]; then
    cur=
  elif [[ $prev == = ]]; then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  fi
  if [[ $prev == --board ]]; then
    mapfile -t COMPREPLY < <(compgen -W '1 2' -- "$cur")
  elif [[ $prev == --to ]]; then
    mapfile -t COMPREPLY < <(compgen -W 'png ans ansi bin xp txt kvl' -- "$cur")
  elif [[ $prev == -o || $prev == --output ]]; then
    # A new file's name: the files there, and the endings of the forms written.
    compopt -o filenames 2>/dev/null || :
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    if [[ ${cur##*/} == *.* ]]; then
      local stem=${cur%.*} form
      for form in png ans ansi bin xp txt kvl; do
        [[ $stem.$form == "$cur"* && ! -e $stem.$form ]] && COMPREPLY+=("$stem.$form")
      done
    fi
  elif [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '--output --to --force --ice --blink --ansi --info --text
      --board --screen --extended --help --version -o -h -V' -- "$cur")
  else
    compopt -o filenames 2>/dev/null || :
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
  fi
}
complete -F _kvlrender kvlrender
