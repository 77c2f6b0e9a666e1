#!/usr/bin/env python3
"""Browser tests of the design page as a design tool: honest state, zoom and snapping, nudging,
duplicating and pasting, stacked elements, the history, saving a designer's JSON, downloads,
the layout at three widths, and how fast an edit shows.

Usage: design_tool_test.py PFDTOOL FLOWTAB BUILT_EXAMPLES_DIR SOURCE_EXAMPLES_DIR [TEST ...]

Every test starts its own `pfdtool design` on its own copy of an example and its own Chromium,
so the tests do not depend on one another or on their order. Screenshots go to
FLOWTAB_SCREENSHOTS when it names a folder.
"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import unittest

from design_page_test import DesignPage, DesignServer, WAIT_SECONDS, downloaded, read_bytes, wait_until

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.wheel_input import ScrollOrigin
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

PFDTOOL, FLOWTAB, BUILT_EXAMPLES, SOURCE_EXAMPLES = (sys.argv[1:5] + [None] * 4)[:4]


def items(effect, kind):
    return next(entry["items"] for entry in effect["elementLists"] if entry["kind"] == kind)


def on_grid(value, step):
    return abs(value / step - round(value / step)) < 1e-9


class ToolTest(unittest.TestCase):
    """One example copied into a fresh folder, its own server and its own page."""

    example = "whirlpool.json"
    effect_name = None

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="flowtab-design-tool-")
        self.downloads = os.path.join(self.folder, "downloads")
        os.mkdir(self.downloads)
        self.effect = os.path.join(self.folder, self.effect_name or self.example or "new.json")
        if self.example:
            self.prepare(os.path.join(SOURCE_EXAMPLES, self.example), self.effect)
        self.server = DesignServer(self.effect)
        self.page = DesignPage(self.server, self.downloads)
        self.driver = self.page.driver

    def prepare(self, source, target):
        shutil.copy(source, target)

    def tearDown(self):
        self.page.close()
        code = self.server.stop()
        shutil.rmtree(self.folder, ignore_errors=True)
        self.assertEqual(code, 0, "pfdtool design stops cleanly on Ctrl-C")

    # ---- gestures and looks ----

    def state(self):
        return self.server.effect_state()

    def vortex(self):
        return items(self.state()["effect"], 3)[0]

    def pick_in_list(self, list_index, index=0, shift=False):
        row = self.driver.find_element(By.CSS_SELECTOR, f'#element-list li[data-list="{list_index}"][data-index="{index}"]')
        if shift:
            ActionChains(self.driver).key_down(Keys.SHIFT).click(row).key_up(Keys.SHIFT).perform()
        else:
            row.click()

    def selection(self):
        return self.page.script("return window.flowtabDesign.state.selection.map(r => [r.list, r.index])")

    def focus_field(self):
        self.page.script("document.getElementById('field').focus()")

    def grid_step(self):
        return self.page.script("return window.flowtabDesign.gridStep()")

    def pointer_path(self, points, modifier=None, press=True):
        """Presses at the first viewport point, moves through the others and releases, holding
        `modifier` throughout (the key device pauses while the pointer acts)."""
        actions = ActionChains(self.driver)
        pointer = actions.w3c_actions.pointer_action
        keys = actions.w3c_actions.key_action
        steps = [lambda: pointer.move_to_location(*points[0]), pointer.pointer_down]
        steps += [lambda p=p: pointer.move_to_location(*p) for p in points[1:]]
        steps.append(pointer.pointer_up)
        if modifier:
            keys.key_down(modifier)
            pointer.pause(0)
        for step in steps:
            step()
            if modifier:
                keys.pause(0)
        if modifier:
            keys.key_up(modifier)
            pointer.pause(0)
        actions.perform()

    def click_at(self, point, modifier=None):
        self.pointer_path([point], modifier)

    def box(self, element_id):
        return self.page.script(
            "const b = document.getElementById(arguments[0]).getBoundingClientRect();"
            "return {top: b.top, height: b.height, left: b.left, width: b.width};", element_id)

    def screenshot(self, name):
        folder = os.environ.get("FLOWTAB_SCREENSHOTS")
        if folder and os.path.isdir(folder):
            self.driver.save_screenshot(os.path.join(folder, name))


class HonestStateTest(ToolTest):
    def test_invalid_field_stays_marked_while_a_drag_applies_and_save_is_refused(self):
        page = self.page
        saved = read_bytes(self.effect)
        self.pick_in_list(3)
        path = "elementLists[3].items[0].strength"
        page.type_into(path, "4OO")
        wait_until(lambda: "not applied" in page.message_for(path), "the mark on the strength")
        page.drag_plane((320, 240), (400, 200))
        page.settle()
        steps = [row.text for row in self.driver.find_elements(By.CSS_SELECTOR, "#history-list li")]
        self.assertEqual(steps[1:], ["strength of vortex 1: 400 → 4OO (not applied)", "move vortex 1"])
        vortex = self.vortex()
        self.assertEqual((vortex["position"]["x"], vortex["position"]["y"]), (400, 200))
        self.assertEqual(vortex["strength"], 400)
        self.assertEqual(page.field_input(path).get_attribute("value"), "4OO")
        self.assertIn("error", page.field_input(path).get_attribute("class"))
        self.assertIn("not applied", page.message_for(path))
        page.chord([Keys.CONTROL], "s")
        wait_until(lambda: "Not saved" in page.status(), "the refusal to save")
        self.assertEqual(read_bytes(self.effect), saved)
        # Mended, it applies and saves.
        page.type_into(path, "410")
        page.settle()
        page.chord([Keys.CONTROL], "s")
        wait_until(lambda: "Saved" in page.status(), "the save")
        self.assertEqual(items(json.loads(read_bytes(self.effect)), 3)[0]["strength"], 410)

    def test_refused_table_shows_its_reason_on_the_preview_with_a_way_to_the_field(self):
        page = self.page
        page.type_into("steps", "200")
        page.settle()
        layout = self.driver.find_element(By.ID, "layout")
        layout.send_keys("Linux")
        for option, value in (("table-width", "2048"), ("table-height", "2048")):
            box = self.driver.find_element(By.ID, option)
            box.send_keys(Keys.CONTROL, "a")
            box.send_keys(value, Keys.TAB)
        overlay = self.driver.find_element(By.ID, "preview-state")
        wait_until(lambda: overlay.is_displayed() and "No table" in overlay.text, "the reason on the preview")
        self.assertIn("refused", self.driver.find_element(By.ID, "preview").get_attribute("class"))
        self.screenshot("refused_table.png")
        self.driver.find_element(By.ID, "preview-go").click()
        self.assertEqual(page.script("return document.activeElement.dataset.path"), "steps")


    def test_slow_compile_shows_a_spinner_on_the_preview(self):
        page = self.page
        overlay = self.driver.find_element(By.ID, "preview-state")
        self.assertFalse(overlay.is_displayed())
        # Every answer now takes over half a second to arrive, as a large table would.
        self.driver.execute_cdp_cmd("Network.enable", {})
        self.driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": False, "latency": 600, "downloadThroughput": -1, "uploadThroughput": -1})
        page.type_into("steps", "4")
        wait_until(lambda: overlay.is_displayed() and "busy" in overlay.get_attribute("class"), "the spinner")
        self.assertIn("Compiling", overlay.text)
        self.driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        page.settle()
        wait_until(lambda: not overlay.is_displayed(), "the spinner to go")
        self.assertEqual(self.state()["effect"]["steps"], 4)


class ViewTest(ToolTest):
    def test_wheel_zoom_keeps_the_point_under_the_pointer(self):
        page = self.page
        canvas = self.driver.find_element(By.ID, "field")
        box = self.box("field")
        pointer = (round(box["left"] + box["width"] * 0.3), round(box["top"] + box["height"] * 0.6))
        plane = page.script(
            "const b = document.getElementById('field').getBoundingClientRect();"
            "const s = window.flowtabDesign.toScreen(0, 0), t = window.flowtabDesign.toScreen(1, 1);"
            "const scale = t.x - s.x;"
            "return [(arguments[0] - b.left - s.x) / scale, (s.y - (arguments[1] - b.top)) / scale];", *pointer)
        origin = ScrollOrigin.from_viewport(*pointer)
        ActionChains(self.driver).scroll_from_origin(origin, 0, -300).perform()
        wait_until(lambda: float(canvas.get_attribute("data-zoom")) > 1.2, "the zoom")
        after = page.canvas_point(*plane)
        self.assertAlmostEqual(after[0], pointer[0], delta=1)
        self.assertAlmostEqual(after[1], pointer[1], delta=1)
        self.assertLess(self.grid_step(), 20)
        page.press("f")
        wait_until(lambda: float(canvas.get_attribute("data-zoom")) == 1.0, "the fit")

    def test_snapping_lands_on_the_grid_and_shift_moves_freely(self):
        page = self.page
        step = self.grid_step()
        page.drag_plane((320, 240), (353.3, 187.1))
        page.settle()
        position = self.vortex()["position"]
        self.assertTrue(on_grid(position["x"], step) and on_grid(position["y"], step), position)
        start = (position["x"], position["y"])
        sx, sy = page.canvas_point(*start)
        self.pointer_path([(sx + 7 * k, sy + 3 * k) for k in range(6)], Keys.SHIFT)
        page.settle()
        free = self.vortex()["position"]
        self.assertFalse(on_grid(free["x"], step) and on_grid(free["y"], step), free)
        self.assertTrue(on_grid(free["x"], step / 10) and on_grid(free["y"], step / 10), free)

    def test_arrow_keys_nudge_by_a_grid_step_and_shift_by_ten(self):
        page = self.page
        self.pick_in_list(3)
        step = self.grid_step()
        self.focus_field()
        page.press(Keys.ARROW_RIGHT)
        page.chord([Keys.SHIFT], Keys.ARROW_UP)
        page.settle()
        position = self.vortex()["position"]
        self.assertAlmostEqual(position["x"], 320 + step)
        self.assertAlmostEqual(position["y"], 240 + 10 * step)
        # The sink below stayed where it was.
        self.assertEqual(items(self.state()["effect"], 1)[0]["position"], {"x": 320.0, "y": 240.0})


class ElementTest(ToolTest):
    def test_duplicate_then_copy_and_paste(self):
        page = self.page
        self.pick_in_list(3)
        self.focus_field()
        page.chord([Keys.CONTROL], "d")
        page.settle()
        vortices = items(self.state()["effect"], 3)
        self.assertEqual(len(vortices), 2)
        step = self.grid_step()
        self.assertEqual(vortices[1]["position"], {"x": 320 + 2 * step, "y": 240 - 2 * step})
        # The copy keeps the envelope, its centres moved with it.
        moved = {key: value for key, value in vortices[1]["modulation"].items() if not key.endswith("Centre")}
        kept = {key: value for key, value in vortices[0]["modulation"].items() if not key.endswith("Centre")}
        self.assertEqual(moved, kept)
        self.assertEqual(vortices[1]["modulation"]["cosineCentre"], vortices[1]["position"])
        self.assertEqual(self.selection(), [[3, 1]])
        page.chord([Keys.CONTROL], "c")
        copied = page.script("return window.flowtabDesign.state.clipboard")
        self.assertEqual(json.loads(copied)["elements"][0]["kind"], 3)
        page.chord([Keys.CONTROL], "v")
        page.settle()
        vortices = items(self.state()["effect"], 3)
        self.assertEqual(len(vortices), 3)
        self.assertEqual(vortices[2]["strength"], vortices[1]["strength"])

    def test_rectangle_and_shift_click_select_several_that_move_together(self):
        page = self.page
        self.pick_in_list(1)
        self.pick_in_list(3, shift=True)
        self.assertEqual(sorted(self.selection()), [[1, 0], [3, 0]])
        self.focus_field()
        page.press(Keys.ARROW_LEFT)
        page.settle()
        effect = self.state()["effect"]
        step = self.grid_step()
        self.assertEqual(items(effect, 1)[0]["position"]["x"], 320 - step)
        self.assertEqual(items(effect, 3)[0]["position"]["x"], 320 - step)
        page.press(Keys.ESCAPE)
        self.assertEqual(self.selection(), [])
        self.pointer_path([page.canvas_point(250, 300), page.canvas_point(300, 250), page.canvas_point(390, 180)],
                          Keys.SHIFT)
        self.assertEqual(sorted(self.selection()), [[1, 0], [3, 0]])
        # A drag of one moves both.
        page.drag_plane((320 - step, 240), (400 - step, 200))
        page.settle()
        effect = self.state()["effect"]
        for kind in (1, 3):
            self.assertEqual(items(effect, kind)[0]["position"], {"x": 400 - step, "y": 200})

    def test_hidden_sink_is_reached_from_the_list_and_by_cycling(self):
        page = self.page
        centre = page.canvas_point(320, 240)
        self.click_at(centre)
        self.assertEqual(self.selection(), [[3, 0]])
        self.click_at(centre)
        self.assertEqual(self.selection(), [[1, 0]])
        self.assertIn("source 1", self.driver.find_element(By.ID, "element-title").text)
        self.click_at(centre, Keys.ALT)
        self.assertEqual(self.selection(), [[3, 0]])
        self.pick_in_list(1)
        self.assertEqual(self.selection(), [[1, 0]])
        row = self.driver.find_element(By.CSS_SELECTOR, '#element-list li[data-list="1"]')
        self.assertIn("selected", row.get_attribute("class"))
        # The sink's own inspector edits the sink.
        page.type_into("elementLists[1].items[0].strength", "-200")
        page.settle()
        self.assertEqual(items(self.state()["effect"], 1)[0]["strength"], -200)
        self.assertEqual(self.vortex()["strength"], 400)


class InspectorTest(ToolTest):
    def test_inspector_labels_fields_and_folds_envelope_terms_that_are_off(self):
        page = self.page
        self.pick_in_list(3)
        label = self.driver.find_element(By.CSS_SELECTOR, 'label[for="field-elementLists-3-items-0-modulation-useCosine"]')
        self.assertIn("Envelope: cosine term", label.text)
        self.assertIn("modulation.useCosine", label.text)
        # The help line comes from the schema's description of the key.
        schema = json.loads(self.server.request("GET", "/api/schema")[1])
        help_text = schema["$defs"]["modulation"]["properties"]["useCosine"]["description"]
        self.assertIn(help_text, self.driver.find_element(By.CSS_SELECTOR, '[data-term="cosine"]').get_attribute("textContent"))
        # The cosine term is on: its fields show; the logarithm term is off: only its switch shows.
        self.assertTrue(page.field_input("elementLists[3].items[0].modulation.cosineFrequency").is_displayed())
        self.assertFalse(page.field_input("elementLists[3].items[0].modulation.logScale").is_displayed())
        self.assertFalse(page.field_input("elementLists[3].items[0].modulation.logCentre.x").is_displayed())
        page.field_input("elementLists[3].items[0].modulation.useLog").click()
        page.settle()
        self.assertTrue(page.field_input("elementLists[3].items[0].modulation.logScale").is_displayed())
        self.assertEqual(self.vortex()["modulation"]["useLog"], 1)
        # A coded value has its menu, and the menu sets it.
        menu = self.driver.find_element(By.CSS_SELECTOR, '[data-menu-for="integratorKind"]')
        self.assertIn("3 adaptive", menu.find_element(By.CSS_SELECTOR, "option:checked").text)
        menu.find_element(By.CSS_SELECTOR, 'option[value="1"]').click()
        page.settle()
        self.assertEqual(self.state()["effect"]["integratorKind"], 1)


class HistoryTest(ToolTest):
    def test_history_names_its_steps_goes_back_three_and_survives_a_reload(self):
        page = self.page
        self.pick_in_list(3)
        path = "elementLists[3].items[0].strength"
        for value in ("410", "420", "430"):
            page.type_into(path, value)
            page.settle()
        self.focus_field()
        page.press(Keys.ARROW_RIGHT)
        page.settle()
        rows = lambda: [row.text for row in self.driver.find_elements(By.CSS_SELECTOR, "#history-list li")]
        names = rows()
        self.assertEqual(len(names), 5)
        self.assertEqual(names[1], "strength of vortex 1: 400 → 410")
        self.assertEqual(names[4], "nudge vortex 1")
        self.driver.find_element(By.CSS_SELECTOR, '#history-list li[data-step="1"]').click()
        page.settle()
        vortex = self.vortex()
        self.assertEqual(vortex["strength"], 410)
        self.assertEqual(vortex["position"]["x"], 320)
        self.driver.refresh()
        wait_until(lambda: page.script("return document.body.dataset.tableRevision") not in (None, "0"), "the page again")
        page.settle()
        self.assertEqual(rows(), names)
        current = self.driver.find_element(By.CSS_SELECTOR, "#history-list li.current")
        self.assertEqual(current.get_attribute("data-step"), "1")
        page.chord([Keys.CONTROL, Keys.SHIFT], "z")
        page.settle()
        self.assertEqual(self.vortex()["strength"], 420)


class SchemaKeepingTest(ToolTest):
    """whirlpool.json as a designer keeps it: with a "$schema" key in front."""

    def prepare(self, source, target):
        with open(source) as stream:
            written = json.load(stream)
        with open(target, "w") as stream:
            json.dump({"$schema": "effect.schema.json", **written}, stream, indent=2)

    def test_save_keeps_key_order_and_schema_and_builds_to_the_download(self):
        page = self.page
        with open(self.effect) as stream:
            before = json.load(stream)
        self.pick_in_list(3)
        page.type_into("elementLists[3].items[0].strength", "250")
        page.type_into("steps", "4")
        page.settle()
        page.chord([Keys.CONTROL], "s")
        wait_until(lambda: "Saved" in page.status(), "the save")
        with open(self.effect) as stream:
            after = json.load(stream)
        self.assertEqual(list(after), list(before))
        self.assertEqual(after["$schema"], "effect.schema.json")
        self.assertEqual(after["steps"], 4)
        self.assertEqual(items(after, 3)[0]["strength"], 250)
        self.assertEqual(list(items(after, 3)[0]), list(items(before, 3)[0]))
        self.assertLess(os.path.getsize(self.effect), 2 * len(json.dumps(before, indent=2)))
        self.driver.find_element(By.ID, "download-pfd").click()
        built = os.path.join(self.folder, "built.pfd")
        run = subprocess.run([PFDTOOL, "build", self.effect, "-o", built], capture_output=True, timeout=WAIT_SECONDS)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(downloaded(self.downloads, "whirlpool.pfd"), read_bytes(built))


class DownloadTest(ToolTest):
    effect_name = "w1.json"

    def test_tables_in_every_layout_equal_flowtab_on_the_built_effect(self):
        page = self.page
        pfd = os.path.join(self.folder, "w1.pfd")
        run = subprocess.run([PFDTOOL, "build", self.effect, "-o", pfd], capture_output=True, timeout=WAIT_SECONDS)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn("w1.pfd", self.driver.find_element(By.ID, "download-tab").get_attribute("title"))
        # A file changed on disk does not stop a download.
        with open(self.effect, "a") as stream:
            stream.write("\n")
        cases = [("DOS", {}, []), ("Linux", {"table-width": "100", "table-height": "70"}, ["-f2", "-x100", "-y70"]),
                 ("Cthugha-4-Winamp", {}, ["-f3"])]
        for number, (layout, boxes, options) in enumerate(cases):
            with self.subTest(layout=layout):
                self.driver.find_element(By.ID, "layout").send_keys(layout)
                for option, value in boxes.items():
                    box = self.driver.find_element(By.ID, option)
                    box.send_keys(Keys.CONTROL, "a")
                    box.send_keys(value, Keys.TAB)
                page.settle()
                self.driver.find_element(By.ID, "download-tab").click()
                table = downloaded(self.downloads, "w1.tab")
                os.remove(os.path.join(self.downloads, "w1.tab"))
                expected = os.path.join(self.folder, f"flowtab{number}.tab")
                run = subprocess.run([FLOWTAB, pfd, expected] + options, capture_output=True, timeout=WAIT_SECONDS)
                self.assertEqual(run.returncode, 0, run.stdout)
                self.assertEqual(table, read_bytes(expected))


class LayoutTest(ToolTest):
    def measure(self):
        return {name: self.box(name) for name in ("toolbar", "status-bar", "field", "side", "preview")}

    def test_layout_at_three_widths(self):
        page = self.page
        sides = {}
        for width in (900, 1280, 1920):
            self.driver.set_window_size(width, 1000)
            wait_until(lambda: page.script("return window.innerWidth") <= width, "the window size")
            time.sleep(0.2)
            quiet = self.measure()
            page.script("window.flowtabDesign.state.selection = []")
            page.type_into("steps", "many steps, far more than any toolbar has room for " * 3)
            wait_until(lambda: page.status(), "a long message")
            self.screenshot(f"layout_{width}.png")
            loud = self.measure()
            with self.subTest(width=width):
                self.assertLess(quiet["toolbar"]["height"], 50)
                self.assertEqual(loud["toolbar"]["height"], quiet["toolbar"]["height"])
                self.assertEqual(loud["field"]["top"], quiet["field"]["top"])
                self.assertEqual(loud["status-bar"]["height"], quiet["status-bar"]["height"])
                self.assertGreater(loud["field"]["width"], loud["side"]["width"])
            page.type_into("steps", "5")
            page.settle()
            sides[width] = quiet
        self.assertLess(sides[900]["side"]["width"], sides[1280]["side"]["width"])
        self.assertGreater(sides[1920]["preview"]["width"], 1.4 * sides[1280]["preview"]["width"])
        # Below 900 px the side panel shows one section at a time, chosen by its tabs.
        self.driver.set_window_size(880, 1000)
        wait_until(lambda: self.driver.find_element(By.ID, "side-tabs").is_displayed(), "the side tabs")
        self.driver.find_element(By.CSS_SELECTOR, '#side-tabs button[data-tab="history"]').click()
        self.assertTrue(self.driver.find_element(By.ID, "history-list").is_displayed())
        self.assertFalse(self.driver.find_element(By.ID, "preview").is_displayed())


class SpeedTest(ToolTest):
    """How long an edit takes to show its streamlines and its table, in two layouts. The
    figures are printed, not checked."""

    def test_edits_show_new_streamlines_and_table(self):
        page = self.page
        self.pick_in_list(3)
        report = []
        for layout in ("DOS", "Cthugha-4-Winamp"):
            self.driver.find_element(By.ID, "layout").send_keys(layout)
            page.settle()
            page.script("window.flowtabDesign.state.timings.length = 0")
            self.focus_field()
            for k in range(12):
                page.press(Keys.ARROW_RIGHT if k % 2 else Keys.ARROW_LEFT)
                page.settle()
            timings = page.timings()
            lines = [t["lines"] for t in timings]
            tables = [t["table"] for t in timings]
            self.assertTrue(lines and tables)
            report.append(f"{layout}: {len(timings)} nudges, streamlines median {statistics.median(lines):.1f} ms "
                          f"max {max(lines):.1f} ms; table median {statistics.median(tables):.1f} ms "
                          f"max {max(tables):.1f} ms")
        print("\nspeed on whirlpool: " + "; ".join(report), flush=True)


if __name__ == "__main__":
    if not SOURCE_EXAMPLES:
        print(__doc__)
        sys.exit(2)
    unittest.main(argv=[sys.argv[0], "-v"] + sys.argv[5:])
