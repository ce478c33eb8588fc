#!/usr/bin/env python3
"""Names the slowest tests of a ctest run and sums every test's time, from the run's JUnit file
(scripts/test.sh writes build/tests-times.xml).

usage: test-times.py [file] [count]
"""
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
