#!/usr/bin/env bash
# Installs the Debian packages the build, the application and the tests need.
# Idempotent and quiet when everything is already present.
set -euo pipefail

packages=(
  cmake ninja-build ccache g++ pkg-config lld clang clang-16 libclang-rt-16-dev llvm clang-format universal-ctags
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-websockets-dev qt6-multimedia-dev
  qt6-networkauth-dev qt6-svg-dev qt6-tools-dev qt6-l10n-tools qt6-shadertools-dev qt6-image-formats-plugins
  qt6-5compat-dev qt6-httpserver-dev qt6-declarative-private-dev qt6-base-private-dev libqt6sql6-sqlite libqt6opengl6-dev
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-dialogs qml6-module-qtquick-shapes qml6-module-qtquick-window
  qml6-module-qtquick-templates qml6-module-qtqml qml6-module-qtqml-models
  qml6-module-qtqml-workerscript qml6-module-qttest qml6-module-qtmultimedia
  qml6-module-qt5compat-graphicaleffects qml6-module-qt-labs-platform qml6-module-qtcore
  qml6-module-qt-labs-folderlistmodel
  libgl-dev xvfb xauth x11-utils imagemagick fonts-noto-core fonts-noto-color-emoji librsvg2-bin bzip2 dbus
  openssl
  libsodium-dev libsecret-1-dev gnome-keyring slapd ldap-utils libldap-dev
  libsofia-sip-ua-dev libopus-dev libsrtp2-dev libnice-dev libspeexdsp-dev libvpx-dev libyuv-dev libopenh264-dev kamailio kamailio-tls-modules sip-tester dnsmasq-base
  iproute2 nftables conntrack util-linux coturn
  libical-dev libc-ares-dev
  radicale
  ffmpeg
  mkvtoolnix
  qt6-webengine-dev qt6-webchannel-dev qml6-module-qtwebengine libssl-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav gstreamer1.0-plugins-ugly gstreamer1.0-tools
  libxcb1-dev libpng-dev
  pulseaudio pulseaudio-utils libpulse-dev
  shared-mime-info desktop-file-utils appstream lintian xdg-utils at-spi2-core python3-pyatspi
  xterm
  stress-ng gdb
  faketime locales
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm installs the pinned icon, font and emoji sets at configure time; any npm on the path will do.
command -v npm >/dev/null 2>&1 || missing+=(npm)
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The suite runs in any locale; these are the ones it is run in besides C (docs/testing.md).
locales=(de_DE fr_FR)
present=$(locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]')
for l in "${locales[@]}"; do
  if ! grep -qx "$(tr '[:upper:]' '[:lower:]' <<<"$l").utf8" <<<"$present"; then
    echo "Generating the locale $l.UTF-8"
    $SUDO localedef -i "$l" -c -f UTF-8 -A /usr/share/locale/locale.alias "$l.UTF-8"
  fi
done
