#!/usr/bin/env bash
# The rules of the core's centre that a grep can hold: the document's members are defined in
# document/ alone, and the parsers know nothing of the document. Exit 1 naming what breaks one.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
status=0
outside=$(grep -rln 'CPelmDoc::' --include='*.cpp' src | grep -v '^src/core/document/' || true)
if [ -n "$outside" ]; then
  echo "CPelmDoc members defined outside src/core/document/:"; echo "$outside"; status=1
fi
parse=$(grep -rln '#include "document/' src/core/parse || true)
if [ -n "$parse" ]; then
  echo "parse/ files that include a document/ header:"; echo "$parse"; status=1
fi
[ "$status" -eq 0 ] && echo "layering: document members in document/, parse/ free of the document"
exit "$status"
