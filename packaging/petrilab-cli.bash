# bash completion for petrilab-cli. The subcommands, their options and the
# options' choices are read from the program's own help, so they are never
# out of date.

_petrilab_cli_help() {
  "${COMP_WORDS[0]}" "$@" --help 2>/dev/null
}

_petrilab_cli() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  local sub="" i
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      -*) ;;
      *) sub=${COMP_WORDS[i]}; break ;;
    esac
  done

  if [[ -z $sub ]]; then
    local subs
    subs=$(_petrilab_cli_help | awk '/^Subcommands:/ {on = 1; next} on && /^  [a-z]/ {print $1; next} on {on = 0}')
    COMPREPLY=($(compgen -W "$subs --help --version" -- "$cur"))
    return
  fi

  local help
  help=$(_petrilab_cli_help "$sub")
  # The help line of the option before the cursor: "  --name TYPE ..." .
  local line
  line=$(printf '%s\n' "$help" | grep -E -m1 -- "^  (-[a-z],)?${prev}( |$)")
  if [[ $prev == --* && -n $line ]]; then
    local rest=${line#*"$prev"}
    rest=${rest#" "}
    local type=${rest%% *}
    if [[ $line =~ \{([a-z0-9,]+)\} ]]; then
      COMPREPLY=($(compgen -W "${BASH_REMATCH[1]//,/ }" -- "$cur"))
      return
    elif [[ $type =~ ^([a-z0-9]+(\|[a-z0-9]+)+) ]]; then
      COMPREPLY=($(compgen -W "${BASH_REMATCH[1]//|/ }" -- "$cur"))
      return
    elif [[ $type == *:FILE* ]]; then
      COMPREPLY=($(compgen -f -- "$cur"))
      compopt -o filenames 2>/dev/null
      return
    elif [[ -n $type && $type != Excludes:* && $type != Needs:* ]]; then
      return  # a value the user types: nothing to offer
    fi
  fi

  if [[ $cur == -* ]]; then
    local options
    options=$(printf '%s\n' "$help" | grep -oE -- '^  (-[a-z],)?--[a-z0-9-]+' | sed -E 's/^  (-[a-z],)?//')
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
  elif printf '%s\n' "$help" | grep -q '^Positionals:'; then
    COMPREPLY=($(compgen -f -- "$cur"))
    compopt -o filenames 2>/dev/null
  fi
}

complete -F _petrilab_cli petrilab-cli
