#!/bin/sh
# Runs diction-search once for every line of the sum list and compares a
# SHA-256 of what it printed with the one recorded there, so that a change
# meant to keep the program's behaviour can prove that it did.
#
# usage: search-output-sums.sh DICTION_SEARCH LIST            compare
#        search-output-sums.sh --record DICTION_SEARCH LIST   write the sums anew
#
# A list line is the arguments, a tab and the sum; lines starting with # and
# empty lines are kept as they are. The arguments are split at spaces (no
# quoting). The sum covers the standard output, then the standard error,
# then the exit status, so a changed message or exit code counts as well.
set -u
record=0
if [ "${1:-}" = "--record" ]; then
    record=1
    shift
fi
if [ $# -ne 2 ]; then
    echo "usage: $0 [--record] DICTION_SEARCH LIST" >&2
    exit 2
fi
program=$1
list=$2
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT

tab=$(printf '\t')
failed=0
checked=0
while IFS= read -r line || [ -n "$line" ]; do
    case $line in
    '' | '#'*)
        [ $record -eq 1 ] && printf '%s\n' "$line" >>"$scratch/list"
        continue
        ;;
    esac
    args=${line%%"$tab"*}
    expected=${line#*"$tab"}
    # shellcheck disable=SC2086 # the arguments are split at spaces on purpose
    "$program" $args >"$scratch/out" 2>"$scratch/err"
    status=$?
    sum=$( (cat "$scratch/out"; printf '\n--- stderr\n'; cat "$scratch/err"; printf '\n--- exit %d\n' "$status") |
        sha256sum | cut -d' ' -f1)
    checked=$((checked + 1))
    if [ $record -eq 1 ]; then
        printf '%s\t%s\n' "$args" "$sum" >>"$scratch/list"
    elif [ "$sum" != "$expected" ]; then
        echo "changed: diction-search $args (exit $status, $(wc -c <"$scratch/out") bytes out)" >&2
        head -c 300 "$scratch/err" >&2
        failed=$((failed + 1))
    fi
done <"$list"

if [ $record -eq 1 ]; then
    cp "$scratch/list" "$list" && echo "recorded $checked sums in $list"
    exit
fi
if [ $checked -eq 0 ]; then
    echo "no cases in $list" >&2
    exit 1
fi
if [ $failed -ne 0 ]; then
    echo "$failed of $checked outputs differ from the recorded sums" >&2
    exit 1
fi
echo "all $checked outputs match the recorded sums"
