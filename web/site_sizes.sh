#!/bin/sh
# Makes the precompressed copies of the site's files (NAME.gz, NAME.br, for web/serve.py)
# and prints what each file costs to transfer, plain and compressed; with TABLE, writes
# the same as a Markdown table there (rewritten only when a figure changed).
# usage: site_sizes.sh SITE [TABLE]
set -eu
table=${2:-}
cd "$1"
total=0 total_gz=0 total_br=0
rows=$(mktemp)
trap 'rm -f "$rows" "$rows.md"' EXIT
printf '%-22s %10s %10s %10s\n' "site file" bytes gzip brotli
for f in *; do
  case "$f" in *.gz | *.br) continue ;; esac
  [ -f "$f" ] || continue
  gzip -9 -n -k -f "$f"
  brotli -q 11 -k -f "$f"
  bytes=$(stat -c %s "$f") gz=$(stat -c %s "$f.gz") br=$(stat -c %s "$f.br")
  # A copy that saves nothing is not served.
  [ "$gz" -lt "$bytes" ] || { rm -f "$f.gz"; gz=$bytes; }
  [ "$br" -lt "$bytes" ] || { rm -f "$f.br"; br=$bytes; }
  printf '%-22s %10d %10d %10d\n' "$f" "$bytes" "$gz" "$br"
  printf '| \140%s\140 | %d | %d | %d |\n' "$f" "$bytes" "$gz" "$br" >>"$rows"
  total=$((total + bytes)) total_gz=$((total_gz + gz)) total_br=$((total_br + br))
done
printf '%-22s %10d %10d %10d\n' "the whole site" "$total" "$total_gz" "$total_br"
[ -n "$table" ] || exit 0
{
  cat <<'HEAD'
# What the browser version costs to transfer

Written by `make web` (`web/site_sizes.sh`) from the site it built: each file of
`build-web/site/` in bytes, and as served compressed by `web/serve.py` (gzip -9,
brotli -q 11; a compressed copy that saves nothing is not served, so its plain size
counts).

| site file | bytes | gzip | brotli |
|---|---:|---:|---:|
HEAD
  cat "$rows"
  printf '| the whole site | %d | %d | %d |\n' "$total" "$total_gz" "$total_br"
} >"$rows.md"
cmp -s "$rows.md" "$table" || cp "$rows.md" "$table"
