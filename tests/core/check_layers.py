#!/usr/bin/env python3
"""The core's folders stand on each other in one order, and no include runs
back up: a file in core/X includes only from X and the folders X stands on,
and no two files of a folder include each other (directly or round a loop).
Usage: check_layers.py SOURCE_DIR"""
import os
import re
import sys

# Each folder and the folders it may include from (besides itself).
LAYERS = {
    'text': [],
    'io': ['text'],
    'catalog': ['io', 'text'],
    'album_file': ['catalog', 'io', 'text'],
    'site': ['catalog', 'io', 'text'],
    'import': ['catalog', 'io', 'text'],
    'edit': ['album_file', 'catalog', 'io', 'text'],
    'cli': ['catalog', 'text'],
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def main(source):
    core = os.path.join(source, 'core')
    faults = []
    graph = {}
    loose = [f for f in os.listdir(core) if f.endswith(('.cpp', '.h'))]
    faults += [f'core/{f}: a source file directly in core/' for f in loose]
    for folder in sorted(os.listdir(core)):
        path = os.path.join(core, folder)
        if not os.path.isdir(path):
            continue
        if folder not in LAYERS:
            faults.append(f'core/{folder}: a folder with no place in the layers')
            continue
        for name in sorted(os.listdir(path)):
            if not name.endswith(('.cpp', '.h')):
                continue
            here = f'core/{folder}/{name}'
            graph.setdefault(here, set())
            with open(os.path.join(path, name), encoding='utf-8') as f:
                for inc in INCLUDE.findall(f.read()):
                    if not inc.startswith('core/'):
                        faults.append(f'{here}: includes "{inc}", not by its path from the source root')
                        continue
                    parts = inc.split('/')
                    target = parts[1] if len(parts) == 3 else ''
                    if target != folder and target not in LAYERS[folder]:
                        faults.append(f'{here}: includes {inc}, which core/{folder} does not stand on')
                    stem = lambda p: os.path.splitext(p)[0]
                    if stem(inc) != stem(here):
                        graph[here].add(inc)
    # Loops between modules: a module is a .h with its .cpp.
    modules = {}
    for f, incs in graph.items():
        m = os.path.splitext(f)[0]
        modules.setdefault(m, set()).update(os.path.splitext(i)[0] for i in incs)
    state = {}

    def visit(m, trail):
        state[m] = 1
        for n in sorted(modules.get(m, ())):
            if state.get(n) == 1:
                faults.append('a loop of includes: ' + ' -> '.join(trail[trail.index(n):] + [n]))
            elif n not in state:
                visit(n, trail + [n])
        state[m] = 2

    for m in sorted(modules):
        if m not in state:
            visit(m, [m])
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
