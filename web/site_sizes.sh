#!/bin/sh
# Makes the precompressed copies of the site's files (NAME.gz, NAME.br, for web/serve.py)
# and prints what each file costs to transfer, plain and compressed.
# usage: site_sizes.sh SITE
set -eu
cd "$1"
total=0 total_gz=0 total_br=0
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
  total=$((total + bytes)) total_gz=$((total_gz + gz)) total_br=$((total_br + br))
done
printf '%-22s %10d %10d %10d\n' "the whole site" "$total" "$total_gz" "$total_br"
