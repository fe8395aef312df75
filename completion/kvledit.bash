# bash completion for kvledit: its options, then one world: the NAME.KVL files (the extension in
# any case) of the current folder, or of the folder typed so far, and folders to go into.

_kvledit() {
  local cur=${COMP_WORDS[COMP_CWORD]} word i options_end=0
  COMPREPLY=()
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if ((options_end == 0)) && [[ $word == -- ]]; then
      options_end=1
    elif ((options_end == 1)) || [[ $word != -* ]]; then
      return 0 # the world is named already; the editor takes one
    fi
  done
  if ((options_end == 0)) && [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '--extended --help --version -e -h -V' -- "$cur")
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
