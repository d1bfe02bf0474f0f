#!/usr/bin/env python3
"""sway_tree.py: reads sway's tree (swaymsg -t get_tree -r) on standard input and answers one
question about it.
  views                 one line per view: name, shell, pid, output, workspace, focus, full-screen, rect
  focused               the name of the focused node
  toy NAME PID...       "FOCUSED FULLSCREEN SHELL OUTPUT" of the toy's main view (the views whose
                        pid is one of PID, or whose app_id or X class is NAME), or nothing
  idle NAME PID...      "True" when the toy's main view holds sway's idle timer off, else "False"
  cover NAME PID...     one line per output: "OUTPUT covered" or "OUTPUT not-covered WHY"; an output
                        is covered when a visible view of the toy's processes is full-screen on it
                        (or globally), or fills it with nothing else of another process shown there
"""
import json
import sys


def name_of(n):
    return n.get("app_id") or (n.get("window_properties") or {}).get("class") or ""


def is_view(n):
    return n.get("type") in ("con", "floating_con") and (n.get("app_id") is not None or n.get("window_properties"))


def walk(n, out=None, ws=None):
    """(node, output name, workspace node) for every node under n."""
    if n.get("type") == "output":
        out = n["name"]
    if n.get("type") == "workspace":
        ws = n
    yield n, out, ws
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        yield from walk(c, out, ws)


def contains(a, b):
    return a["x"] <= b["x"] and a["y"] <= b["y"] and a["x"] + a["width"] >= b["x"] + b["width"] \
        and a["y"] + a["height"] >= b["y"] + b["height"]


def main():
    tree = json.load(sys.stdin)
    what = sys.argv[1]
    nodes = list(walk(tree))
    views = [(n, o, w) for n, o, w in nodes if is_view(n)]
    if what == "views":
        for n, o, w in views:
            r = n["rect"]
            print("view %s shell=%s pid=%s output=%s ws=%s focused=%s fullscreen=%s rect=%dx%d+%d+%d visible=%s" % (
                name_of(n), n.get("shell"), n.get("pid"), o, w and w["name"], n.get("focused"),
                n.get("fullscreen_mode"), r["width"], r["height"], r["x"], r["y"], n.get("visible")))
        return
    if what == "focused":
        for n, o, w in nodes:
            if n.get("focused"):
                print(name_of(n) or "%s:%s" % (n.get("type"), n.get("name")))
        return
    name, pids = sys.argv[2], {int(p) for p in sys.argv[3:]}
    toys = [(n, o, w) for n, o, w in views if n.get("pid") in pids or name_of(n) == name]
    if what == "toy":
        if toys:
            # the focused one first, then a full-screen one
            n, o, w = sorted(toys, key=lambda t: (not t[0].get("focused"), t[0].get("fullscreen_mode") == 0))[0]
            print(n.get("focused"), n.get("fullscreen_mode") in (1, 2) and n.get("visible", True), n.get("shell"), o)
        return
    if what == "idle":
        print(any(n.get("inhibit_idle") for n, o, w in toys))
        return
    if what == "cover":
        outputs = [n for n in tree.get("nodes", []) if n.get("type") == "output" and not n["name"].startswith("__")]
        for out in outputs:
            shown = [(n, w) for n, o, w in views if o == out["name"] and n.get("visible")]
            mine = [n for n, w in shown if n.get("pid") in pids or name_of(n) == name]
            other = [n for n, w in shown if all(n is not m for m in mine)]
            global_fs = [n for n, o, w in toys if n.get("fullscreen_mode") == 2 and n.get("visible")]
            if global_fs or any(n.get("fullscreen_mode") == 1 for n in mine):
                print(out["name"], "covered")
            elif any(contains(n["rect"], out["rect"]) for n in mine) and not other:
                print(out["name"], "covered")
            elif not mine:
                print(out["name"], "not-covered", "nothing of the toy shown there" +
                      (" (%s shown)" % ", ".join(sorted({name_of(n) for n in other})) if other else ""))
            else:
                print(out["name"], "not-covered", "the toy's views there do not fill it")
        return
    sys.exit("sway_tree.py: unknown question %s" % what)


if __name__ == "__main__":
    main()
