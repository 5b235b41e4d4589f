#!/usr/bin/env bash
# Checks that the manual pages and the README list the same options, exit
# codes and file locations, so that neither drifts from the other:
#   check_man_pages.sh README.md packaging/man
# For each program the options (switches beginning with "/" or "-") of the
# man page's OPTIONS and of the usage lines and tables of the README's
# section on the program, the exit codes of its EXIT STATUS and of that
# section's table (or its "exit N"); for both together the files
# of the man pages' FILES and those of the README's "Where the files live"
# (the man pages' @DATA_FOLDER@ being the README's <prefix>/share/tarvose).
set -euo pipefail
readme=$1
man=$2
failed=0

# The lines of README section "## $1" (up to the next "## ").
readme_section() {
  awk -v title="## $1" '$0 == title { on = 1; next } /^## / { on = 0 } on' "$readme"
}
# The lines of man page section ".SH $2" of page $1.
man_section() {
  awk -v title=".SH $2" '$0 == title || $0 == title "\"" { on = 1; next } /^\.SH / { on = 0 } on' \
    "$man/$1"
}
# The words of roff text, its escapes and font macros taken out.
roff_words() {
  sed -e 's/^\.[A-Z][A-Z]* //' -e 's/\\-/-/g' -e 's/\\c//g' -e 's/\\f[BIRP]//g' -e 's/"//g' |
    tr ' ,()' '\n\n\n\n'
}
# The tag lines of a section's .TP paragraphs.
tags() { awk 'tag { print; tag = 0 } /^\.TP/ { tag = 1 }'; }
# The words of the code-block lines that run the program $1 ("tarvose2 ..."
# or "build/bin/tarvose2 ...", with the indented lines that continue them),
# and the first word of each span in backquotes on a table row: the usage
# lines and the tables of switches and exit codes, not the prose (which
# also names switches that are wrong).
readme_option_words() {
  awk -v program="$1" '
    /^```/ { code = !code; usage = 0; next }
    code { sub(/#.*/, ""); n = split($0, w, " ");
           if (w[1] == program || w[1] ~ ("/" program "$")) { usage = 1; first = 2 }
           else if ($0 ~ /^[ \t]/ && usage) first = 1
           else { usage = 0; next }
           for (i = first; i <= n; i++) print w[i];
           next }
    /^\|/ { while (match($0, /`[^`]*`/)) { span = substr($0, RSTART + 1, RLENGTH - 2);
             split(span, w, " "); print w[1]; $0 = substr($0, RSTART + RLENGTH) } }'
}
# Every span in backquotes that is one word.
readme_spans() {
  awk '{ while (match($0, /`[^`]*`/)) { span = substr($0, RSTART + 1, RLENGTH - 2);
           if (span !~ / /) print span; $0 = substr($0, RSTART + RLENGTH) } }'
}
options() { tr -d '[]<>|' | sed -e 's/^\(\/[A-Za-z]*:\).*/\1/' -e 's/^\(--[a-z-]*\)=.*/\1/' |
            grep -E '^(/[A-Za-z]+:?|--?[a-z][a-z-]*)$' | sort -u || true; }
paths() { grep -E '^(\$XDG_[A-Z_]+/tarvose/[^/]+|<prefix>/share/tarvose/[^/]+|~/[^ ]+)$' |
          sort -u || true; }

compare() {
  local what=$1 from_man=$2 from_readme=$3
  if [ "$from_man" != "$from_readme" ]; then
    echo "$what differ:"
    { diff <(echo "$from_man") <(echo "$from_readme") || true; } |
      sed -n 's/^</  only in the man page:/p; s/^>/  only in the README:/p'
    failed=1
  fi
}

for program in tarvose_mini tarvose2; do
  [ -f "$man/$program.1" ] || { echo "no man page $man/$program.1"; failed=1; continue; }
  section=$(readme_section "$program")
  [ -n "$section" ] || { echo "no README section \"## $program\""; failed=1; continue; }
  compare "options of $program" \
    "$(man_section "$program.1" OPTIONS | tags | roff_words | options)" \
    "$(readme_option_words "$program" <<<"$section" | options)"
  compare "exit codes of $program" \
    "$(man_section "$program.1" "EXIT STATUS" | tags | roff_words | grep -E '^[0-9]+$' | sort -u)" \
    "$({ sed -n 's/^| \([0-9][0-9]*\) |.*/\1/p' <<<"$section"
         grep -oE 'exit [0-9]+' <<<"$section" | cut -d' ' -f2; } | sort -u)"
done
compare "file locations" \
  "$(for page in "$man"/*.1; do man_section "$(basename "$page")" FILES; done | roff_words |
     sed 's|^@DATA_FOLDER@/|<prefix>/share/tarvose/|' | paths)" \
  "$(readme_section "Where the files live" | readme_spans | paths)"
if [ "$failed" -ne 0 ]; then exit 1; fi
echo "The man pages and the README list the same options, exit codes and files."
