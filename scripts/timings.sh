#!/usr/bin/env bash
# Prints where the build and the tests spend their time, from what the last
# build (ninja's log) and the last test run (ctest's cost data) recorded:
#   scripts/timings.sh [build folder]
# Build: seconds of compiling and linking per library and per test program
# (each step is one process, so the sum is the CPU the target costs).
# Tests: seconds per test program (all its shards) and the slowest tests.
set -euo pipefail
BUILD=${1:-$(dirname "$0")/../build}
LOG=$BUILD/.ninja_log
COST=$BUILD/Testing/Temporary/CTestCostData.txt
[ -f "$LOG" ] || { echo "Nessun log di compilazione in $BUILD" >&2; exit 1; }

python3 - "$LOG" "$COST" <<'PY'
import os, re, sys
from collections import defaultdict
log, cost = sys.argv[1], sys.argv[2]
# Keep the last record of each output (ninja appends on every build); a step
# with several outputs (a target's moc run) is one record per output, counted once.
last = {}
with open(log) as f:
    for line in f:
        if line.startswith('#'):
            continue
        p = line.rstrip('\n').split('\t')
        if len(p) < 5:
            continue
        last[p[3]] = (int(p[0]), int(p[1]), p[4])
steps = {}
for out, (start, end, cmd) in sorted(last.items()):
    steps.setdefault((start, end, cmd), (out, (end - start) / 1000.0))
last = dict(steps.values())
per = defaultdict(float)
count = defaultdict(int)
for out, sec in last.items():
    m = re.search(r'CMakeFiles/([^/]+)\.dir/', out) or re.search(r'([^/]+)_autogen/', out)
    if m:
        target = m.group(1)
    else:
        target = os.path.basename(out)
        if target.endswith('.a'):
            target = target[3:-2] if target.startswith('lib') else target
    per[target] += sec
    count[target] += 1
total = sum(per.values())
print('Compilazione: %.1f s di CPU in %d passi' % (total, len(last)))
print('%-34s %9s %6s' % ('obiettivo', 'secondi', 'passi'))
for t, s in sorted(per.items(), key=lambda kv: -kv[1]):
    if s >= 1.0:
        print('%-34s %9.1f %6d' % (t, s, count[t]))
if not os.path.exists(cost):
    print('\nNessun dato dei test (ctest non è stato eseguito in questa cartella).')
    sys.exit(0)
tests = []
with open(cost) as f:
    for line in f:
        if line.startswith('---'):
            break
        p = line.split()
        if len(p) == 3:
            tests.append((p[0], float(p[2])))
prog = defaultdict(float)
for name, sec in tests:
    prog[re.split(r'[:.]', name)[0] if ':' in name else name.split('.')[0]] += sec
print('\nTest: %.1f s in %d test' % (sum(s for _, s in tests), len(tests)))
print('%-34s %9s' % ('programma', 'secondi'))
for t, s in sorted(prog.items(), key=lambda kv: -kv[1]):
    print('%-34s %9.1f' % (t, s))
print('\nI test più lenti:')
for name, sec in sorted(tests, key=lambda kv: -kv[1])[:15]:
    print('%9.1f  %s' % (sec, name))
PY
