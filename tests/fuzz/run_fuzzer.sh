#!/usr/bin/env bash
# Runs a fuzz target over read-only corpus folders (missing ones are left
# out); what it finds new goes to a scratch folder dropped at the end, a crash
# to the artifact folder.
# Usage: run_fuzzer.sh FUZZER ARTIFACT_DIR [libFuzzer options] -- CORPUS_DIR...
set -euo pipefail
fuzzer="$1" artifacts="$2"
shift 2
options=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
[ $# -gt 0 ] && shift
corpora=()
for d in "$@"; do [ -d "$d" ] && corpora+=("$d"); done
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$artifacts"
"$fuzzer" -artifact_prefix="$artifacts/" -print_final_stats=1 "${options[@]}" "$scratch" "${corpora[@]}"
