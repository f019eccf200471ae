#!/usr/bin/env python3
"""Rewrites the shipped scene files in their short forms, keeping every loaded scene unchanged.

    python3 tools/convert_scenes.py [--build-dir build]

What it does, in this order, to assets/scenes/*.json and the files they include:
  1. groups: every pupil template's root joins "pupils" and its two hands join "hands";
  2. records: lists paired by index (RECORDS below) become one list of records;
  3. lists of references: each run of paths that is exactly what a "group:" or an "all:Type under
     /Path" selector stands for (in the loader's document order) becomes that selector;
  4. "set" blocks: the same change written for every member of a group inside one template copy
     becomes one "group:" change.
Only scene files' own lists and set blocks are rewritten in steps 3 and 4; templates of included
files are shared by several scenes and keep their paths.

The loaded scenes are compared before and after through build/tools/scene_digest (the same
canonical text the digest test hashes); if any scene loads differently, every file is put back
and the tool fails. It is deterministic and may be run again on converted or partly converted
files: what is already short stays as it is.
"""
import argparse
import collections
import json
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCENES = os.path.join(ROOT, "assets", "scenes")

# component type -> (records name, [(record key, list field), ...]), as the components' Describe says.
RECORDS = {
    "ItemUnlockScript": ("locks", [("lock", "lockButton"), ("item", "toUnlockItem"),
                                   ("price", "amountRequiredToUnlock"), ("text", "unlockingText"),
                                   ("notEnoughText", "notEnoughCoinText")]),
    "SelectionScript": ("rooms", [("picture", "content"), ("scene", "contentSceneName")]),
    "Button": ("onClick", [("target", "clickTargets"), ("operation", "clickOperations")]),
    "ParentGate": ("answers", [("button", "answerButtons"), ("text", "answerTexts")]),
}
GROUPS = ["pupils", "hands"]
# What a platform component is on an object says nothing about its part in the game ("every
# circle collider" is not "every coin"), so "all:" selectors name game components only.
PLATFORM_TYPES = {"Camera", "SpriteRenderer", "SpriteMask", "LineRenderer", "BoxCollider2D", "CircleCollider2D",
                  "PolygonCollider2D", "EdgeCollider2D", "Rigidbody2D", "AudioSource", "Animator",
                  "ParticleSystem", "Canvas", "RectTransform", "Image", "Text", "Button", "Slider", "ScrollRect"}
LINE = 100  # a list of numbers (or one short string) shorter than this stays on one line


# ---------------------------------------------------------------------------------------------
# Files

class File:
    def __init__(self, path):
        self.path = path
        with open(path, encoding="utf-8") as f:
            self.text = f.read()
        self.doc = json.loads(self.text, object_pairs_hook=collections.OrderedDict)
        second = self.text.split("\n", 2)[1] if "\n" in self.text else ""
        self.indent = max(1, len(second) - len(second.lstrip(" ")))

    def dump(self):
        return compact(self.doc, self.indent, 0) + "\n"


def compact(v, indent, level):
    """JSON with short lists of numbers, and lists of one short string, on one line."""
    inner = " " * (indent * (level + 1))
    if isinstance(v, dict):
        if not v:
            return "{}"
        items = [inner + json.dumps(k, ensure_ascii=False) + ": " + compact(x, indent, level + 1) for k, x in v.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * (indent * level) + "}"
    if isinstance(v, list):
        if not v:
            return "[]"
        scalars = all(not isinstance(x, (dict, list, str)) for x in v) or (len(v) == 1 and isinstance(v[0], str))
        one = "[" + ", ".join(json.dumps(x, ensure_ascii=False) for x in v) + "]"
        if scalars and len(inner) + len(one) <= LINE:
            return one
        return "[\n" + ",\n".join(inner + compact(x, indent, level + 1) for x in v) + "\n" + " " * (indent * level) + "]"
    return json.dumps(v, ensure_ascii=False)


def load_files():
    files = collections.OrderedDict()
    for name in sorted(os.listdir(SCENES)):
        if name.endswith(".json"):
            files[name] = File(os.path.join(SCENES, name))
    common = os.path.join(SCENES, "common")
    for name in sorted(os.listdir(common)):
        if name.endswith(".json"):
            files["common/" + name] = File(os.path.join(common, name))
    return files


def write_tree(files, folder):
    os.makedirs(os.path.join(folder, "common"), exist_ok=True)
    for rel, f in files.items():
        with open(os.path.join(folder, rel), "w", encoding="utf-8") as out:
            out.write(f.dump())


# ---------------------------------------------------------------------------------------------
# The loaded scenes, as scene_digest describes them

class Digest:
    def __init__(self, tool):
        self.tool = tool

    def describe(self, path):
        r = subprocess.run([self.tool, "describe", path], capture_output=True, text=True)
        if r.returncode != 0:
            raise RuntimeError(path + " does not load:\n" + r.stderr)
        return r.stdout


class Model:
    """Object paths in document order and the component types each holds."""

    def __init__(self, text):
        self.order = []
        self.types = {}
        self.lists = {}  # object path -> {field: [values]} of the first matching component lines
        cur = None
        for line in text.splitlines():
            if line.startswith("/"):
                cur = line
                self.order.append(cur)
                self.types[cur] = []
            elif line.startswith(" + ") and cur:
                self.types[cur].append(line[3:].split(" ")[0])
        self.index = {p: i for i, p in enumerate(self.order)}

    def all_under(self, type_, top):
        prefix = "/" if top is None else top + "/"
        return [p for p in self.order if p.startswith(prefix) and type_ in self.types[p]]


def probe_group(digest, files, scene, group, folder):
    """Members of a group in one scene, in document order, as the loader itself expands them."""
    f = files[scene]
    doc = json.loads(json.dumps(f.doc), object_pairs_hook=collections.OrderedDict)
    doc["objects"].append({"name": "__probe__", "components": [
        {"type": "Button", "clickTargets": ["group:" + group], "clickOperations": []}]})
    path = os.path.join(folder, "__probe__.json")
    with open(path, "w", encoding="utf-8") as out:
        json.dump(doc, out)
    r = subprocess.run([digest.tool, "describe", path], capture_output=True, text=True)
    os.remove(path)
    if r.returncode != 0:
        return []
    lines = r.stdout.splitlines()
    at = lines.index("/__probe__")
    for line in lines[at:]:
        if line.strip().startswith("clickTargets = ["):
            body = line.strip()[len("clickTargets = ["):-1]
            return [x.split("#")[0] for x in body.split(", ")] if body else []
    return []


# ---------------------------------------------------------------------------------------------
# Walking nodes and component dicts

def nodes(node, fn, templates=None):
    """Calls fn on every node below node (a node or a list), depth first."""
    if isinstance(node, list):
        for n in node:
            nodes(n, fn)
        return
    if not isinstance(node, dict):
        return
    fn(node)
    for c in node.get("children", []):
        nodes(c, fn)


def all_nodes(doc, fn):
    for body in doc.get("templates", {}).values():
        nodes(body, fn)
    nodes(doc.get("objects", []), fn)


def component_dicts(doc):
    """(type, dict) of every component and every "set" change of a component in the file."""
    out = []

    def visit(n):
        for c in n.get("components", []):
            if isinstance(c, dict) and isinstance(c.get("type"), str):
                out.append((c["type"], c))
        for change in n.get("set", {}).values() if isinstance(n.get("set"), dict) else []:
            comps = change.get("components", {}) if isinstance(change, dict) else {}
            for key, fields in comps.items():
                if isinstance(fields, dict):
                    out.append((key.split("[")[0], fields))

    all_nodes(doc, visit)
    return out


def replace_keys(d, first, new_key, new_value, drop):
    """d with the keys in drop removed and new_key: new_value where first stood."""
    items = list(d.items())
    d.clear()
    for k, v in items:
        if k == first:
            d[new_key] = new_value
        if k not in drop:
            d[k] = v


# ---------------------------------------------------------------------------------------------
# Steps

def join(node, group):
    groups = node.setdefault("groups", [])
    if group not in groups:
        groups.append(group)


def step_groups(files):
    for rel, f in files.items():
        if not rel.startswith("common/"):
            continue
        for body in f.doc.get("templates", {}).values():
            types = [c.get("type") for c in body.get("components", []) if isinstance(c, dict)]
            if "CharacterManager" not in types or "template" in body:
                continue
            join(body, "pupils")

            def hands(n):
                kinds = [c.get("type") for c in n.get("components", []) if isinstance(c, dict)]
                if n.get("name") in ("LeftHand", "RightHand") and "PlacingObjectData" in kinds:
                    join(n, "hands")
            for c in body.get("children", []):
                nodes(c, hands)


def step_records(files):
    for f in files.values():
        for type_, d in component_dicts(f.doc):
            if type_ not in RECORDS:
                continue
            name, columns = RECORDS[type_]
            fields = [field for _, field in columns]
            if name in d or not all(isinstance(d.get(x), list) for x in fields):
                continue
            n = len(d[fields[0]])
            if any(len(d[x]) != n for x in fields):
                continue
            records = [collections.OrderedDict((key, d[field][i]) for key, field in columns) for i in range(n)]
            first = next(k for k in d if k in fields)
            replace_keys(d, first, name, records, set(fields))


def ancestors(path):
    parts = path.split("/")[1:]
    return ["/" + "/".join(parts[:i]) for i in range(len(parts) - 1, 0, -1)]


def cover(items, model, groups):
    """items with each run that a selector stands for replaced by that selector."""
    out = []
    i = 0
    while i < len(items):
        x = items[i]
        best = None
        if isinstance(x, str) and x.startswith("/") and x in model.index:
            cands = [("group:" + g, m) for g, m in groups.items() if m]
            for type_ in [t for t in model.types[x] if t not in PLATFORM_TYPES]:
                cands.append(("all:" + type_, model.all_under(type_, None)))
                for top in ancestors(x):
                    cands.append(("all:" + type_ + " under " + top, model.all_under(type_, top)))
            for sel, members in cands:
                n = len(members)
                if n >= 2 and items[i:i + n] == members and (best is None or n > len(best[1])):
                    best = (sel, members)
        if best:
            out.append(best[0])
            i += len(best[1])
        else:
            out.append(x)
            i += 1
    return out


def step_lists(f, model, groups):
    for _, d in component_dicts(f.doc):
        for k, v in list(d.items()):
            if isinstance(v, list) and len(v) >= 2 and all(isinstance(x, str) for x in v):
                shorter = cover(v, model, groups)
                if shorter != v:
                    d[k] = shorter


def node_name(n, templates):
    if isinstance(n.get("name"), str):
        return n["name"]
    t = n.get("template")
    body = templates.get(t, {})
    return body.get("name", t)


def step_sets(f, templates, groups):
    def visit(n, parent):
        path = parent + "/" + str(node_name(n, templates))
        s = n.get("set")
        if isinstance(s, dict) and "template" in n:
            for g, members in groups.items():
                inside = [m[len(path) + 1:] for m in members if m.startswith(path + "/")]
                if len(inside) < 2 or not all(k in s for k in inside):
                    continue
                values = [json.dumps(s[k]) for k in inside]
                if len(set(values)) != 1:
                    continue
                first = next(k for k in s if k in inside)
                replace_keys(s, first, "group:" + g, s[first], set(inside))
        for c in n.get("children", []):
            visit(c, path)

    for o in f.doc.get("objects", []):
        visit(o, "")


def all_templates(files):
    out = {}
    for f in files.values():
        out.update(f.doc.get("templates", {}))
    return out


# ---------------------------------------------------------------------------------------------

def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--build-dir", default=os.path.join(ROOT, "build"))
    args = ap.parse_args()
    subprocess.run(["cmake", "--build", args.build_dir, "--target", "scene_digest"], check=True,
                   stdout=subprocess.DEVNULL)
    digest = Digest(os.path.join(args.build_dir, "tools", "scene_digest"))
    files = load_files()
    originals = {rel: f.text for rel, f in files.items()}
    scenes = [rel for rel in files if not rel.startswith("common/")]
    before = {s: digest.describe(files[s].path) for s in scenes}

    step_groups(files)
    step_records(files)
    with tempfile.TemporaryDirectory() as tmp:
        write_tree(files, tmp)
        templates = all_templates(files)
        for s in scenes:
            model = Model(before[s])
            groups = collections.OrderedDict((g, probe_group(digest, files, s, g, tmp)) for g in GROUPS)
            step_lists(files[s], model, groups)
            step_sets(files[s], templates, groups)
        write_tree(files, tmp)
        changed = [s for s in scenes if digest.describe(os.path.join(tmp, s)) != before[s]]
    if changed:
        print("these scenes would load differently; nothing was written:", ", ".join(changed), file=sys.stderr)
        return 1
    for rel, f in files.items():
        text = f.dump()
        if text != originals[rel]:
            with open(f.path, "w", encoding="utf-8") as out:
                out.write(text)
            print("rewrote", rel, len(originals[rel].splitlines()), "->", len(text.splitlines()), "lines")
    return 0


if __name__ == "__main__":
    sys.exit(main())
