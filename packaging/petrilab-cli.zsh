#compdef petrilab-cli
# zsh completion for petrilab-cli. As in the bash one, the subcommands, their
# options and the options' choices are read from the program's own help.

# One _arguments entry, name[description]:action, per option line of
# "petrilab-cli SUB --help".
_petrilab_cli_option_entries() {
  awk '
    function emit() {
      if (name == "") return
      gsub(/\\/, "\\\\", desc); gsub(/\[/, "\\[", desc); gsub(/\]/, "\\]", desc); gsub(/:/, "\\:", desc)
      s = name "[" desc "]"
      if (choices != "") s = s ":value:(" choices ")"
      else if (type ~ /:FILE/) s = s ":file:_files"
      else if (type != "" && type !~ /^(Excludes|Needs):/) s = s ":value: "
      print s
      name = ""
    }
    /^  (-[a-z],)?--[a-z0-9-]+/ {
      emit()
      line = $0; sub(/^  (-[a-z],)?/, "", line)
      match(line, /^--[a-z0-9-]+/); name = substr(line, 1, RLENGTH); rest = substr(line, RLENGTH + 1)
      type = ""; if (rest ~ /^ [^ ]/) { split(rest, w, " "); type = w[1] }
      choices = ""
      if (match(line, /\{[a-z0-9,]+\}/)) { choices = substr(line, RSTART + 1, RLENGTH - 2); gsub(/,/, " ", choices) }
      else if (type ~ /^[a-z0-9]+(\|[a-z0-9]+)+/) { choices = type; sub(/=.*/, "", choices); gsub(/\|/, " ", choices) }
      desc = ""; if (match(rest, /  +[^ ].*$/)) { desc = substr(rest, RSTART); sub(/^ +/, "", desc) }
      next
    }
    name != "" && desc == "" && /^   +[^ ]/ { desc = $0; sub(/^ +/, "", desc); next }
    { emit() }
    END { emit() }'
}

_petrilab_cli() {
  local program=${words[1]}
  if (( CURRENT == 2 )); then
    local -a subcommands
    subcommands=(${(f)"$("$program" --help 2>/dev/null | awk '
      /^Subcommands:/ { on = 1; next }
      on && /^  [a-z]/ { name = $1; sub(/^  [^ ]+ +/, ""); gsub(/:/, "\\:"); print name ":" $0; next }
      on { on = 0 }')"})
    _describe -t commands 'petrilab-cli subcommand' subcommands
    return
  fi
  local help
  help=$("$program" "${words[2]}" --help 2>/dev/null) || return 1
  local -a entries
  entries=(${(f)"$(print -r -- "$help" | _petrilab_cli_option_entries)"})
  if print -r -- "$help" | grep -q '^Positionals:'; then
    entries+=('*:file:_files')
  fi
  words=("${(@)words[2,-1]}")
  (( CURRENT-- ))
  _arguments -s $entries
}

_petrilab_cli "$@"
