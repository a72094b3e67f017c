#!/bin/sh
# Builds a scratch database from the migrations (one transaction per file,
# as the migration runner does) and, with --demo, the demo office.
# Usage: schema/check.sh [--demo] [DATABASE]   (default /tmp/kiv-schema-check.fdb)
set -e
here=$(cd "$(dirname "$0")" && pwd)
demo=0
if [ "$1" = "--demo" ]; then demo=1; shift; fi
db=${1:-/tmp/kiv-schema-check.fdb}
: "${FIREBIRD:=/tmp/kiv-fb-embedded}"
export FIREBIRD
mkdir -p "$FIREBIRD"
rm -f "$db"
echo "CREATE DATABASE '$db' USER 'SYSDBA' PAGE_SIZE 16384 DEFAULT CHARACTER SET UTF8;" | isql-fb -q
apply() {
  printf 'SET AUTODDL OFF;\nSET BAIL ON;\nINPUT %s;\nCOMMIT;\n' "$1" > "$db.run.sql"
  if ! isql-fb -q -ch UTF8 -user SYSDBA "$db" -i "$db.run.sql" > "$db.log" 2>&1 || grep -q "Statement failed\|SQLSTATE\|error" "$db.log"; then
    echo "FAILED: $1"; cat "$db.log"; rm -f "$db.run.sql"; exit 1
  fi
  echo "ok   $1"
}
for f in "$here"/migrations/*.sql; do apply "$f"; done
if [ $demo = 1 ]; then
  for f in "$here"/demo/*.sql; do apply "$f"; done
fi
rm -f "$db.run.sql" "$db.log"
echo "database: $db"
