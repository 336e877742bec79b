#!/usr/bin/env bash
# Installs the build into an empty staging root, laid out as the package lays it out
# under /usr, for the other install checks to look at.
# usage: stage-install.sh BUILD_DIR STAGE_DIR
set -euo pipefail
build=$1
stage=$2
rm -rf "$stage"
mkdir -p "$stage"
DESTDIR=$stage "${CMAKE:-cmake}" --install "$build" --prefix /usr
