#!/usr/bin/env python3
"""scripts/check-layers.py on small made-up trees: a window system's header
(X11's, Wayland's, SDL_syswm.h) is refused outside hosts/sdl/x11/ and
hosts/sdl/wayland/, itself or through a header of those folders, and allowed
inside them and through their headers that include none.

  check_layers_test.py CHECK-LAYERS.py
"""
import pathlib
import subprocess
import sys
import tempfile

CHECK = sys.argv[1]

# Case: the files of the tree, and the files the check must name (none: it passes).
CASES = [
    ("inside the folders, and through a plain header of theirs",
     {"hosts/sdl/x11/holds.hpp": "#include <X11/Xlib.h>\n",
      "hosts/sdl/wayland/holds.cpp": "#include <wayland-client.h>\n#include <SDL_syswm.h>\n",
      "hosts/sdl/x11/open.hpp": "#pragma once\n",
      "hosts/sdl/host.cpp": '#include "sdl/x11/open.hpp"\n'},
     []),
    ("an X11 header outside",
     {"hosts/sdl/host.cpp": "#include <X11/Xlib.h>\n"},
     ["hosts/sdl/host.cpp"]),
    ("SDL_syswm.h outside",
     {"hosts/sdl/display.cpp": "#include <SDL_syswm.h>\n"},
     ["hosts/sdl/display.cpp"]),
    ("a Wayland protocol header, through two headers of the folders",
     {"hosts/sdl/wayland/objects.hpp": '#include "pointer-constraints-unstable-v1-client-protocol.h"\n',
      "hosts/sdl/wayland/holds.hpp": '#include "sdl/wayland/objects.hpp"\n',
      "hosts/sdl/covers.cpp": '#include "sdl/wayland/holds.hpp"\n'},
     ["hosts/sdl/covers.cpp"]),
]

failed = 0
for name, files, named in CASES:
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            (pathlib.Path(root) / path).parent.mkdir(parents=True, exist_ok=True)
            (pathlib.Path(root) / path).write_text(text)
        run = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        said = sorted({line.split(":")[0] for line in run.stdout.splitlines()})
        if said != sorted(named) or run.returncode != (1 if named else 0):
            print(f"{name}: named {said} (status {run.returncode}), expected {sorted(named)}")
            failed += 1
sys.exit(1 if failed else 0)
