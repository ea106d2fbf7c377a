#!/usr/bin/env bash
# Every mutable class-wide static of the game and its scenes registers its reset: each
# `static inline` data member declared in a header of src/game or src/scenes (constants,
# functions and reference aliases aside) is named, as SOMETHING::member, by a TF_CLASS_STATIC
# or ClassStatics::add_entry line of the same header (the registration goes after the class), or,
# for a class template's statics, of a header that includes it (one line per class made of it).
# Usage: check_statics.sh TOP. Prints each unregistered one and exits 1; "statics ok" otherwise.
set -uo pipefail
top="${1:?usage: check_statics.sh TOP}"
bad=""
while IFS= read -r header; do
  rel="${header#"$top"/src/}"
  users=$(grep -rlF "#include \"$rel\"" "$top/src/game" "$top/src/scenes" --include='*.h')
  # shellcheck disable=SC2086
  registered=$(grep -ohE 'TF_CLASS_STATIC\([A-Za-z]+, *[A-Za-z_0-9:]+|"[A-Za-z_0-9]+::[A-Za-z_0-9]+"' "$header" $users |
    sed -E 's/^TF_CLASS_STATIC\([A-Za-z]+, *//; s/"//g' | sed -E 's/.*:://')
  while IFS=: read -r line member; do
    [[ -z "$member" ]] && continue
    grep -qx "$member" <<<"$registered" || bad+="$header:$line: $member"$'\n'
  done < <(awk '/^[[:space:]]*static inline / && $0 !~ /constexpr|static inline const |\(|&[[:space:]]*[A-Za-z_0-9]+[[:space:]]*=/ {
      d = $0; sub(/[[:space:]]*(=|\{|;).*/, "", d); n = split(d, w, /[[:space:]&*]+/); print FNR ":" w[n] }' "$header")
done < <(grep -rlE '^[[:space:]]*static inline ' "$top/src/game" "$top/src/scenes" --include='*.h')
if [[ -n "$bad" ]]; then
  echo "class-wide statics without a registered reset (add a TF_CLASS_STATIC line after the class):"
  printf '%s' "$bad"
  exit 1
fi
echo "statics ok"
