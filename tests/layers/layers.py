#!/usr/bin/env python3
"""Reads the layer table, cmake/layers.txt, for the include check, the link check and the
build.

usage: layers.py --cmake OUT    writes the table as CMake variables to OUT (for
                                cmake/layers.cmake), when they differ from what OUT holds
"""
import os
import sys

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake",
                     "layers.txt")


class Table:
    """The layers bottom up, their folders, what each uses, the system libraries."""

    def __init__(self, path=TABLE):
        self.order = []        # the layers, from the bottom up
        self.folder = {}       # layer -> its folder in the tree
        self.uses = {}         # layer -> the layers its code includes directly
        self.libraries = {}    # layer -> what code above it and its tests link
        self.system = []       # (library, header prefixes, places, CMake target or None)
        self.companions = ()   # the folders above the program
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                line = line.strip()
                if not line or line.startswith("#"):
                    continue
                self._row(path, number, [c.split() for c in line.split("|")])
        for layer in self.order:
            for used in self.uses[layer]:
                if used not in self.folder or self.order.index(used) >= self.order.index(layer):
                    sys.exit(f"{path}: layer {layer} uses {used}, which is not a layer below it")

    def _row(self, path, number, columns):
        kind = columns[0]
        if kind == ["layer"] and len(columns) == 5 and len(columns[1]) == len(columns[2]) == 1:
            name = columns[1][0]
            self.order.append(name)
            self.folder[name] = columns[2][0]
            self.uses[name] = set(columns[3]) - {"-"}
            self.libraries[name] = columns[4]
        elif kind == ["system"] and len(columns) == 5 and len(columns[1]) == len(columns[4]) == 1:
            target = None if columns[4] == ["-"] else columns[4][0]
            self.system.append((columns[1][0], tuple(columns[2]), tuple(columns[3]), target))
        elif kind == ["companions"] and len(columns) == 2:
            self.companions = tuple(columns[1])
        else:
            sys.exit(f"{path}:{number}: not a row of the layer table")

    def below(self, layer):
        """Every layer the layer's code reaches, directly or through those it uses."""
        seen, todo = set(), [layer]
        while todo:
            for d in self.uses[todo.pop()]:
                if d not in seen:
                    seen.add(d)
                    todo.append(d)
        return seen

    def layer_of(self, path):
        """The layer a tree path belongs to ('shell/controls/x.h' -> controls), or None:
        the layer with the longest folder the path lies in."""
        best = None
        for layer, folder in self.folder.items():
            if path.startswith(folder + "/") and (best is None
                                                  or len(folder) > len(self.folder[best])):
                best = layer
        return best

    def cmake(self):
        """The table as CMake variables."""
        def put(name, values):
            return f"set({name} {' '.join(values)})\n"
        text = put("FRACTAIS_LAYERS", self.order)
        text += put("FRACTAIS_LAYER_FOLDERS", [self.folder[x] for x in self.order])
        text += put("FRACTAIS_COMPANION_FOLDERS", self.companions)
        text += put("FRACTAIS_SYSTEM_TARGETS",
                    [f"{name}={target}" for name, _, _, target in self.system if target])
        for layer in self.order:
            below = [x for x in self.order if x in self.below(layer)]
            text += put(f"FRACTAIS_LAYER_FOLDER_{layer}", [self.folder[layer]])
            text += put(f"FRACTAIS_LAYER_BELOW_{layer}", below)
            text += put(f"FRACTAIS_LAYER_VIEW_{layer}",
                        [self.folder[x] for x in [layer] + below[::-1]])
            text += put(f"FRACTAIS_LAYER_LIBRARIES_{layer}", self.libraries[layer])
        return text


def main(argv):
    if len(argv) != 3 or argv[1] != "--cmake":
        print(__doc__)
        return 64
    text = Table().cmake()
    if os.path.exists(argv[2]):
        with open(argv[2], encoding="utf-8") as f:
            if f.read() == text:
                return 0
    with open(argv[2], "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
