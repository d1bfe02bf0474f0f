#!/usr/bin/env python3
"""Checks that no include runs from a lower layer to a higher one.

The layers, from the bottom: the library (playkit/: the toys' headers in
include/, the hosts' in host_include/, the rest private), the toys (toys/),
the hosts (hosts/: what they share in common/, the output files in files/
that the headless host, the tools and the session write, then headless/,
sdl/, web/, none of which includes another), the tools (tools/) and the toys'
session (session/), which uses the headless host as the tools do. Tests, benchmarks and
fuzz targets stand outside and may include anything.

Inside the SDL host, the window systems' own headers (X11's, Wayland's and
SDL_syswm.h, which brings both) are included only under hosts/sdl/x11/ and
hosts/sdl/wayland/, nor reached elsewhere through a header of those folders:
the rest of the host sees the window system through window_system.hpp.

Prints one line per include that breaks the rule and exits 1 if any does.
    scripts/check-layers.py [REPOSITORY]
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
SYSTEM_INCLUDE = re.compile(r'^\s*#\s*include\s*<([^>]+)>', re.M)
# A window system's own header: X11's and its extensions', Wayland's (the
# generated protocol headers too), and SDL's, which brings both.
WINDOW_SYSTEM_HEADER = re.compile(r"^(X11/|wayland-|SDL_syswm\.h$)|-client-protocol\.h$")
WINDOW_SYSTEM_FOLDERS = ("hosts/sdl/x11/", "hosts/sdl/wayland/")
# Where a quoted include is looked for, after the including file's folder.
SEARCH = ["playkit/include", "playkit/host_include", "playkit/private", "hosts", "toys", "tools", "session"]


def part(path):
    """The part of the system a file belongs to, or None outside the layers."""
    rel = path.relative_to(ROOT).as_posix()
    for prefix, name in [("playkit/include/", "toy_api"), ("playkit/host_include/", "host_api"),
                         ("playkit/", "library"), ("toys/", "toys"), ("hosts/common/", "host_common"), ("hosts/files/", "host_files"),
                         ("tools/", "tools"), ("session/", "session")]:
        if rel.startswith(prefix):
            return name
    match = re.match(r"hosts/([a-z]+)/", rel)
    return "host:" + match.group(1) if match else None


# What each part may include besides itself.
ALLOWED = {
    "toy_api": {"toy_api"},
    "host_api": {"toy_api", "host_api"},
    "library": {"toy_api", "host_api", "library"},
    "toys": {"toy_api", "toys"},
    "host_common": {"toy_api", "host_api", "host_common"},
    "host_files": {"toy_api", "host_api", "host_common", "host_files"},
    "tools": {"toy_api", "host_api", "toys", "host_common", "host_files", "host:headless", "tools"},
    "session": {"toy_api", "host_api", "toys", "host_common", "host_files", "host:headless", "session"},
}


def allowed(source, target):
    if source == target:
        return True
    if source == "host:headless":  # the only host that writes files
        return target in {"toy_api", "host_api", "toys", "host_common", "host_files"}
    if source.startswith("host:"):
        return target in {"toy_api", "host_api", "toys", "host_common"}
    return target in ALLOWED[source]


def resolve(including, name):
    for folder in [including.parent] + [ROOT / s for s in SEARCH]:
        candidate = folder / name
        if candidate.is_file():
            return candidate
    return None


def window_system_headers(path, seen=None):
    """The window-system headers a file includes, itself or through the project's headers."""
    seen = set() if seen is None else seen
    if path in seen:
        return set()
    seen.add(path)
    text = path.read_text(encoding="utf-8", errors="replace")
    found = {name for name in SYSTEM_INCLUDE.findall(text) + INCLUDE.findall(text) if WINDOW_SYSTEM_HEADER.search(name)}
    for name in INCLUDE.findall(text):
        target = resolve(path, name)
        if target is not None:
            found |= window_system_headers(target, seen)
    return found


def main():
    faults = 0
    paths = sorted(p for layer in ["playkit", "toys", "hosts", "tools"] for p in (ROOT / layer).rglob("*"))
    for path in paths:
        if path.suffix not in {".cpp", ".hpp", ".in"} or not path.is_file():
            continue
        source = part(path)
        if source is None:
            continue
        rel = path.relative_to(ROOT).as_posix()
        if not rel.startswith(WINDOW_SYSTEM_FOLDERS):
            for name in sorted(window_system_headers(path)):
                print(f"{rel}: includes the window system's {name} outside hosts/sdl/x11/ and hosts/sdl/wayland/")
                faults += 1
        for name in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
            target_path = resolve(path, name)
            target = part(target_path) if target_path else None
            if target is None:
                continue  # generated or outside the layers
            if not allowed(source, target):
                print(f"{path.relative_to(ROOT)}: includes {name} ({target}) from the {source} layer")
                faults += 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
