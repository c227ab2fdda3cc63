# Sourced by the scripts that run programs on the real dictionary (bench.sh,
# sim.sh). Sets SORIMO_DICTIONARY to one this checkout already built (the
# builder and its sources are the same in every tree) unless it is set; when
# there is none, points it at build-bench's own and sets need_dictionary=1 so
# that the caller builds the `dictionary` target too.
need_dictionary=0
if [ -z "${SORIMO_DICTIONARY:-}" ]; then
  for f in build-bench/share/sorimo/sorimo.sqlite build-test/share/sorimo/sorimo.sqlite build/share/sorimo/sorimo.sqlite; do
    if [ -s "$f" ]; then export SORIMO_DICTIONARY="$PWD/$f"; break; fi
  done
fi
if [ -z "${SORIMO_DICTIONARY:-}" ]; then
  need_dictionary=1
  export SORIMO_DICTIONARY="$PWD/build-bench/share/sorimo/sorimo.sqlite"
fi
