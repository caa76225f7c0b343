"""The end-to-end tests' checks: each prints ok or FAIL and its message, and the failures are
kept so that the test's exit status can say whether any failed."""

failures = []


def check(condition, message):
    print(("ok   " if condition else "FAIL ") + message, flush=True)
    if not condition:
        failures.append(message)
    return condition
