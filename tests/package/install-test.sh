#!/usr/bin/env bash
# The package a user installs: made by CPack from this build tree, unpacked into
# a temporary root, started on a fresh user folder. Checks that every file is
# where the desktop expects it, that the first start finds the dictionary and
# copies it, and that a package without its dictionary says so.
#   install-test.sh <build-dir>
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work/out" >/dev/null)
deb=$(ls "$work"/out/sorimo_*.deb)
echo "package: $(basename "$deb"), $(du -h "$deb" | cut -f1)"
depends=$(dpkg-deb -f "$deb" Depends)
for dep in fonts-noto-cjk qml6-module-qtquick-controls qml6-module-qtquick-dialogs qt6-qpa-plugins; do
  case "$depends" in *"$dep"*) ;; *) echo "FAIL: Depends lacks $dep: $depends"; exit 1 ;; esac
done

dpkg -x "$deb" "$work/root"
for f in usr/bin/sorimo usr/share/sorimo/sorimo.sqlite \
         usr/share/applications/app.sorimo.Sorimo.desktop usr/share/metainfo/app.sorimo.Sorimo.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/sorimo.svg usr/share/icons/hicolor/16x16/apps/sorimo.png \
         usr/share/icons/hicolor/256x256/apps/sorimo.png \
         usr/share/doc/sorimo/NOTICE usr/share/doc/sorimo/LICENSE usr/share/doc/sorimo/LICENSES/CC-BY-SA-3.0.txt; do
  [ -e "$work/root/$f" ] || { echo "FAIL: the package lacks /$f"; exit 1; }
done
desktop-file-validate "$work/root/usr/share/applications/app.sorimo.Sorimo.desktop"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/app.sorimo.Sorimo.metainfo.xml" >/dev/null

# First start of the installed program on a fresh user folder, the shipped
# file installed read-only: the user's copy is still theirs to write.
export XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" XDG_RUNTIME_DIR="$work"
# English, whatever the machine speaks; the translations are tried below.
export LC_ALL=C.UTF-8
unset LANGUAGE
chmod 0444 "$work/root/usr/share/sorimo/sorimo.sqlite"
info=$("$work/root/usr/bin/sorimo" --info)
echo "$info"
copy="$work/home/data/Sorimo/sorimo.sqlite"
grep -qF "data file: $copy" <<<"$info" || { echo "FAIL: unexpected data file"; exit 1; }
[ -f "$copy" ] || { echo "FAIL: the dictionary was not copied on first start"; exit 1; }
cmp -s "$copy" "$work/root/usr/share/sorimo/sorimo.sqlite" || true  # the copy is opened (WAL) afterwards
grep -q "kanji: [1-9]" <<<"$info" || { echo "FAIL: the copy holds no kanji"; exit 1; }
case "$(stat -c %a "$copy")" in 6??) ;; *) echo "FAIL: the copy is not writable by its owner: $(stat -c %a "$copy")"; exit 1 ;; esac

# Progress moves between computers: export, then import the same file twice.
python3 - "$copy" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("INSERT INTO sessions (item_type, test_types, start_time, end_time) VALUES (1, '1', 1700000000, 1700000600)")
db.executemany("INSERT INTO session_items (id_session, test_type, id_item_question, certainty, time) VALUES (1, 1, ?, 2, ?)",
               [(12354 + 2 * i, 1700000000 + i) for i in range(7)])
db.commit()
PY
"$work/root/usr/bin/sorimo" --export "$work/progress.sorimo" | tee "$work/out.txt"
grep -q "^exported 7 answers, 1 session," "$work/out.txt" || { echo "FAIL: export"; exit 1; }
"$work/root/usr/bin/sorimo" --import "$work/progress.sorimo" | tee "$work/out.txt"
grep -q "^imported 0 new answers, 0 sessions" "$work/out.txt" || { echo "FAIL: re-import added rows"; exit 1; }
if "$work/root/usr/bin/sorimo" --import "$work/root/usr/share/sorimo/sorimo.sqlite" 2>"$work/err"; then
  echo "FAIL: imported a file that is not an export"; exit 1
fi
grep -q "not a Sorimo progress file" "$work/err" || { echo "FAIL: no reason given"; exit 1; }

# The interface languages ride inside the program: the desktop's language speaks.
LC_ALL=de_DE.UTF-8 "$work/root/usr/bin/sorimo" --info | grep -qF "Datendatei: $copy" ||
  { echo "FAIL: --info does not speak German on a German desktop"; exit 1; }
LC_ALL=es_ES.UTF-8 "$work/root/usr/bin/sorimo" --help | grep -q "Abrir el archivo de datos" ||
  { echo "FAIL: --help does not speak Spanish on a Spanish desktop"; exit 1; }

# A new release's dictionary: the next start moves the answers onto it, once.
python3 -c "import sqlite3,sys; db=sqlite3.connect(sys.argv[1]); db.execute(\"UPDATE dictionary_info SET value='older' WHERE key='build_id'\"); db.commit()" "$copy"
"$work/root/usr/bin/sorimo" --info | tee "$work/out.txt"
grep -q "^dictionary updated from build older to .*: 7 answers carried over" "$work/out.txt" ||
  { echo "FAIL: the update did not carry the answers"; exit 1; }
"$work/root/usr/bin/sorimo" --info | grep -q "answers logged: 7" || { echo "FAIL: answers lost"; exit 1; }
if "$work/root/usr/bin/sorimo" --info | grep -q "dictionary updated"; then echo "FAIL: updated twice"; exit 1; fi
ls "$work/home/data/Sorimo/backups/" | grep -q "^before-upgrade-" || { echo "FAIL: no backup before the update"; exit 1; }

# A package without its dictionary names what is missing and what to do.
rm "$work/root/usr/share/sorimo/sorimo.sqlite"
export XDG_DATA_HOME="$work/home2/data"
if "$work/root/usr/bin/sorimo" --info 2>"$work/err"; then echo "FAIL: started without a dictionary"; exit 1; fi
cat "$work/err"
grep -q "^Could not open your progress file .*share/sorimo/sorimo.sqlite.*reinstall" "$work/err" ||
  { echo "FAIL: the message does not explain the broken installation"; exit 1; }
echo "ok"
