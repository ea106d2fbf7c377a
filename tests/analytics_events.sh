#!/usr/bin/env bash
# A run from the menu through the garage into a won battle leaves analytics.jsonl with one valid
# JSON object a line, holding the events of that run in the order they happened.
set -euo pipefail
bin="$1" script="$2" data="$3"
rm -rf "$data"; mkdir -p "$data"
"$bin" --headless --seed 1 --data-dir "$data" --ads sim --exec "$script" >/dev/null 2>&1
python3 - "$data/analytics.jsonl" <<'PY'
import json, sys
want = ["settings_opened", "garage_opened", "tank_2_bought", "intro_skipped", "level_1_started", "level_1_won"]
got = []
with open(sys.argv[1], encoding="utf-8") as f:
    for n, line in enumerate(f, 1):
        event = json.loads(line)  # each line alone is one JSON object
        assert isinstance(event, dict) and set(event) == {"event", "time"}, f"line {n}: {line!r}"
        got.append(event["event"])
if got != want:
    sys.exit(f"events {got}, expected {want}")
PY
