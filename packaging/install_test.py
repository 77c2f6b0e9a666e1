#!/usr/bin/env python3
"""`cmake --install` into an empty prefix, and the installed programs run from there.

The prefix holds exactly the programs, pfdtool's sound and video module, their compressed
manual pages, the shell completions, the effect schema and the examples (JSON and .pfd). The installed flowtab and pfdtool, run from an
unrelated folder with a plain PATH, compile, dump, build and trace the installed examples
exactly as the programs in the build folder do, and no installed text names the source or
build folder.
"""
import argparse
import gzip
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

ARGS = None


def run(program, *args, cwd=None):
    environment = {"PATH": "/usr/bin:/bin", "LC_ALL": "C", "HOME": cwd or "/"}
    return subprocess.run([str(program), *map(str, args)], capture_output=True, cwd=cwd,
                          env=environment, check=False)


class InstallTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="flowtab-install-")
        root = pathlib.Path(cls.folder.name)
        cls.prefix = root / "prefix"
        cls.work = root / "work"
        cls.work.mkdir()
        installed = subprocess.run(
            [ARGS.cmake, "--install", ARGS.build_dir, "--prefix", str(cls.prefix)],
            capture_output=True, check=False)
        assert installed.returncode == 0, installed.stderr.decode()
        cls.build = pathlib.Path(ARGS.build_dir)
        cls.source = pathlib.Path(ARGS.source_dir)
        cls.examples = sorted(path.stem for path in (cls.source / "examples").glob("*.json"))
        cls.flowtab = cls.prefix / "bin/flowtab"
        cls.pfdtool = cls.prefix / "bin/pfdtool"

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def example(self, name, extension):
        return self.prefix / "share/doc/flowtab/examples" / (name + extension)

    def test_the_prefix_holds_exactly_what_an_install_promises(self):
        expected = {
            "bin/flowtab", "bin/pfdtool",
            "share/man/man1/flowtab.1.gz", "share/man/man1/pfdtool.1.gz",
            "share/bash-completion/completions/flowtab",
            "share/bash-completion/completions/pfdtool",
            "share/zsh/site-functions/_flowtab",
            "share/zsh/site-functions/_pfdtool",
            "share/fish/vendor_completions.d/flowtab.fish",
            "share/fish/vendor_completions.d/pfdtool.fish",
            "share/flowtab/effect.schema.json",
            "share/doc/flowtab/copyright",
            "share/doc/flowtab/changelog.gz",
            "share/doc/flowtab/README.md",
            f"{ARGS.media_dir}/flowtab-media.so",
        }
        for name in self.examples:
            expected |= {f"share/doc/flowtab/examples/{name}.json",
                         f"share/doc/flowtab/examples/{name}.pfd"}
        found = {str(path.relative_to(self.prefix))
                 for path in self.prefix.rglob("*") if not path.is_dir()}
        self.assertEqual(found, expected)
        for program in ("flowtab", "pfdtool"):
            self.assertTrue(os.access(self.prefix / "bin" / program, os.X_OK), program)

    def test_installed_flowtab_compiles_every_installed_example_as_the_built_one_does(self):
        self.assertTrue(self.examples)
        for name in self.examples:
            with self.subTest(example=name):
                shown = run(self.flowtab, self.example(name, ".pfd"), cwd=self.work)
                self.assertEqual(shown.returncode, 3)
                reference = run(self.build / "flowtab", self.build / f"examples/{name}.pfd")
                self.assertEqual(shown.stdout, reference.stdout)

                # The "HDKB" header holds the effect's name as given, so both are given it alike.
                options = ("-f2", "-x64", "-y48")
                compiled = run(self.flowtab, f"{name}.pfd", self.work / "installed.tab", *options,
                               cwd=self.example(name, ".pfd").parent)
                self.assertEqual(compiled.returncode, 0, compiled.stdout)
                reference = run(self.build / "flowtab", f"{name}.pfd", self.work / "reference.tab",
                                *options, cwd=self.build / "examples")
                self.assertEqual(reference.returncode, 0)
                self.assertEqual((self.work / "installed.tab").read_bytes(),
                                 (self.work / "reference.tab").read_bytes())

    def test_installed_pfdtool_rebuilds_dumps_and_traces_the_installed_examples(self):
        for name in self.examples:
            with self.subTest(example=name):
                effect = self.example(name, ".pfd")
                built = run(self.pfdtool, "build", self.example(name, ".json"), "-o", "built.pfd",
                            cwd=self.work)
                self.assertEqual(built.returncode, 0, built.stderr)
                self.assertEqual((self.work / "built.pfd").read_bytes(), effect.read_bytes())

                dumped = run(self.pfdtool, "dump", effect, "-o", "dumped.json", cwd=self.work)
                self.assertEqual(dumped.returncode, 0, dumped.stderr)
                again = run(self.pfdtool, "build", "dumped.json", "-o", "again.pfd", cwd=self.work)
                self.assertEqual(again.returncode, 0, again.stderr)
                self.assertEqual((self.work / "again.pfd").read_bytes(), effect.read_bytes())

                traced = run(self.pfdtool, "trace", effect, "100,100", cwd=self.work)
                self.assertEqual(traced.returncode, 0, traced.stderr)
                reference = run(self.build / "pfdtool", "trace", effect, "100,100")
                self.assertEqual(traced.stdout, reference.stdout)

    def test_installed_pfdtool_knows_its_version_and_prints_the_installed_schema(self):
        version = run(self.pfdtool, "--version", cwd=self.work)
        self.assertEqual(version.stdout.decode(), f"pfdtool {ARGS.version}\n")
        schema = run(self.pfdtool, "schema", cwd=self.work)
        self.assertEqual(schema.returncode, 0)
        installed = self.prefix / "share/flowtab/effect.schema.json"
        self.assertEqual(schema.stdout, installed.read_bytes())

    def test_manual_pages_and_completions_are_the_built_ones(self):
        for program in ("flowtab", "pfdtool"):
            with self.subTest(program=program):
                compressed = self.prefix / f"share/man/man1/{program}.1.gz"
                page = gzip.decompress(compressed.read_bytes())
                self.assertEqual(page, (self.build / f"man/{program}.1").read_bytes())
                completion = self.prefix / "share/bash-completion/completions" / program
                script = f"source '{completion}' && complete -p {program}"
                registered = subprocess.run(["bash", "--norc", "-c", script],
                                            capture_output=True, check=False)
                self.assertEqual(registered.stdout.decode().split()[-1], program, registered.stderr)

    def test_installed_pfdtool_loads_its_sound_and_video_module(self):
        name = self.examples[0]
        made = run(self.pfdtool, "preview", self.example(name, ".pfd"), "--frames", "2", "-o",
                   self.work / "preview.webm", cwd=self.work)
        self.assertEqual(made.returncode, 0, made.stderr)
        self.assertGreater((self.work / "preview.webm").stat().st_size, 0)

    def test_no_installed_text_names_the_source_or_build_folder(self):
        folders = [str(self.source.resolve()).encode(), str(self.build.resolve()).encode()]
        for path in self.prefix.rglob("*"):
            if path.is_dir() or path.parent.name == "bin" or path.suffix == ".so":
                continue
            content = path.read_bytes()
            if path.suffix == ".gz":
                content = gzip.decompress(content)
            for folder in folders:
                self.assertNotIn(folder, content, str(path))


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--media-dir", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
