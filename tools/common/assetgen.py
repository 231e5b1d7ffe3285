"""What the asset generators under tools/ share: where the repository and its assets are, and
how they write JSON.

Every generator writes the same bytes for the same input: no clocks, no unseeded random draws,
and dictionaries in the order the generator builds them (Python keeps insertion order), so
`scripts/regenerate` followed by `git status` shows exactly what a change to a generator did.

A generator imports it with

    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
    import assetgen
"""

import json
import os
import re

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")


def _open_for_writing(path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return open(path, "w", encoding="utf-8", newline="\n")


def write_json(path, data, compact=False):
    """`data` as JSON, indented by one space a level, or on one line when `compact`."""
    with _open_for_writing(path) as f:
        if compact:
            json.dump(data, f, ensure_ascii=False, separators=(",", ":"))
        else:
            json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")


_NUMBER_LIST = re.compile(r"\[\s*(-?[0-9.e+-]+(?:,\s*-?[0-9.e+-]+)*)\s*\]")


def write_json_number_rows(path, data):
    """Indented JSON with every list of numbers (a vector, a key) on one line."""
    text = json.dumps(data, ensure_ascii=False, indent=1)
    text = _NUMBER_LIST.sub(lambda m: "[" + ", ".join(x.strip() for x in m.group(1).split(",")) + "]", text)
    with _open_for_writing(path) as f:
        f.write(text + "\n")


def write_json_object_lines(path, head, items):
    """A long JSON document as `head` and then one compact item a line: `head` is the text up to
    the opening of the list ('{"name":"X","objects":['), closed by ']}' after the last item.
    Keeps files of many objects diffable line by line."""
    with _open_for_writing(path) as f:
        f.write(head + "\n")
        f.write(",\n".join(json.dumps(o, ensure_ascii=False, separators=(",", ":")) for o in items))
        f.write("\n]}\n")


def walk(entry):
    """A scene or prefab node and every node below it, parents first."""
    yield entry
    for child in entry.get("children", []):
        yield from walk(child)
