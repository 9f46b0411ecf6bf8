#!/usr/bin/env python3
"""Checks that the documented table of play-script commands is the program's own list.

Usage: script_words_check.py TARVOSH docs/play-scripts.md  exit 1 and one line per difference
       script_words_check.py --self-test        the checker catches each kind of drift

`tarvosh --script-words` prints one line per command, its usage and its help; the page's
"Play scripts" heading is followed by a table whose first column names the same usages, in backquotes
(several to a row, such as `frames N` / `wait S`). Each usage printed must be in the table
exactly once, and the table may name no usage the program does not print.
"""

import collections
import re
import subprocess
import sys

SECTION = "# Play scripts"
UNESCAPED_BAR = re.compile(r"(?<!\\)\|")
CODE = re.compile(r"`([^`]*)`")


def program_words(text):
    """'usage  help' lines -> ([usage, ...], [problem, ...])."""
    usages, problems = [], []
    for line in text.splitlines():
        if not line.strip():
            continue
        parts = re.split(r" {2,}", line.strip(), maxsplit=1)
        usages.append(parts[0])
        if len(parts) < 2 or not parts[1].strip():
            problems.append(f"tarvosh --script-words: `{parts[0]}` has no help")
    if not usages:
        problems.append("tarvosh --script-words printed no commands")
    return usages, problems


def readme_words(text):
    """The usages the first table of the Play scripts section names -> ([usage], [problem])."""
    lines = text.splitlines()
    if SECTION not in lines:
        return [], [f"docs: no '{SECTION}' section"]
    usages = []
    in_table = False
    for line in lines[lines.index(SECTION) + 1:]:
        if line.startswith("#"):
            break
        if not line.startswith("|"):
            if in_table:
                break
            continue
        in_table = True
        cells = UNESCAPED_BAR.split(line)
        if len(cells) < 3 or set(cells[1].strip()) <= {"-", ":"}:
            continue  # the separator row
        usages += [code.replace("\\|", "|") for code in CODE.findall(cells[1])]
    if not usages:
        return [], [f"docs: the '{SECTION}' section has no table of commands"]
    return usages, []


def compare(words_text, readme_text):
    printed, problems = program_words(words_text)
    listed, readme_problems = readme_words(readme_text)
    problems += readme_problems
    if readme_problems or not printed:
        return problems
    have = collections.Counter(listed)
    for usage in printed:
        if have[usage] == 0:
            problems.append(f"docs: the Play scripts table lacks `{usage}`")
    for usage, count in have.items():
        if usage not in printed:
            problems.append(f"docs: `{usage}` is not a command tarvosh --script-words prints")
        elif count > 1:
            problems.append(f"docs: `{usage}` is in the Play scripts table {count} times")
    return problems


def self_test():
    """Each case is a tiny word list and README; the checker must find exactly the drifts."""
    words = "frames N     advance N frames\nset pref KEY int|string VALUE  write a saved key\n"
    readme = ("# Play scripts\n\nintro\n\ntext\n\n| Command | Meaning |\n|---|---|\n"
              "| `frames N` / `set pref KEY int\\|string VALUE` | the two |\n\nafter\n"
              "\n## Next\n\n| `other` | not ours |\n")
    cases = [
        ("in step", words, readme, False),
        ("a command the README lacks", words + "dump  print the scene\n", readme, True),
        ("a README row for a command that is gone", words.splitlines()[0], readme, True),
        ("arguments that differ", words.replace("frames N ", "frames N M "), readme, True),
        ("a command twice", words, readme.replace("| the two |", "| the two |\n| `frames N` | again |"), True),
        ("a command without help", words + "dump\n", readme + "| `dump` | |\n", True),
        ("no table", words, readme.replace("# Play scripts", "# Scripts"), True),
        ("the program printing nothing", "", readme, True),
    ]
    wrong = []
    for title, words_text, readme_text, broken in cases:
        problems = compare(words_text, readme_text)
        if bool(problems) != broken:
            wrong.append(f"{title}: expected {'a problem' if broken else 'none'}, got {problems}")
    for line in wrong:
        print("script_words_check self-test:", line)
    if not wrong:
        print(f"script_words_check self-test: {len(cases)} cases judged right")
    return 1 if wrong else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[2])
        return 2
    run = subprocess.run([argv[1], "--script-words"], capture_output=True, text=True)
    if run.returncode != 0:
        print(f"script_words_check: {argv[1]} --script-words exited {run.returncode}: "
              f"{run.stderr.strip()}")
        return 1
    with open(argv[2], encoding="utf-8") as f:
        problems = compare(run.stdout, f.read())
    for line in problems:
        print(line)
    if problems:
        print(f"script_words_check: {len(problems)} difference(s) between the Play "
              "scripts table and tarvosh --script-words")
        return 1
    print(f"script_words_check: docs/play-scripts.md lists the {len(program_words(run.stdout)[0])} "
          "commands tarvosh --script-words prints")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
