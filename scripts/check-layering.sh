#!/usr/bin/env bash
# The rules of the core's centre that a grep can hold: the document keeps its state private and
# its lock to itself, its members are defined in document/ alone, and the parsers know nothing
# of it. Exit 1 naming what breaks one.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
status=0
fail() {
  echo "$1"; echo "$2"; status=1
}
outside=$(grep -rln 'CPelmDoc::' --include='*.cpp' src | grep -v '^src/core/document/' || true)
[ -z "$outside" ] || fail "CPelmDoc members defined outside src/core/document/:" "$outside"
parse=$(grep -rln '#include "document/' src/core/parse || true)
[ -z "$parse" ] || fail "parse/ files that include a document/ header:" "$parse"
# A data member is a declaration ending in "m_name;" or "m_name = ...;" or "m_name{...};".
public_data=$(awk '
  /^class CPelmDoc / { inside = 1; section = "private" }
  inside && /^  public:/ { section = "public" }
  inside && /^  (private|protected):/ { section = "other" }
  inside && /^};/ { inside = 0 }
  inside && section == "public" && !/return / && /^    [^(]*[ *&]m_[A-Za-z0-9_]*( *=[^(]*| *\{[^}]*\})?;/ { print FILENAME ":" FNR ": " $0 }
' src/core/document/PelmDoc.h)
[ -z "$public_data" ] || fail "public data members of CPelmDoc:" "$public_data"
grep -q '^class CPelmDoc : private DocumentState' src/core/document/PelmDoc.h ||
  fail "CPelmDoc no longer keeps DocumentState private:" "src/core/document/PelmDoc.h"
recursive=$(grep -rn 'recursive_mutex' src || true)
[ -z "$recursive" ] || fail "recursive locks in src/:" "$recursive"
locks=$(grep -rn 'Lock()' --include='*.cpp' --include='*.h' src | grep -v '^src/core/document/' || true)
[ -z "$locks" ] || fail "the document's Lock() called outside src/core/document/:" "$locks"
[ "$status" -eq 0 ] && echo "layering: the document's state private, its lock plain and its own," \
  "its members in document/, parse/ free of it"
exit "$status"
