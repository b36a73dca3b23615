# bash completion for wordprobe-search, wordprobe-index and wordprobe-import.
# The options are read from the program's own --help, so that an option added
# to a program is completed without a change here; only the values that some
# options take are known here.

# Every option named at the start of an option line of "$1 --help", such as
# "  -w, --whole-word    keyword 1 matches ...".
_wordprobe_options() {
  "$1" --help 2>/dev/null | awk '
    /^ +-/ {
      sub(/^ +/, "")
      n = split($0, item, /, /)
      for (i = 1; i <= n; i++) {
        split(item[i], word, / /)
        if (word[1] !~ /^-/) break
        sub(/[=[].*/, "", word[1])
        print word[1]
      }
    }'
}

# The dictionary slots by the names that wordprobe-import --register takes.
_wordprobe_slots() {
  printf '%s\n' main supplement technical abbreviations names corpus other
}

# Offers the words of $1 (one a line) for the value being typed, and nothing
# else: a value that is none of them gets no file names either.
_wordprobe_values() {
  compopt +o default +o bashdefault 2>/dev/null
  COMPREPLY=($(compgen -W "$1" -- "$cur"))
}

_wordprobe() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]} IFS=$'\n' i
  COMPREPLY=()
  case $prev in
    --settings | --dict) return ;;  # files: the default completion
    --index-dir | --out | -o)
      # wordprobe-import writes one file, or a folder of them with --split.
      if [[ ${1##*/} == wordprobe-import ]]; then
        for ((i = 1; i < COMP_CWORD; i++)); do
          [[ ${COMP_WORDS[i]} == --split ]] && break
        done
        ((i < COMP_CWORD)) || return
      fi
      compopt -o filenames 2>/dev/null
      COMPREPLY=($(compgen -d -- "$cur"))
      return
      ;;
    # A number, or a name of the user's own: nothing to offer, no file names.
    --threads | --name) _wordprobe_values ""; return ;;
    --mode) _wordprobe_values $'normal\nquick\nsuper'; return ;;
    --from) _wordprobe_values $'euc-jp\nutf-8\ncp932'; return ;;
    --register) _wordprobe_values "$(_wordprobe_slots)"; return ;;
  esac
  # "--color=WHEN": bash splits the word at "=" (or leaves it whole where
  # COMP_WORDBREAKS holds no "=").
  if [[ $prev == = && ${COMP_WORDS[COMP_CWORD - 2]} == --color ]]; then
    _wordprobe_values $'auto\nalways\nnever'
    return
  fi
  if [[ $cur == --color=* ]]; then
    compopt +o default +o bashdefault 2>/dev/null
    COMPREPLY=($(compgen -P --color= -W $'auto\nalways\nnever' -- "${cur#--color=}"))
    return
  fi
  [[ $cur == -* ]] || return
  # After "--" every word is a keyword or a file.
  for ((i = 1; i < COMP_CWORD; i++)); do
    [[ ${COMP_WORDS[i]} == -- ]] && return
  done
  COMPREPLY=($(compgen -W "$(_wordprobe_options "$1")" -- "$cur"))
}

complete -o bashdefault -o default -F _wordprobe wordprobe-search wordprobe-index wordprobe-import
