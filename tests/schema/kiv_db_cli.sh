#!/usr/bin/env bash
# kiv-db on the command line: creates with the demo office, refuses to overwrite, upgrades.
set -euo pipefail
tool="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$tool" create "$dir/novo.fdb" --demo > "$dir/out.txt" 2> "$dir/err.txt"
grep -q "Banco criado" "$dir/out.txt"
size=$(stat -c %s "$dir/novo.fdb")
if "$tool" create "$dir/novo.fdb" 2> "$dir/err2.txt"; then echo "sobrescreveu um arquivo existente"; exit 1; fi
grep -q "já existe" "$dir/err2.txt"
[ "$(stat -c %s "$dir/novo.fdb")" = "$size" ]
"$tool" upgrade "$dir/novo.fdb" | grep -q "0 script(s) aplicados"
v=$("$tool" version "$dir/novo.fdb")
[ "$v" -gt 0 ]
if "$tool" upgrade "$dir/naoexiste.fdb" 2> "$dir/err3.txt"; then echo "criou um banco em upgrade"; exit 1; fi
[ ! -e "$dir/naoexiste.fdb" ]
grep -q "não existe" "$dir/err3.txt"
# a damaged file is refused, never read as a database: a copy cut in half (an interrupted
# copy, a full disk) and a file that is no database at all
cp "$dir/novo.fdb" "$dir/cortado.fdb"
truncate -s $((size / 2)) "$dir/cortado.fdb"
for cmd in version upgrade; do
  if "$tool" "$cmd" "$dir/cortado.fdb" > /dev/null 2> "$dir/err4.txt"; then echo "$cmd aceitou um banco cortado"; exit 1; fi
  grep -q "danificado" "$dir/err4.txt"
done
head -c 65536 /dev/urandom > "$dir/lixo.fdb"
if "$tool" version "$dir/lixo.fdb" 2> "$dir/err5.txt"; then echo "version aceitou um arquivo que não é banco"; exit 1; fi
grep -q "não é um banco de dados" "$dir/err5.txt"
echo "kiv-db ok (versão $v)"
