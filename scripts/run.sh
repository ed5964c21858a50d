#!/usr/bin/env bash
# Installs what is missing, builds Tavrel and runs its main job: the
# thumbnail of the sample document, made the way a file manager asks for it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja
exec scripts/thumbnail-sample.sh build
