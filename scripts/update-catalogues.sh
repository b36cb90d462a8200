#!/usr/bin/env bash
# Collects the program's translatable texts into resources/locale/default.pot and merges them
# into every language's default.po (new texts arrive untranslated, removed ones are kept as
# obsolete entries). Texts are found as the arguments of _() and N_(); language names live in
# the separate domain "languages" and are not touched here.
set -euo pipefail
cd "$(dirname "$0")/.."

pot=resources/locale/default.pot
git ls-files 'source/*.cpp' 'source/*.h' 'platform/*.cpp' 'platform/*.h' | grep -v '^platform/i18n/languagecodes\.cpp$' | sort > "${TMPDIR:-/tmp}/ordanix-po-files.txt"
xgettext --from-code=UTF-8 --language=C++ --keyword=_ --keyword=N_ --no-wrap --sort-by-file \
  --package-name=Ordanix --msgid-bugs-address=none \
  -o "$pot" -f "${TMPDIR:-/tmp}/ordanix-po-files.txt"
rm -f "${TMPDIR:-/tmp}/ordanix-po-files.txt"

for po in resources/locale/*/LC_MESSAGES/default.po; do
  msgmerge --quiet --update --backup=none --no-wrap --no-fuzzy-matching "$po" "$pot"
done
echo "Updated $pot and $(ls resources/locale/*/LC_MESSAGES/default.po | wc -l) catalogues."
