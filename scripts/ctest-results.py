#!/usr/bin/env python3
"""Counts the results in a JUnit file that "ctest --output-junit" wrote, for scripts/test.sh.

Prints "PASSED FAILED SKIPPED" on the first line, then one line per skipped test:
"NAME<tab>REASON". A test is skipped when ctest says so (GoogleTest's "[  SKIPPED ]" or a
script's SKIP_RETURN_CODE); one that did not run for another reason (its program missing, a
fixture failed) is failed. The reason is the test's own: the text GTEST_SKIP() gave, or a
script's line "skipped: ...".
With the list of tests that "ctest --show-only=json-v1" printed, and a label, only the tests
of that label are counted, and one of them that FILE does not name is failed.
Usage: ctest-results.py FILE [TESTS LABEL]
"""
import json
import re
import sys
import xml.etree.ElementTree as ElementTree

# How ctest names a skip in the file: the property that made it one.
SKIP_MARKS = ("SKIP_REGULAR_EXPRESSION_MATCHED", "SKIP_RETURN_CODE")


def skip_reason(output, mark):
    # GoogleTest: "file:line: Skipped", the message, then "[  SKIPPED ] Name".
    found = re.search(r":\d+: Skipped\n(.*?)\[  SKIPPED \]", output, re.S)
    if found and found.group(1).strip():
        return " ".join(found.group(1).split())
    for line in output.splitlines():
        if line.startswith("skipped: "):
            return line[len("skipped: "):].strip()
    return "no reason given (" + mark + ")"


def labelled(tests_file, label):
    """The names of the tests that carry the label."""
    with open(tests_file) as f:
        tests = json.load(f)["tests"]
    names = set()
    for test in tests:
        for prop in test.get("properties", []):
            if prop["name"] == "LABELS" and label in prop["value"]:
                names.add(test["name"])
    return names


def main():
    tests = ElementTree.parse(sys.argv[1]).getroot().iter("testcase")
    passed, failed, skipped = 0, 0, []
    if len(sys.argv) > 2:
        names = labelled(sys.argv[2], sys.argv[3])
        tests = [test for test in tests if test.get("name") in names]
        # A test of the label that the file does not name did not run: a failure.
        failed += len(names - {test.get("name") for test in tests})
    for test in tests:
        status = test.get("status")
        output = test.findtext("system-out") or ""
        mark = test.find("skipped").get("message", "") if test.find("skipped") is not None else ""
        if status == "run":
            passed += 1
        elif status == "notrun" and mark.startswith(SKIP_MARKS):
            skipped.append((test.get("name"), skip_reason(output, mark)))
        elif status == "disabled":
            skipped.append((test.get("name"), "disabled"))
        else:
            failed += 1
    print(passed, failed, len(skipped))
    for name, reason in skipped:
        print(f"{name}\t{reason}")


main()
