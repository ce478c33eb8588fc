#!/usr/bin/env python3
"""Processor time of a build, per step and per target.

  build-times.py record <log> <command...>   runs a compilation or link and appends its processor time
                                             (user + system of the command and its children) to <log>
  build-times.py report <build folder> [N]   prints the totals, the N costliest targets and steps

Steps that ran without the recorder (moc, rcc, qmlcachegen, custom commands) count with their wall time from
.ninja_log, which matches their processor time when the build ran with no more jobs than free cores.
"""
import os
import re
import resource
import subprocess
import sys
import time


def record(log, command):
    output = ""
    for i, arg in enumerate(command[:-1]):
        if arg == "-o":
            output = command[i + 1]
    start = time.monotonic()
    status = subprocess.call(command)
    wall = time.monotonic() - start
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    line = f"{usage.ru_utime + usage.ru_stime:.3f}\t{wall:.3f}\t{os.path.normpath(output)}\n"
    # One write of a short line with O_APPEND: parallel steps never interleave.
    fd = os.open(log, os.O_WRONLY | os.O_APPEND | os.O_CREAT, 0o644)
    try:
        os.write(fd, line.encode())
    finally:
        os.close(fd)
    return status


def target_of(output):
    m = re.search(r"(?:^|/)CMakeFiles/([^/]+)\.dir/", output)
    if m:
        return m.group(1)
    m = re.search(r"(?:^|/)([^/]+)_autogen(?:/|$)", output)
    if m:
        return m.group(1) + " (autogen)"
    name = os.path.basename(output)
    m = re.match(r"lib(.+?)\.(?:so|a)(?:\..*)?$", name)
    if m:
        return m.group(1)
    return name


def report(build, count):
    steps = {}
    first, last = None, 0
    with open(os.path.join(build, ".ninja_log")) as log:
        for line in log:
            if line.startswith("#"):
                continue
            start, end, _, output, command_hash = line.rstrip("\n").split("\t")
            start, end = int(start), int(end)
            # A step with several outputs has one line per output: keep the first.
            key = (start, end, command_hash)
            if key not in steps:
                steps[key] = (os.path.normpath(os.path.relpath(output, build) if os.path.isabs(output) else output),
                              (end - start) / 1000.0)
            first = start if first is None else min(first, start)
            last = max(last, end)
    recorded = {}
    times_file = os.path.join(build, "build-times.log")
    if os.path.exists(times_file):
        with open(times_file) as log:
            for line in log:
                cpu, _, output = line.rstrip("\n").split("\t")
                recorded[os.path.normpath(output)] = float(cpu)
    rows = []
    for output, wall in steps.values():
        cpu = recorded.get(output)
        rows.append((cpu if cpu is not None else wall, cpu is not None, output))
    per_target = {}
    for cpu, _, output in rows:
        target = target_of(output)
        per_target[target] = per_target.get(target, 0.0) + cpu
    total = sum(r[0] for r in rows)
    print(f"steps: {len(rows)}, processor time: {total / 60:.1f} min "
          f"({sum(r[0] for r in rows if r[1]) / 60:.1f} min in recorded compilations and links), "
          f"wall time: {(last - (first or 0)) / 60000:.1f} min")
    print(f"\ncostliest {count} targets (processor seconds):")
    for target, cpu in sorted(per_target.items(), key=lambda t: -t[1])[:count]:
        print(f"{cpu:9.1f}  {target}")
    print(f"\ncostliest {count} steps (processor seconds; * = wall time of a step without the recorder):")
    for cpu, exact, output in sorted(rows, reverse=True)[:count]:
        print(f"{cpu:9.1f}{' ' if exact else '*'} {output}")


def main():
    if len(sys.argv) >= 4 and sys.argv[1] == "record":
        return record(sys.argv[2], sys.argv[3:])
    if len(sys.argv) in (3, 4) and sys.argv[1] == "report":
        report(sys.argv[2], int(sys.argv[3]) if len(sys.argv) == 4 else 25)
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
