#!/usr/bin/env bash
# Drives the bash and zsh completions as the shells would and checks what they
# offer: options read from each tool's --help, the values of options that take
# one, folders for folder options, and nothing after "--".
# Usage: completion_test.sh SOURCE_DIR TOOLS_DIR
set -uo pipefail

source_dir=$1
export PATH="$2:$PATH"
bash_script="$source_dir/completions/wordprobe.bash"
zsh_script="$source_dir/completions/_wordprobe"
failures=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/subfolder"
touch "$scratch/subfile"

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# What bash offers for the command line "$@" (the last word is being completed).
bash_offers() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
           _wordprobe "$1" "${COMP_WORDS[-1]}" "${COMP_WORDS[-2]}"
           printf "%s\n" "${COMPREPLY[@]}"' _ "$bash_script" "$@" | sort
}

# What zsh's completion function hands to compadd (unfiltered: compadd itself
# matches the prefix) or "_files ARGS" when it leaves the word to file completion.
zsh_offers() {
  LC_ALL=C.UTF-8 zsh -f -c 'compadd() { if [[ $1 == -a ]]; then print -rl -- ${(P)2}; else [[ $1 == -- ]] && shift; print -rl -- "$@"; fi }
             _files() { print -r -- _files "$@" }
             _call_program() { shift; eval "$*" }
             fpath=($1 $fpath); autoload -Uz _wordprobe; shift
             words=("$@"); CURRENT=$#; PREFIX=${words[-1]}
             _wordprobe' _ "$(dirname "$zsh_script")" "$@"
}

# What bash shows for the command line "$@": the offers, or "<files>" when the
# completion leaves the word to bash's default file-name completion (it is
# installed with -o default, which offers file names when the function offers
# nothing and does not turn that off).
bash_shows() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
           default=1
           compopt() { local IFS=" "; [[ "$*" == *"+o default"* ]] && default=0; return 0; }
           _wordprobe "$1" "${COMP_WORDS[-1]}" "${COMP_WORDS[-2]}"
           if [ ${#COMPREPLY[@]} -eq 0 ] && [ $default = 1 ]; then echo "<files>"; fi
           printf "%s\n" "${COMPREPLY[@]}"' _ "$bash_script" "$@" | sed '/^$/d' | sort
}

# bash: the exact (sorted) list of offers, one a line.
expect_bash() {
  local expected=$1
  shift
  local got
  got=$(bash_offers "$@")
  [ "$got" = "$(printf '%s\n' $expected | sed '/^$/d' | sort)" ] ||
    fail "bash [$*]: expected [$expected], got [$(echo $got)]"
}

# zsh: every offer of $1 is made, none of $2 (offers separated by "|").
expect_zsh() {
  local IFS='|' present=$1 absent=$2 word got
  shift 2
  got=$(zsh_offers "$@")
  for word in $present; do
    grep -qxF -- "$word" <<<"$got" || fail "zsh [$*]: $word not offered (got [$(echo $got)])"
  done
  for word in $absent; do
    grep -qxF -- "$word" <<<"$got" && fail "zsh [$*]: $word offered"
  done
}

# Long options with their prefix; short options; option values.
expect_bash "--ignore-case" wordprobe-search --ig
expect_bash "--whole-word --whole-word2" wordprobe-search --whole
expect_bash "--out" wordprobe-index --o
expect_bash "quick" wordprobe-search --mode q
expect_bash "normal quick super" wordprobe-search --mode ""
expect_bash "supplement" wordprobe-import --register su
expect_bash "names" wordprobe-import --register na
expect_bash "always" wordprobe-search --color = al
expect_bash "auto always never" wordprobe-search --color = ""
expect_bash "--color=never" wordprobe-search --color=n
expect_bash "--line-number" wordprobe-search --line
# Folders only where a folder is asked for; files are left to bash's default.
expect_bash "$scratch/subfolder" wordprobe-index --out "$scratch/sub"
expect_bash "" wordprobe-search --settings "$scratch/sub"
# Keywords and files after "--", and plain words, are not options.
expect_bash "" wordprobe-search -- --ig
expect_bash "" wordprobe-search ca
# Options that take a number, a name or a choice never fall back to file
# names; those that take a file do.
expect_shows() {
  local expected=$1 got
  shift
  got=$(bash_shows "$@")
  [ "$got" = "$(printf '%s\n' $expected | sed '/^$/d' | sort)" ] ||
    fail "bash shows [$*]: expected [$expected], got [$(echo $got)]"
}
expect_shows "" wordprobe-search --threads ""
expect_shows "" wordprobe-search --threads 4
expect_shows "" wordprobe-import --name ""
expect_shows "" wordprobe-search --mode x
expect_shows "" wordprobe-import --from latin
expect_shows "" wordprobe-import --register x
expect_shows "" wordprobe-search --color=x
expect_shows "" wordprobe-search --color = x
expect_shows "<files>" wordprobe-search --settings ""
expect_shows "<files>" wordprobe-search --dict ""
expect_shows "<files>" wordprobe-search -w cat ""
# wordprobe-import's --out is a file, and a folder only with --split.
expect_shows "<files>" wordprobe-import --out ""
expect_shows "<files>" wordprobe-import -o ""
expect_bash "$scratch/subfolder" wordprobe-import --split -o "$scratch/sub"
expect_bash "$scratch/subfolder" /usr/bin/wordprobe-import --split --out "$scratch/sub"
expect_bash "$scratch/subfolder" wordprobe-search --index-dir "$scratch/sub"

# Every option of --help, short ones too, is offered for "-".
all=$(bash_offers wordprobe-search -)
for option in -w -i -c -n -l -q --and --not --or --help --version --dict --index-dir --color --vimgrep; do
  grep -qxF -- "$option" <<<"$all" || fail "bash [wordprobe-search -]: $option not offered"
done

if ! command -v zsh >/dev/null; then
  echo "zsh is not installed (Debian: zsh): only the bash completion was checked" >&2
  [ "$failures" -eq 0 ] || exit 1
  exit 0
fi
expect_zsh "--ignore-case|-w|--dict|--whole-word2|--version" "normal" wordprobe-search --ig
expect_zsh "--out|--settings" "--dict" wordprobe-index --
expect_zsh "normal|quick|super" "--mode" wordprobe-search --mode q
expect_zsh "main|supplement|other" "" wordprobe-import --register ""
expect_zsh "auto|always|never" "--color" wordprobe-search --color=
expect_zsh "_files -/" "" wordprobe-index --out ""
expect_zsh "_files" "_files -/" wordprobe-import --out ""
expect_zsh "_files -/" "" wordprobe-import --split -o ""
expect_zsh "" "_files|_files -/|--threads" wordprobe-search --threads ""
expect_zsh "" "_files|_files -/" wordprobe-import --name ""
expect_zsh "_files" "--ignore-case" wordprobe-search -- -
expect_zsh "_files" "--ignore-case" wordprobe-search cat

[ "$failures" -eq 0 ] || exit 1
echo "completions: all cases passed"
