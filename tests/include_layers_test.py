#!/usr/bin/env python3
"""Checks the #include lines of src/ and apps/ against the layers.

The layers are the ones src/CMakeLists.txt declares: the platform at the bottom,
then each rampjet_game_layer(<name> FOLDERS ... LINKS ...) in turn, the apps on
top. A file may include its own layer and the layers its layer links
(transitively); the platform only itself; nothing includes the apps. Game code
includes no third-party header (only the C++ standard library besides the
project's own), and the game's subsystems hold components through
rj::Handle<T>, never as a raw pointer member.

  python3 tests/include_layers_test.py            run the checks
  python3 tests/include_layers_test.py --graph        print which folder includes which
  python3 tests/include_layers_test.py --layer-graph  the same between layers
"""

import os
import re
import sys
import tempfile
import unittest
from collections import defaultdict

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

STD_HEADERS = set("""
algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv chrono
cinttypes climits clocale cmath codecvt compare complex concepts condition_variable coroutine csetjmp
csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque exception
execution expected filesystem format forward_list fstream functional future initializer_list iomanip
ios iosfwd iostream istream iterator latch limits list locale map memory memory_resource mutex new
numbers numeric optional ostream queue random ranges ratio regex scoped_allocator semaphore set
shared_mutex source_location span sstream stack stdexcept stop_token streambuf string string_view
syncstream system_error thread tuple type_traits typeindex typeinfo unordered_map unordered_set
utility valarray variant vector version
""".split())

# Scene code builds objects and passes the components it has just made around
# while it builds; the components live on in the objects, not in its structs.
SCENE_FOLDERS = {"scenes"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".inl")


def source_files(root, top):
    for base, dirs, files in os.walk(os.path.join(root, top)):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(base, name), root)


class Layers:
    """The game layers of src/CMakeLists.txt, what each may include, and the
    layer of each file (from the target_sources calls of the folders)."""

    def __init__(self, root):
        self.below = {"platform": set()}
        text = read_cmake(os.path.join(root, "src", "CMakeLists.txt"))
        for name, args in re.findall(r"rampjet_game_layer\(\s*(\w+)([^)]*)\)", text):
            self.below[name] = set()
            for link in args.split()[1:]:
                link = link.split("::")[-1].removeprefix("rampjet_")
                self.below[name] |= {link} | self.below.get(link, set())
        self.folder_layers = defaultdict(set)
        self.file_layer = {}
        for folder in sorted(os.listdir(os.path.join(root, "src"))):
            cmake = os.path.join(root, "src", folder, "CMakeLists.txt")
            if folder == "platform" or not os.path.exists(cmake):
                continue
            for name, files in re.findall(r"target_sources\(\s*rampjet_(\w+)\s+PRIVATE([^)]*)\)", read_cmake(cmake)):
                for f in files.split():
                    self.folder_layers[folder].add(name)
                    self.file_layer[f"{folder}/{os.path.splitext(f)[0]}"] = name

    def of(self, path):
        """The layer of a file under src/ ("platform" for the platform), or None."""
        parts = path.split(os.sep)[1:]
        if parts[0] == "platform":
            return "platform"
        layers = self.folder_layers.get(parts[0], set())
        if len(layers) == 1:
            return next(iter(layers))
        return self.file_layer.get(os.path.splitext("/".join(parts))[0])


def read_cmake(path):
    with open(path, encoding="utf-8") as f:
        return re.sub(r"#[^\n]*", "", f.read())


def app_roots(root):
    apps = os.path.join(root, "apps")
    return [os.path.join(apps, d) for d in sorted(os.listdir(apps)) if os.path.isdir(os.path.join(apps, d))]


def resolve(root, path, target, roots):
    """The file a quoted include names, relative to the repository ("apps/..."
    for the apps' headers), or None when it is none of the project's."""
    here = os.path.join(root, os.path.dirname(path), target)
    if os.path.exists(here):
        return os.path.relpath(os.path.normpath(here), root)
    if os.path.exists(os.path.join(root, "src", target)):
        return os.path.join("src", target)
    for r in roots:
        if os.path.exists(os.path.join(r, target)):
            return os.path.relpath(os.path.join(r, target), root)
    return None


def top_of(path):
    parts = path.split(os.sep)
    return "apps" if parts[0] == "apps" else "src/" + parts[1] if parts[0] == "src" else None


def includes(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1) == "<", m.group(2)


def component_types(root):
    """Names of the classes that derive, directly or not, from rj::Component."""
    bases = defaultdict(set)
    decl = re.compile(r"\b(?:class|struct)\s+(\w+)(?:\s+final)?\s*:\s*([^{;]+)\{")
    for path in source_files(root, "src"):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for name, base_list in decl.findall(text):
            for base in base_list.split(","):
                base = re.sub(r"\b(public|protected|private|virtual)\b", "", base).strip()
                base = re.sub(r"<.*", "", base).split("::")[-1].strip()
                bases[name].add(base)
    found = {"Component"}
    changed = True
    while changed:
        changed = False
        for name, bs in bases.items():
            if name not in found and bs & found:
                found.add(name)
                changed = True
    return found


def raw_component_members(root, path, components):
    """(line, type, name) of each raw pointer data member to a component type."""
    member = re.compile(r"^\s*(?:mutable\s+)?(?:const\s+)?(?:rj::)?(\w+)\s*(?:const\s*)?\*\s*(\w+)\s*(?:=\s*nullptr\s*|\{\s*\}\s*)?;")
    scopes = []
    pending_class = False
    found = []
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            code = re.sub(r'"(\\.|[^"\\])*"', '""', line.split("//")[0])
            if re.search(r"\b(class|struct)\s+\w+[^;()]*$", code) or re.search(r"\b(class|struct)\s+\w+[^;()]*\{", code):
                pending_class = True
            if scopes and scopes[-1] == "class":
                m = member.match(code)
                if m and m.group(1) in components:
                    found.append((number, m.group(1), m.group(2)))
            for ch in code:
                if ch == "{":
                    scopes.append("class" if pending_class else "block")
                    pending_class = False
                elif ch == "}" and scopes:
                    scopes.pop()
            if ";" in code and "{" not in code:
                pending_class = False
    return found


def check(root):
    """Every broken rule as "file:line: message", in file order."""
    layers = Layers(root)
    roots = app_roots(root)
    components = component_types(root)
    problems = []
    for top in ("src", "apps"):
        for path in source_files(root, top):
            own = top_of(path)
            own_folder = own.split("/", 1)[1] if own.startswith("src/") else None
            game = own_folder is not None and own_folder != "platform"
            own_layer = layers.of(path) if own_folder else None
            if game and own_layer is None:
                problems.append(f"{path}:1: belongs to no layer; list it in {own}/CMakeLists.txt")
            for number, angled, target in includes(root, path):
                where = f"{path}:{number}"
                if angled:
                    if game and target not in STD_HEADERS:
                        problems.append(f"{where}: game code includes the third-party header <{target}>;"
                                        " reach it through src/platform")
                    continue
                dest = resolve(root, path, target, roots)
                if dest is None or own == "apps":
                    continue
                if top_of(dest) == "apps":
                    problems.append(f"{where}: includes \"{target}\" from apps/; nothing below the apps may")
                    continue
                dest_layer = layers.of(dest)
                if dest_layer == own_layer or dest_layer is None:
                    continue
                if own_layer == "platform":
                    problems.append(f"{where}: the platform includes game code \"{target}\"")
                elif dest_layer not in layers.below.get(own_layer, set()):
                    problems.append(f"{where}: layer {own_layer} includes \"{target}\" of layer {dest_layer},"
                                    " which is not below it")
            if game and own_folder not in SCENE_FOLDERS:
                for number, type_name, name in raw_component_members(root, path, components):
                    problems.append(f"{path}:{number}: member {name} holds the component {type_name} by raw"
                                    f" pointer; hold it as rj::Handle<{type_name}>")
    return problems


def include_graph(root, by_layer=False):
    """{folder: {folder it includes: count}} over the game's folders of src/,
    or the same between layers."""
    layers = Layers(root)
    name = layers.of if by_layer else (lambda path: path.split(os.sep)[1])
    graph = defaultdict(lambda: defaultdict(int))
    roots = app_roots(root)
    for path in source_files(root, "src"):
        if path.startswith(os.path.join("src", "platform")):
            continue
        for _, angled, target in includes(root, path):
            dest = None if angled else resolve(root, path, target, roots)
            if dest and dest.startswith("src" + os.sep) and layers.of(dest) != "platform" and name(dest) != name(path):
                graph[name(path)][name(dest)] += 1
    return graph


class IncludeLayersTest(unittest.TestCase):
    def test_sources_keep_to_their_layers(self):
        problems = check(REPO)
        self.assertEqual(problems, [], "\n" + "\n".join(problems))

    def test_each_broken_rule_is_named_with_its_file_and_line(self):
        # A small tree declared like the repository: low < mid, low < side, top
        # above both; the folder "shared" holds a file of low and one of top.
        files = {
            "src/CMakeLists.txt": "rampjet_game_layer(low LINKS rampjet::platform)\n"
                                  "rampjet_game_layer(mid LINKS rampjet::low)  # mid\n"
                                  "rampjet_game_layer(side LINKS rampjet::low)\n"
                                  "rampjet_game_layer(top\n  LINKS rampjet::mid rampjet::side)\n",
            "src/low/CMakeLists.txt": "target_sources(rampjet_low PRIVATE player.h)\n",
            "src/mid/CMakeLists.txt": "target_sources(rampjet_mid PRIVATE\n  uses.cpp\n)\n",
            "src/side/CMakeLists.txt": "target_sources(rampjet_side PRIVATE thing.h)\n",
            "src/top/CMakeLists.txt": "target_sources(rampjet_top PRIVATE view.h)\n",
            "src/shared/CMakeLists.txt": "target_sources(rampjet_low PRIVATE base.cpp)\n"
                                         "target_sources(rampjet_top PRIVATE driver.cpp)\n",
            "src/platform/engine/component.h": "#pragma once\nclass Component {};\n",
            "src/platform/engine/fine.h": '#pragma once\n#include "platform/engine/component.h"\n#include <vector>\n',
            "src/low/player.h": "#pragma once\nclass Player : public Component {};\n",
            "src/low/mover.h": "#pragma once\nclass Mover final : public Player {};\n",
            "src/mid/uses.cpp": '#include "low/player.h"\n#include "mid/uses.h"\n#include <string>\n',
            "src/mid/uses.h": "#pragma once\nstruct Uses {\n  void Run() { Player* local = nullptr; (void)local; }\n"
                              "  int* count = nullptr;\n};\n",
            "src/side/thing.h": "#pragma once\n",
            "src/shared/base.h": '#pragma once\n#include "low/player.h"\n',
            "src/shared/base.cpp": '#include "shared/base.h"\n',
            "src/shared/driver.h": '#pragma once\n#include "shared/base.h"\n#include "mid/uses.h"\n',
            "src/top/view.h": '#pragma once\n#include "low/player.h"\n#include "side/thing.h"\n',
            "apps/sim/fit/fit.h": "#pragma once\n",
            "apps/sim/main.cpp": '#include "fit/fit.h"\n#include "top/view.h"\n#include <nlohmann/json.hpp>\n',
        }
        plants = [
            # (file, text after a first line, the line the report names, what it must say)
            ("src/platform/engine/wrong.cpp", '#include "mid/uses.h"', 2, "the platform includes game code"),
            ("src/low/up.cpp", '#include "top/view.h"', 2, 'layer low includes "top/view.h" of layer top'),
            ("src/mid/peer.cpp", '#include "side/thing.h"', 2, 'layer mid includes "side/thing.h" of layer side'),
            ("src/shared/base.cpp", '#include "shared/driver.h"', 2,
             'layer low includes "shared/driver.h" of layer top'),
            ("src/shared/loose.h", "#pragma once", 1, "belongs to no layer; list it in src/shared/CMakeLists.txt"),
            ("src/top/app.cpp", '#include "fit/fit.h"', 2, "from apps/"),
            ("src/mid/json.cpp", "#include <nlohmann/json.hpp>", 2, "third-party header <nlohmann/json.hpp>"),
            ("src/mid/abi.cpp", "#include <cxxabi.h>", 2, "third-party header <cxxabi.h>"),
            ("src/top/holder.h", "class Holder {\n public:\n  Mover* mover_ = nullptr;\n};", 4,
             "member mover_ holds the component Mover by raw pointer"),
            ("src/top/nested.cpp", "namespace {\nstruct Cache {\n  const Player *player;\n};\n}", 4,
             "member player holds the component Player"),
        ]
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                write(root, path, text)
            self.assertEqual(check(root), [], "the fixture itself is clean")
            for path, text, line, message in plants:
                with self.subTest(path=path):
                    full = os.path.join(root, path)
                    before = read(full) if os.path.exists(full) else None
                    write(root, path, "// first line\n" + text + "\n")
                    problems = check(root)
                    self.assertEqual(len(problems), 1, problems)
                    self.assertTrue(problems[0].startswith(f"{path}:{line}: "), problems)
                    self.assertIn(message, problems[0])
                    if before is None:
                        os.remove(full)
                    else:
                        write(root, path, before)


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    if "--graph" in sys.argv or "--layer-graph" in sys.argv:
        for folder, edges in sorted(include_graph(REPO, "--layer-graph" in sys.argv).items()):
            print(f"{folder:13} -> " + " ".join(f"{d}({n})" for d, n in sorted(edges.items())))
        sys.exit(0)
    unittest.main()
