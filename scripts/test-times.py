#!/usr/bin/env python3
"""Names the slowest tests of a ctest run and sums every test's time, from the run's JUnit file, and their
processor time, from the file beside it that the test launcher writes (scripts/test.sh makes both:
build/tests-times.xml and build/tests-processor.txt).

usage: test-times.py [file] [count]
"""
import os
import sys
import xml.etree.ElementTree as ElementTree

path = sys.argv[1] if len(sys.argv) > 1 else "build/tests-times.xml"
count = int(sys.argv[2]) if len(sys.argv) > 2 else 10
try:
    cases = ElementTree.parse(path).getroot().iter("testcase")
except (OSError, ElementTree.ParseError) as error:
    sys.exit(f"No test times in {path}: {error}")
times = sorted(((float(case.get("time", 0)), case.get("name", "?")) for case in cases), reverse=True)
total = sum(seconds for seconds, _ in times)
print(f"The {min(count, len(times))} slowest tests of {len(times)}:")
for seconds, name in times[:count]:
    print(f"  {seconds:7.1f} s  {name}")
print(f"All test times added up: {total:.0f} s ({total / 60:.1f} minutes)")

# One line per test the launcher ran: its processor time, a tab, its command.
processor_path = os.path.join(os.path.dirname(path), "tests-processor.txt")
try:
    with open(processor_path, encoding="utf-8", errors="replace") as lines:
        used = [float(line.split("\t", 1)[0]) for line in lines if line.strip()]
except (OSError, ValueError):
    used = []
if used:
    print(f"Their processor time added up: {sum(used):.0f} s ({sum(used) / 60:.1f} minutes, {len(used)} tests)")
