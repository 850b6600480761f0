#!/usr/bin/env bash
# Compiles every header of src/ on its own, without the precompiled headers,
# with the include folders and definitions a build gives its sources: a header
# that uses what it does not include fails here even where every source that
# includes it builds. A compile per header (some ten CPU-minutes): run by hand
# after adding or changing headers, not by check-guards.sh.
# Usage: scripts/check-headers.sh [build folder, default build] [header ...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
[ -f "$build/compile_commands.json" ] || { echo "check-headers: no $build/compile_commands.json" >&2; exit 2; }
exec python3 - "$build" "$@" <<'EOF'
import concurrent.futures, json, os, shlex, subprocess, sys

build, headers = sys.argv[1], sys.argv[2:]
flags = []
for entry in json.load(open(os.path.join(build, "compile_commands.json"))):
    args = shlex.split(entry["command"])
    for i, a in enumerate(args):
        if a == "-isystem":
            f = ["-isystem", args[i + 1]]
        elif a.startswith(("-I", "-D", "-std=")):
            f = [a]
        else:
            continue
        if f not in flags:
            flags.append(f)
flags = [x for f in flags for x in f]
if not headers:
    headers = sorted(os.path.relpath(os.path.join(d, n), "src")
                     for d, _, names in os.walk("src") for n in names if n.endswith(".h"))

def compile(header):
    r = subprocess.run(["c++", "-fsyntax-only", "-fPIC", "-x", "c++", "-Wall", "-Wextra", "-Wno-unused-parameter",
                        *flags, "-"],
                       input=f'#include "{header}"\n', capture_output=True, text=True)
    return header, r.returncode == 0 and not r.stderr.strip(), r.stderr

jobs = len(os.sched_getaffinity(0))
failed = 0
with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
    for header, ok, text in pool.map(compile, headers):
        if not ok:
            failed += 1
            print(f"--- {header}\n{text}", flush=True)
print(f"{len(headers) - failed} of {len(headers)} headers compile on their own")
sys.exit(1 if failed else 0)
EOF
