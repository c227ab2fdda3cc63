#!/usr/bin/env bash
# Fuzzes with libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer
# (clang from Debian): the SVG path parser and the stroke matcher, the
# settings document and classifier ids, and any bytes offered as a progress
# file; then imports thousands of damaged and hostile progress files made
# from a real export, through the sanitized test tree.
#   scripts/fuzz.sh [runs] [import files]
#     runs          libFuzzer executions per target (default 10,000,000 for
#                   the stroke parser; a tenth of it for the texts, a
#                   hundredth for the import, which writes files)
#     import files  structured hostile files (default 10,000)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10000000}
files=${2:-10000}
if ! command -v clang++ >/dev/null 2>&1 || ! dpkg-query -W libclang-rt-14-dev >/dev/null 2>&1; then
  apt-get -o DPkg::Lock::Timeout=120 install -y -qq --no-install-recommends clang libclang-rt-14-dev
fi
out=build-fuzz
mkdir -p "$out/corpus" "$out/texts-corpus" "$out/import-corpus"
flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I.)
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

echo "== SVG paths and the stroke matcher"
clang++ "${flags[@]}" tests/fuzz/SvgPathFuzz.cpp strokecheck/SvgPath.cpp strokecheck/StrokeCompare.cpp -o "$out/svg_path_fuzz"
# Seed with real-looking paths.
printf 'M35,16.5c0.25,1.75,0.25,4.25-0.88,6.8C28.91,35.01,22.37,46.02,10.5,60.29M10,50L100,50' > "$out/corpus/seed1"
printf 'M0 0 q5 0 10 10 T20 0 s1 2 3 4 a5 5 0 0 1 10 0 h5 v5 Z' > "$out/corpus/seed2"
"$out/svg_path_fuzz" -runs="$runs" -max_len=2048 -timeout=10 -print_final_stats=1 "$out/corpus"

echo "== The settings document and classifier ids"
# shellcheck disable=SC2046
clang++ "${flags[@]}" -fPIC $(pkg-config --cflags Qt6Core) tests/fuzz/TextsFuzz.cpp settings/AppSettings.cpp settings/Languages.cpp \
  engine/Classifier.cpp dictionary/ItemTypes.cpp strokecheck/StrokeCompare.cpp strokecheck/SvgPath.cpp \
  $(pkg-config --libs Qt6Core) -o "$out/texts_fuzz"
printf '{"locale":"en","hideAnswers":true,"singleButtonMode":false,"kanaWords":true,"fontType":"mincho","classification":"jlpt","strokeChecking":"standard"}' \
  > "$out/texts-corpus/settings"
printf 'freq:1-5000:rtk6' > "$out/texts-corpus/freq"
printf 'jlpt:5' > "$out/texts-corpus/jlpt"
printf 'rtk:200-400' > "$out/texts-corpus/rtk"
"$out/texts_fuzz" -runs="$((runs / 10))" -max_len=4096 -timeout=10 -print_final_stats=1 "$out/texts-corpus"

echo "== Any bytes as a progress file"
clang++ "${flags[@]}" -DSORIMO_SCHEMA_PATH="\"data/schema.sql\"" tests/fuzz/ImportFuzz.cpp engine/ProgressExchange.cpp \
  engine/Backups.cpp engine/LearningTables.cpp engine/Clock.cpp dictionary/ItemTypes.cpp storage/SQLiteDatabase.cpp \
  storage/SqlError.cpp storage/Files.cpp storage/FileLock.cpp storage/Utf8.cpp -lsqlite3 -o "$out/import_fuzz"
# A small export, as the app writes one, to start from.
rm -f "$out/import-corpus/seed.sorimo"
python3 - "$out/import-corpus/seed.sorimo" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.executescript("""
CREATE TABLE item_scores (id INT, type INT, short_score REAL, long_score REAL, last_correct REAL);
CREATE TABLE sessions (id INT, item_type INT, test_types TEXT, start_time INT, end_time INT, item_count INT,
  correct_count INT, unique_item_count INT, unique_correct_count INT);
CREATE TABLE session_items (id INT, id_session INT, test_type INT, id_item_question INT, id_item_wrong INT,
  certainty INT, time INT);
CREATE TABLE stats_snapshots (item_type INT, knowledge_type INT, time INT, good_count INT, meh_count INT,
  bad_count INT, long_score_partition TEXT, long_score_sum REAL);
CREATE TABLE kanjis_selection (id_selection INT, name TEXT);
CREATE TABLE word_selection (id_selection INT, name TEXT);
CREATE TABLE kanjis_item_selection (id_selection INT, id_kanji INT);
CREATE TABLE word_item_selection (id_selection INT, id_word INT);
CREATE TABLE enabled_items (item_table TEXT NOT NULL, id INTEGER NOT NULL);
CREATE TABLE export_info (key TEXT PRIMARY KEY, value TEXT);
INSERT INTO export_info VALUES ('format', 'sorimo-progress-1'), ('build_id', 'x'), ('exported_at', '1700000000');
INSERT INTO sessions VALUES (1, 1, '1,2', 1700000000, 1700000600, 3, 2, 2, 1);
INSERT INTO session_items VALUES (1, 1, 1, 12354, NULL, 2, 1700000001), (2, 1, 1, 12356, 12354, 0, 1700000002),
  (3, 1, 2, 12358, NULL, 1, 1700000003);
INSERT INTO item_scores VALUES (12354, 1, 0.34, 0.0, 1700000001.5), (12356, 1, 0.0, 0.0, 0);
INSERT INTO stats_snapshots VALUES (1, 1, 1699920000, 0, 1, 1, '0,0,0,0,0', 0.0);
INSERT INTO kanjis_selection VALUES (1, 'mine');
INSERT INTO kanjis_item_selection VALUES (1, 19968);
INSERT INTO enabled_items VALUES ('kanas', 12354), ('kanjis', 19968);
""")
db.commit()
PY
"$out/import_fuzz" -runs="$((runs / 100))" -max_len=65536 -timeout=30 -print_final_stats=1 "$out/import-corpus"

echo "== $files damaged and hostile progress files from a real export"
if [ ! -d build-test ]; then
  cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSORIMO_SANITIZE=ON >/dev/null
fi
cmake --build build-test --target import_fuzz_tests
SORIMO_IMPORT_FILES="$files" ASAN_OPTIONS=detect_leaks=1 build-test/bin/import_fuzz_tests
