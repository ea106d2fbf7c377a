#!/usr/bin/env bash
# The terminal of a bot battle: a few lines (warnings, the bot's progress, the result, the line
# naming the log file) while the log file holds every info line; --log-level info shows them.
set -u
bin="$1" tmp="$2"
rm -rf "$tmp"; mkdir -p "$tmp"
fail() { echo "FAILED: $*"; exit 1; }
run() { "$bin" --headless --autoplay --level 1 --seed 1 --data-dir "$tmp/$1" "${@:2}" >"$tmp/$1.out" 2>"$tmp/$1.err"; }
run quiet || fail "the battle ended with $?"
lines=$(cat "$tmp/quiet.out" "$tmp/quiet.err" | wc -l)
((lines <= 15)) || fail "$lines lines on the terminal: $(cat "$tmp/quiet.err")"
grep -q '^result: ' "$tmp/quiet.out" || fail "no result line"
grep -qF "tankfront: log file $tmp/quiet/tankfront.log" "$tmp/quiet.err" || fail "no line names the log file"
grep -q '^\[info\] autoplay: playing' "$tmp/quiet.err" || fail "the bot's progress is not shown"
grep -q '^\[info\] \(ads:\|preference store:\|tankfront \)' "$tmp/quiet.err" && fail "info lines on the terminal"
log="$tmp/quiet/tankfront.log"
for line in "ads: simulated networks" "preference store: " "autoplay: playing"; do
  grep -qF "[info] $line" "$log" || fail "the log file lacks '$line'"
done
run loud --log-level info || fail "the battle with --log-level info ended with $?"
grep -qF "[info] ads: simulated networks" "$tmp/loud.err" || fail "--log-level info does not show the info lines"
(($(wc -l <"$tmp/loud.err") > lines)) || fail "--log-level info shows no more than the quiet run"
echo "ok: $lines lines on the terminal, $(grep -c '\[info\]' "$log") info lines in the log file"
