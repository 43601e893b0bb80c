#!/usr/bin/python3
"""The soak report read by real consumers, for the cycle tests.

report_checks.py schema SCHEMA REPORT  validates REPORT against SCHEMA (python3-jsonschema,
                                       draft 2020-12); prints every error, exit 1 when any.
report_checks.py junit XML             reads XML with python3-junitparser and prints one line
                                       per test case: NAME<TAB>passed, or NAME<TAB>failed<TAB>
                                       MESSAGE; then the suite's tests and failures.
"""
import json
import sys


def schema(schema_path, report_path):
    import jsonschema
    with open(schema_path, encoding="utf-8") as f:
        s = json.load(f)
    with open(report_path, encoding="utf-8") as f:
        report = json.load(f)
    jsonschema.Draft202012Validator.check_schema(s)
    errors = list(jsonschema.Draft202012Validator(s).iter_errors(report))
    for e in errors:
        print("/".join(str(p) for p in e.absolute_path), e.message)
    return 1 if errors else 0


def junit(path):
    from junitparser import JUnitXml, Failure
    xml = JUnitXml.fromfile(path)
    for suite in xml:
        for case in suite:
            failures = [r for r in case.result if isinstance(r, Failure)]
            if failures:
                print(f"{case.name}\tfailed\t{failures[0].message}")
            else:
                print(f"{case.name}\tpassed")
        print(f"suite\t{suite.tests}\t{suite.failures}")
    return 0


if __name__ == "__main__":
    if sys.argv[1] == "schema":
        sys.exit(schema(sys.argv[2], sys.argv[3]))
    sys.exit(junit(sys.argv[2]))
