#!/usr/bin/env python3
"""The parents' commands of the README and the docs, as the check runs them.

A fenced block whose info string is "sh parent-install", "sh parent",
"sh parent-undo" or "sh parent-remove" holds commands a parent types, as root,
in the toys' folder. This prints them as NUL-separated records
"KIND\\tFILE:LINE\\tTEXT", in the order a parent takes them: every install,
then every setup, every undo and every removal, each kind in the order of the
files given and of the blocks in them.

    blocks.py FILE...
"""
import re
import sys

KINDS = ("parent-install", "parent", "parent-undo", "parent-remove")
FENCE = re.compile(r"^```sh (\S+)\s*$")


def blocks(path):
    found = []
    with open(path, encoding="utf-8") as text:
        lines = text.read().split("\n")
    i = 0
    while i < len(lines):
        match = FENCE.match(lines[i])
        if match:
            kind, start = match.group(1), i + 1
            if kind not in KINDS:
                sys.exit(f"{path}:{start}: unknown kind of parents' block: {kind}")
            i += 1
            body = []
            while i < len(lines) and lines[i] != "```":
                body.append(lines[i])
                i += 1
            if i == len(lines):
                sys.exit(f"{path}:{start}: the block never ends")
            found.append((kind, f"{path}:{start}", "\n".join(body)))
        i += 1
    return found


def main():
    every = [block for path in sys.argv[1:] for block in blocks(path)]
    if not every:
        sys.exit("no parents' commands found")
    for kind in KINDS:
        for block in every:
            if block[0] == kind:
                sys.stdout.write("\t".join(block) + "\0")


if __name__ == "__main__":
    main()
