#!/usr/bin/env python3
"""The effect schema that `pfdtool schema` prints, checked with a real validator.

Every shipped example and the dump of every example and of a few hundred generated effect files
validate; documents that `pfdtool build` refuses (an unknown key, a wrong type, a value out of
range, a kind out of range) the schema refuses too; and over mutations of generated dumps,
whatever the schema accepts, `pfdtool build` accepts.
"""
import argparse
import copy
import json
import pathlib
import random
import subprocess
import sys
import tempfile
import unittest

try:
    import jsonschema
except ImportError:  # pragma: no cover - the message is the point
    sys.exit("python3-jsonschema is not installed (apt-get install python3-jsonschema)")

ARGS = None
GENERATED_COUNT = 300


def run(*args, **kwargs):
    return subprocess.run(args, capture_output=True, check=False, **kwargs)


class Effects:
    """A temporary folder holding the generated effect files and their dumps."""

    def __init__(self):
        self.folder = tempfile.TemporaryDirectory(prefix="flowtab-schema-")
        self.path = pathlib.Path(self.folder.name)
        written = run(ARGS.write_generated_effects, str(self.path), str(GENERATED_COUNT))
        if written.returncode != 0:
            raise RuntimeError(written.stderr.decode())
        self.dumps = {}
        for effect in sorted(self.path.glob("generated-*.pfd")):
            self.dumps[effect.name] = dump(effect)

    def build(self, document):
        """pfdtool build's verdict on `document`: (accepted, standard error)."""
        source = self.path / "mutated.json"
        source.write_text(json.dumps(document), encoding="utf-8")
        built = run(ARGS.pfdtool, "build", str(source), "-o", str(self.path / "mutated.pfd"))
        return built.returncode == 0, built.stderr.decode()


def dump(effect):
    dumped = run(ARGS.pfdtool, "dump", str(effect))
    if dumped.returncode != 0:
        raise RuntimeError(f"pfdtool dump {effect}: {dumped.stderr.decode()}")
    return json.loads(dumped.stdout)


def leaves(document, path=()):
    """Every (path, value) below `document` that is not an object or array."""
    if isinstance(document, dict):
        for key, value in document.items():
            yield from leaves(value, path + (key,))
    elif isinstance(document, list):
        for index, value in enumerate(document):
            yield from leaves(value, path + (index,))
    else:
        yield path, document


def objects(document, path=()):
    """Every (path, object) in `document`, itself included."""
    if isinstance(document, dict):
        yield path, document
        for key, value in document.items():
            yield from objects(value, path + (key,))
    elif isinstance(document, list):
        for index, value in enumerate(document):
            yield from objects(value, path + (index,))


def replaced(document, path, value):
    changed = copy.deepcopy(document)
    target = changed
    for step in path[:-1]:
        target = target[step]
    target[path[-1]] = value
    return changed


# Documents that pfdtool build refuses, with the start of its message. The schema cannot refuse
# an integer written as 5.0 (JSON Schema counts it as the integer 5), so that case is not here.
REFUSED = [
    ({"colour": 1}, "colour: unknown key"),
    ({"traceBounds": {"minX": 0, "minZ": 1}}, "traceBounds.minZ: unknown key"),
    ({"traceBounds.minX": 1}, "traceBounds.minX: unknown key"),
    ({"elementLists": [{"count": 1}]}, "elementLists[0].count: unknown key"),
    ({"elementLists": [{}, {}, {"items": [{"modulation": {"useCosin": 1}}]}]},
     "elementLists[2].items[0].modulation.useCosin: unknown key"),
    ({"elementLists": [{}, {"items": [{"angle": 1}]}]},
     "elementLists[1].items[0].angle: unknown key"),
    ({"elementLists": [{"kind": 2, "items": [{"angle": 1}]}]},
     "elementLists[0].items[0].angle: unknown key"),
    ({"timeStep": "fast"}, "timeStep: expected a number"),
    ({"timeStep": None}, "timeStep: expected a number"),
    ({"timeStep": "Infinity"}, "timeStep: expected a number"),
    ({"tolerance": "nan:0x3ff0000000000000"}, "tolerance: expected a number"),
    ({"tolerance": "nan:0x7ff0000000000000"}, "tolerance: expected a number"),
    ({"traceBounds": 5}, "traceBounds: expected an object"),
    ({"lineCount": 2147483648}, "lineCount: expected an integer"),
    ({"steps": -2147483649}, "steps: expected an integer"),
    ({"steps": "5"}, "steps: expected an integer"),
    ({"auxFlag": 256}, "auxFlag: expected an integer from 0 to 255"),
    ({"auxFlag": -1}, "auxFlag: expected an integer from 0 to 255"),
    ({"author": 7}, "author: expected a string"),
    ({"description": "\u0100"}, "description: U+0100 is above U+00FF"),
    ({"settings": "ok \U0001F600"}, "settings: U+1F600 is above U+00FF"),
    ({"elementLists": {}}, "elementLists: expected an array"),
    ({"elementLists": [{}, {}, {}, {}, {}]}, "elementLists: holds more than 4 entries"),
    ({"elementLists": [5]}, "elementLists[0]: expected an object"),
    ({"elementLists": [{"kind": 4, "items": [{}]}]}, "elementLists[0].kind: kind 4 is outside 0 to 3"),
    ({"elementLists": [{}, {"kind": -1, "items": [{}, {}]}]},
     "elementLists[1].kind: kind -1 is outside 0 to 3"),
    ({"elementLists": [{"kind": "1"}]}, "elementLists[0].kind: expected an integer"),
    ({"elementLists": [{"items": {}}]}, "elementLists[0].items: expected an array"),
    ({"elementLists": [{"items": [{"modulated": "yes"}]}]},
     "elementLists[0].items[0].modulated: expected an integer"),
    ({"steps": True}, "steps: expected an integer"),
    ({"elementLists": [{"items": [{"modulation": {"powerCentre": [1, 2]}}]}]},
     "elementLists[0].items[0].modulation.powerCentre: expected an object"),
    ({"elementLists": [{"items": [{}, {"position": {"x": "a"}}]}]},
     "elementLists[0].items[1].position.x: expected a number"),
]

# Documents that pfdtool build writes, so that every loadable file comes back, but with a warning
# naming the key, because flowtab or pfdtool trace refuse them; the schema refuses them too.
WARNED = [
    ({"version": 2}, "version"),
    ({"accuracy": 4}, "accuracy"),
    ({"integratorKind": -1}, "integratorKind"),
    ({"elementLists": [{"kind": 4}]}, "elementLists[0].kind"),
    ({"elementLists": [{}, {"kind": -1, "items": []}]}, "elementLists[1].kind"),
    ({"steps": -3}, "steps"),
]


class EffectSchemaTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        printed = run(ARGS.pfdtool, "schema")
        assert printed.returncode == 0, printed.stderr
        cls.printed = printed.stdout
        cls.schema = json.loads(printed.stdout)
        cls.validator = jsonschema.Draft202012Validator(cls.schema)
        cls.effects = Effects()

    def assertValid(self, document, name):
        errors = [f"{'/'.join(map(str, error.absolute_path))}: {error.message}"
                  for error in self.validator.iter_errors(document)]
        self.assertEqual(errors, [], name)

    def test_schema_is_a_draft_2020_12_schema_and_the_built_copy_is_it(self):
        jsonschema.Draft202012Validator.check_schema(self.schema)
        self.assertEqual(self.schema["$schema"], "https://json-schema.org/draft/2020-12/schema")
        self.assertEqual(pathlib.Path(ARGS.schema_file).read_bytes(), self.printed)

    def test_examples_and_their_dumps_are_accepted(self):
        examples = sorted(pathlib.Path(ARGS.examples).glob("*.json"))
        self.assertTrue(examples)
        for example in examples:
            self.assertValid(json.loads(example.read_text(encoding="utf-8")), example.name)
            built = pathlib.Path(ARGS.built_examples) / (example.stem + ".pfd")
            self.assertValid(dump(built), built.name)

    def test_generated_dumps_are_accepted(self):
        self.assertEqual(len(self.effects.dumps), GENERATED_COUNT)
        incomplete = 0
        below_zero = 0
        for name, document in self.effects.dumps.items():
            incomplete += document.get("complete") is False
            if document.get("steps", 0) < 0:
                # Compiled as 0, which the schema names as the least value; build warns.
                below_zero += 1
                self.assertFalse(self.validator.is_valid(document), name)
                self.assertValid(dict(document, steps=0), name)
            else:
                self.assertValid(document, name)
        self.assertGreater(incomplete, 0, "cut-short effects are among the dumps")
        self.assertGreater(below_zero, 0, "effects with negative steps are among the dumps")

    def test_a_schema_key_is_valid_and_build_ignores_it(self):
        document = {"$schema": "file:///usr/share/flowtab/effect.schema.json", "steps": 3}
        self.assertValid(document, "$schema")
        self.assertEqual(self.effects.build(document), (True, ""))

    def test_refuses_what_build_refuses(self):
        for document, message in REFUSED:
            with self.subTest(document=document):
                accepted, error = self.effects.build(document)
                self.assertFalse(accepted)
                self.assertIn(f": {message}", error)
                self.assertFalse(self.validator.is_valid(document))

    def test_refuses_what_build_writes_with_a_warning(self):
        for document, key in WARNED:
            with self.subTest(document=document):
                accepted, error = self.effects.build(document)
                self.assertTrue(accepted, error)
                self.assertIn(f": warning: {key}: ", error)
                self.assertFalse(self.validator.is_valid(document))

    def test_over_mutated_dumps_what_the_schema_accepts_build_accepts(self):
        chooser = random.Random(16)
        names = sorted(self.effects.dumps)
        refused_by_build = 0
        for mutation in range(400):
            original = self.effects.dumps[chooser.choice(names)]
            document = mutate(original, chooser, mutation % len(MUTATIONS))
            accepted, error = self.effects.build(document)
            refused_by_build += not accepted
            if self.validator.is_valid(document):
                self.assertTrue(accepted, f"mutation {mutation}: the schema accepts; {error}")
        self.assertGreater(refused_by_build, 100)


def add_unknown_key(document, chooser):
    path, target = chooser.choice(list(objects(document)))
    target["unknownKey"] = 1


def retype_leaf(document, chooser):
    path, value = chooser.choice(list(leaves(document)))
    wrong = "x" if not isinstance(value, str) else 5
    return replaced(document, path, chooser.choice([wrong, None, [], {}, True]))


def push_integer_out_of_range(document, chooser):
    integers = [(path, value) for path, value in leaves(document)
                if isinstance(value, int) and not isinstance(value, bool)]
    path, _ = chooser.choice(integers)
    return replaced(document, path, chooser.choice([2**31, -2**31 - 1, 256, -1, 4]))


def change_list_kind(document, chooser):
    lists = document.get("elementLists", [])
    if lists:
        chooser.choice(lists)["kind"] = chooser.randint(-2, 5)


def change_value(document, chooser):
    path, value = chooser.choice(list(leaves(document)))
    if isinstance(value, bool):
        return replaced(document, path, not value)
    if isinstance(value, int):
        return replaced(document, path, value + chooser.randint(-3, 3))
    if isinstance(value, float):
        return replaced(document, path, chooser.choice([value * 2, -value, "inf", "-nan"]))
    return replaced(document, path, value + "\u00e9")


def drop_key(document, chooser):
    candidates = [(path, target) for path, target in objects(document) if target]
    path, target = chooser.choice(candidates)
    del target[chooser.choice(list(target))]


MUTATIONS = [add_unknown_key, retype_leaf, push_integer_out_of_range, change_list_kind,
             change_value, drop_key]


def mutate(original, chooser, which):
    document = copy.deepcopy(original)
    changed = MUTATIONS[which](document, chooser)
    return document if changed is None else changed


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--pfdtool", required=True)
    parser.add_argument("--write-generated-effects", required=True)
    parser.add_argument("--examples", required=True)
    parser.add_argument("--built-examples", required=True)
    parser.add_argument("--schema-file", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
