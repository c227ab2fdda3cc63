#!/usr/bin/env bash
# Installs the Debian packages Sorimo needs to build, test and run, and the
# pinned dictionary sources. Installs only what is missing; safe to re-run.
set -euo pipefail

packages=(
  # build and test
  cmake ninja-build g++ pkg-config libsqlite3-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # Qt 6 (Debian's 6.4) and the QML modules the screens import
  qt6-base-dev qt6-declarative-dev qt6-multimedia-dev
  # translations: lupdate and lrelease, their CMake functions, and Qt's own
  # texts (file dialogs, --help) in French, Spanish and German
  qt6-l10n-tools qt6-tools-dev qt6-translations-l10n
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-layouts qml6-module-qtquick-shapes qml6-module-qtquick-window
  qml6-module-qttest
  # the platform file dialog (its Qt Quick form where the desktop has no native one)
  qml6-module-qtquick-dialogs qml6-module-qt-labs-folderlistmodel qml6-module-qtcore
  # fonts: Noto Serif CJK JP (Mincho) and Noto Sans CJK JP (Gothic)
  fonts-noto-cjk
  # headless runs and screenshots
  xvfb xauth libgl1-mesa-dri
  # the long-history benchmark taps through the app
  xdotool
  # packaging and the desktop files' validators
  dpkg-dev desktop-file-utils appstream
  # the benchmark summary
  python3
  # npm, to fetch the stroke data and JLPT lists
  nodejs npm
  # speech: the engine and its dictionary, which also gives words' pitch accents
  open-jtalk open-jtalk-mecab-naist-jdic
  # dictionary sources, pinned
  kanjidic-xml=2022.08.23
  edict=2021.02.03-1
  dict-freedict-jpn-eng=2022.04.21-1
  dict-freedict-jpn-deu=2022.04.21-1
  dict-freedict-jpn-fra=2022.04.21-1
)

missing=()
for spec in "${packages[@]}"; do
  name=${spec%%=*}
  want=${spec#*=}
  [ "$want" = "$spec" ] && want=""
  have=$(dpkg-query -W -f='${Status} ${Version}' "$name" 2>/dev/null || true)
  case "$have" in
    "install ok installed "*)
      if [ -z "$want" ] || [ "${have##* }" = "$want" ]; then continue; fi ;;
  esac
  # npm may come from elsewhere (nodesource, nvm); any working npm will do.
  if [ "$name" = npm ] || [ "$name" = nodejs ]; then
    command -v npm >/dev/null 2>&1 && continue
  fi
  missing+=("$spec")
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    SUDO=sudo
  else
    SUDO=
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get -o DPkg::Lock::Timeout=120 update -qq
  if ! $SUDO apt-get -o DPkg::Lock::Timeout=120 install -y -qq --no-install-recommends "${missing[@]}"; then
    # A pinned source version that the archive no longer carries: take the
    # archive's own version rather than fail, and say so.
    unpinned=("${missing[@]%%=*}")
    echo "install-deps: a pinned version is not available; installing the archive's versions of: ${unpinned[*]}" >&2
    $SUDO apt-get -o DPkg::Lock::Timeout=120 install -y -qq --no-install-recommends "${unpinned[@]}"
  fi
fi

# The Japanese voice is in Debian's contrib area, which a stock machine does
# not list: a sources file of our own enables contrib for it. Without the
# voice (SORIMO_NO_CONTRIB=1) Sorimo works, silently.
voice=hts-voice-nitech-jp-atr503-m001
if [ "${SORIMO_NO_CONTRIB:-0}" != 1 ] &&
   ! dpkg-query -W -f='${Status}' "$voice" 2>/dev/null | grep -q "install ok installed"; then
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  export DEBIAN_FRONTEND=noninteractive
  if ! apt-cache policy "$voice" 2>/dev/null | grep -q "Candidate: [0-9]"; then
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
    echo "install-deps: enabling Debian contrib for $voice (/etc/apt/sources.list.d/sorimo-contrib.sources)"
    $SUDO tee /etc/apt/sources.list.d/sorimo-contrib.sources >/dev/null <<SOURCES
# Sorimo: the Japanese voice ($voice, CC BY 3.0) is in Debian's contrib
# area only. Written by Sorimo's scripts/install-deps.sh; SORIMO_NO_CONTRIB=1 skips it.
Types: deb
URIs: http://deb.debian.org/debian
Suites: $codename
Components: contrib
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    $SUDO apt-get -o DPkg::Lock::Timeout=120 update -qq
  fi
  echo "Installing: $voice"
  $SUDO apt-get -o DPkg::Lock::Timeout=120 install -y -qq --no-install-recommends "$voice"
fi
