#!/usr/bin/env python3
"""No include circle among the modules of src/input/.

A module is a header and its source file (input/kinds.h and input/kinds.cpp
are the module input/kinds); a module depends on another when either of its
files includes the other's header. Prints every circle and exits 1 when
there is one.
Usage: tools/check-includes.py [SOURCE_DIR]
"""
import os
import re
import sys

source = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
layer = os.path.join(source, "src", "input")
included = re.compile(r'^\s*#\s*include\s+"(input/[^"]+)\.h"', re.M)

needs = {}
for folder, _, names in os.walk(layer):
    for name in names:
        stem, extension = os.path.splitext(name)
        if extension not in (".h", ".cpp"):
            continue
        module = os.path.relpath(os.path.join(folder, stem), os.path.join(source, "src"))
        with open(os.path.join(folder, name), encoding="utf-8") as text:
            found = set(included.findall(text.read()))
        needs.setdefault(module, set()).update(found - {module})

# Tarjan's strongly connected components: each of more than one module is a circle.
index, low, stack, on_stack, circles = {}, {}, [], set(), []


def visit(module):
    index[module] = low[module] = len(index)
    stack.append(module)
    on_stack.add(module)
    for other in needs.get(module, ()):
        if other not in needs:
            continue
        if other not in index:
            visit(other)
            low[module] = min(low[module], low[other])
        elif other in on_stack:
            low[module] = min(low[module], index[other])
    if low[module] == index[module]:
        component = []
        while True:
            top = stack.pop()
            on_stack.discard(top)
            component.append(top)
            if top == module:
                break
        if len(component) > 1:
            circles.append(sorted(component))


sys.setrecursionlimit(10000)
for module in sorted(needs):
    if module not in index:
        visit(module)
for circle in circles:
    print("include circle: " + ", ".join(circle))
sys.exit(1 if circles else 0)
