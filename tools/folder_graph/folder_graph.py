#!/usr/bin/env python3
"""The #include graph between the project's folders, and its house rules.

    tools/folder_graph/folder_graph.py [--root DIR] [--dot] [--split-engine]
                                       [--doc docs/architecture.md]

Every C++ source and header outside tests/ and bench/ is read; an include
written "folder/..." that names a file of another folder is an arrow from the
including folder to that one. The graph is printed, one folder a line with
the folders it includes, and the rules below are checked; a broken rule is
printed and the exit status is 1:

- no cycle between folders (engine/* counts as one folder unless
  --split-engine is given);
- nothing in engine/ includes a game or program header;
- no game folder (app, ads, screens, puzzle, content) includes engine/headless;
- platform/ includes nothing of tools/;
- with --doc, the arrows the document lists (lines "folder -> folder ..."
  in its code blocks) are the arrows the sources have.
"""
import argparse
import os
import re
import sys

SOURCE_TOPS = ["engine", "app", "ads", "screens", "puzzle", "content", "platform", "tools"]
GAME = {"app", "ads", "screens", "puzzle", "content"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def folder_of(path, split_engine):
    """The graph node of a repository-relative path: engine/<sub>,
    platform/<sub> and tools/<sub> are nodes of their own, other top-level
    folders are one node each."""
    parts = path.split("/")
    if len(parts) < 2:
        return None
    top = parts[0]
    if top not in SOURCE_TOPS:
        return None
    if top in ("platform", "tools") or (top == "engine" and split_engine):
        return "/".join(parts[:2]) if len(parts) > 2 else top
    return top


def read_graph(root, split_engine):
    edges = {}
    for top in SOURCE_TOPS:
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if not name.endswith((".h", ".cpp", ".hpp", ".cc")):
                    continue
                full = os.path.join(dirpath, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                source = folder_of(rel, split_engine)
                if source is None:
                    continue
                with open(full, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                edges.setdefault(source, {})
                for included in INCLUDE.findall(text):
                    if not os.path.isfile(os.path.join(root, included)):
                        continue  # a file beside the includer, or generated
                    target = folder_of(included, split_engine)
                    if target is None or target == source:
                        continue
                    edges[source].setdefault(target, []).append((rel, included))
    return edges


def cycles(edges):
    """Strongly connected components of more than one folder (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in edges.get(v, {}):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    for v in sorted(edges):
        if v not in index:
            visit(v)
    return found


def is_game(folder):
    return folder in GAME


def broken_rules(edges):
    problems = []
    for component in cycles(edges):
        lines = [f"cycle between folders: {' '.join(component)}"]
        for a in component:
            for b in component:
                for rel, included in edges.get(a, {}).get(b, [])[:2]:
                    lines.append(f"  {rel} includes {included}")
        problems.append("\n".join(lines))
    for source, targets in sorted(edges.items()):
        for target, uses in sorted(targets.items()):
            rel, included = uses[0]
            if source.startswith("engine") and not target.startswith("engine"):
                problems.append(f"{rel} includes {included}: the engine includes no game header")
            # Every include counts here: with engine/ as one folder, the
            # first one into it is seldom the harness.
            if is_game(source) and target.startswith("engine"):
                for rel_h, included_h in uses:
                    if included_h.startswith("engine/headless/"):
                        problems.append(
                            f"{rel_h} includes {included_h}: the game stays out of the harness")
            if source.startswith("platform") and target.startswith("tools"):
                problems.append(f"{rel} includes {included}: the program includes nothing of tools/")
    return problems


def documented_arrows(path):
    """The "a -> b c" lines of the code blocks of a Markdown file."""
    arrows, in_code = {}, False
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("```"):
                in_code = not in_code
                continue
            m = re.match(r"^([\w/]+)\s+->\s+(.*)$", line.strip())
            if in_code and m:
                arrows[m.group(1)] = set(m.group(2).split())
    return arrows


def doc_differences(edges, path):
    documented = documented_arrows(path)
    actual = {source: set(targets) for source, targets in edges.items() if targets}
    problems = []
    for folder in sorted(set(documented) | set(actual)):
        have, said = actual.get(folder, set()), documented.get(folder, set())
        if have != said:
            problems.append(f"{path}: {folder} -> {' '.join(sorted(have)) or '(nothing)'} in the "
                            f"sources, {' '.join(sorted(said)) or '(nothing)'} in the document")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), "..", ".."))
    parser.add_argument("--dot", action="store_true", help="print the graph for Graphviz")
    parser.add_argument("--split-engine", action="store_true",
                        help="engine/core, engine/services, ... as folders of their own")
    parser.add_argument("--doc", help="a Markdown file whose listed arrows must match")
    args = parser.parse_args()
    # The headless rule needs the engine's subfolders even when they count as
    # one for the cycle check.
    edges = read_graph(os.path.abspath(args.root), args.split_engine)
    if args.dot:
        print("digraph folders {")
        for source, targets in sorted(edges.items()):
            for target in sorted(targets):
                print(f'  "{source}" -> "{target}";')
        print("}")
    else:
        for source, targets in sorted(edges.items()):
            print(f"{source} -> {' '.join(sorted(targets)) or '(nothing)'}")
    problems = broken_rules(edges)
    if args.doc:
        problems += doc_differences(edges, args.doc)
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
