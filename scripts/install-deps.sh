#!/usr/bin/env bash
# Installs what the builds and tests need on a Debian machine, skipping
# what is already there, and prepares Wine for running the Windows build.
set -euo pipefail

packages=(cmake make g++ clang python3 googletest libbenchmark-dev
          g++-mingw-w64-x86-64-posix wine wine64 libstb-dev libcli11-dev libeigen3-dev ngspice librsvg2-bin locales valgrind
          llvm lld pkg-config ccache fp-compiler fp-units-rtl fpc-source chromium)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=""
    [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# A French locale, for the tests of the decimal separator.
if ! locale -a 2>/dev/null | grep -qi '^fr_FR.utf8$'; then
    sudo_cmd=""
    [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
    if ! grep -q '^fr_FR.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
        echo 'fr_FR.UTF-8 UTF-8' | $sudo_cmd tee -a /etc/locale.gen >/dev/null
    fi
    $sudo_cmd locale-gen >/dev/null
fi

# Wine: create the prefix once, and give it the null graphics driver so
# that windows (the host's message-only window) work without a display.
export WINEDEBUG=-all
if [ ! -f "${WINEPREFIX:-$HOME/.wine}/system.reg" ]; then
    wineboot --init >/dev/null 2>&1 || true
fi
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
# No debugger for a crashed program: it ends at once with its exception
# code, so that a crash in a test is a failed test rather than a wait.
# (An empty command: without the value Wine starts its own debugger.)
wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /d '' /f >/dev/null 2>&1
