#!/usr/bin/env python3
"""Browser tests of the design page: headless Chromium driven by Selenium, as a designer uses it.

Usage: design_page_test.py PFDTOOL FLOWTAB EXAMPLES_DIR [TEST ...]

Each test starts `pfdtool design` on its own copy of an example (or a new file) in a fresh
folder, opens the address it prints in a browser of its own and works the page with the mouse
and the keyboard; what the page did is checked through the JSON API (with a session of the
test's own, from a fresh address asked for with Enter), on disk and against flowtab. The tests
depend on no order and each passes alone. Chromium and chromedriver come from FLOWTAB_CHROMIUM and
FLOWTAB_CHROMEDRIVER, or from the PATH.
"""
import base64
import http.server
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.error
import urllib.request

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
except ImportError:
    print("design_page_test: python3-selenium is missing (apt-get install python3-selenium)")
    sys.exit(1)

PFDTOOL, FLOWTAB, EXAMPLES = sys.argv[1:4] if len(sys.argv) >= 4 else (None, None, None)
# Every wait in these tests is bounded; none of them measures anything.
WAIT_SECONDS = 20

CHROMIUM_FLAGS = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update", "--disable-sync",
                  "--window-size=1400,900",
                  # A made-up microphone (a beep) that needs no permission prompt, for the live view.
                  "--use-fake-device-for-media-stream", "--use-fake-ui-for-media-stream",
                  "--autoplay-policy=no-user-gesture-required"]


def find_program(variable, names):
    if os.environ.get(variable):
        return os.environ[variable]
    for name in names:
        found = shutil.which(name)
        if found:
            return found
    raise RuntimeError(f"none of {', '.join(names)} is on the PATH; set {variable}")


def wait_until(condition, what):
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError(f"timed out waiting for {what}")


class DesignServer:
    """`pfdtool design EFFECT` running in the background, and its API for checks."""

    def __init__(self, effect_path):
        self.process = subprocess.Popen([PFDTOOL, "design", effect_path], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.address = self.process.stdout.readline().strip()
        if not self.address.startswith("http://127.0.0.1:"):
            self.process.kill()
            raise RuntimeError("pfdtool design printed no address: " + self.process.stderr.read())
        self.origin = self.address.split("/#")[0]
        self.key = self.address.split("#key=", 1)[1]
        self.secret = None

    def fresh_address(self):
        """Presses Enter in the server's terminal; the new one-time address it prints."""
        self.process.stdin.write("\n")
        self.process.stdin.flush()
        return self.process.stdout.readline().strip()

    def open_session(self, key):
        status, body = self.request("POST", "/api/session", {"key": key}, session=False)
        return json.loads(body).get("secret") if status == 200 else None

    def request(self, method, path, body=None, session=True):
        if session and self.secret is None:
            # The test's own session, from an address of its own: the page has the printed one.
            self.secret = self.open_session(self.fresh_address().split("#key=", 1)[1])
            assert self.secret, "the test's own address opens no session"
        headers = {"Origin": self.origin}
        if session:
            headers["X-Flowtab-Session"] = self.secret
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.origin + path, data=data, method=method, headers=headers)
        try:
            with urllib.request.urlopen(request, timeout=WAIT_SECONDS) as response:
                return response.status, response.read()
        except urllib.error.HTTPError as error:
            return error.code, error.read()

    def effect_state(self):
        status, body = self.request("GET", "/api/effect")
        assert status == 200, status
        return json.loads(body)

    def stop(self):
        # With unsaved changes the first Ctrl-C only warns; the second quits.
        self.process.send_signal(2)
        try:
            code = self.process.wait(timeout=1)
        except subprocess.TimeoutExpired:
            self.process.send_signal(2)
            code = self.process.wait(timeout=WAIT_SECONDS)
        for stream in (self.process.stdin, self.process.stdout, self.process.stderr):
            stream.close()
        return code


class RecordingServer:
    """Another local user's web server on another port: it answers every request with a small
    page and keeps every request's headers."""

    def __init__(self):
        seen = self.seen = []

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                seen.append(self.path + "\n" + str(self.headers))
                body = b"<!doctype html><title>elsewhere</title><img src='/pixel.png'>"
                self.send_response(200)
                self.send_header("Content-Type", "text/html")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *arguments):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.origin = f"http://127.0.0.1:{self.server.server_address[1]}"
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class DesignPage:
    """Chromium on the design page, with the few gestures a designer makes."""

    def __init__(self, server, downloads, address=None, wait_for_table=True):
        options = webdriver.ChromeOptions()
        options.binary_location = find_program("FLOWTAB_CHROMIUM", ["chromium", "chromium-browser"])
        self.profile = tempfile.mkdtemp(prefix="flowtab-chromium-")
        for flag in CHROMIUM_FLAGS + [f"--user-data-dir={self.profile}"]:
            options.add_argument(flag)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        service = Service(find_program("FLOWTAB_CHROMEDRIVER", ["chromedriver"]))
        self.driver = webdriver.Chrome(service=service, options=options)
        self.driver.set_script_timeout(WAIT_SECONDS)
        self.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": downloads})
        self.driver.get(address or server.address)
        if wait_for_table:
            self.wait_for_table()

    def wait_for_table(self):
        wait_until(lambda: self.script("return document.body.dataset.tableRevision") not in (None, "0"),
                   "the first table")
        self.settle()

    def close(self):
        self.driver.quit()
        shutil.rmtree(self.profile, ignore_errors=True)

    def script(self, code, *arguments):
        return self.driver.execute_script(code, *arguments)

    def settle(self):
        """Waits until every edit has reached the server and its streamlines and table are drawn."""
        self.driver.execute_async_script(
            "window.flowtabDesign.settled().then(arguments[arguments.length - 1])")

    def canvas_point(self, x, y):
        """The viewport pixel at which the field canvas shows plane point (x, y)."""
        return self.script(
            "const box = document.getElementById('field').getBoundingClientRect();"
            "const p = window.flowtabDesign.toScreen(arguments[0], arguments[1]);"
            "return [Math.round(box.left + p.x), Math.round(box.top + p.y)];", x, y)

    def click_plane(self, x, y):
        sx, sy = self.canvas_point(x, y)
        actions = ActionChains(self.driver)
        actions.w3c_actions.pointer_action.move_to_location(sx, sy).click()
        actions.perform()

    def drag_plane(self, start, end, steps=8):
        sx, sy = self.canvas_point(*start)
        ex, ey = self.canvas_point(*end)
        actions = ActionChains(self.driver)
        pointer = actions.w3c_actions.pointer_action
        pointer.move_to_location(sx, sy).pointer_down()
        for k in range(1, steps + 1):
            pointer.move_to_location(round(sx + (ex - sx) * k / steps), round(sy + (ey - sy) * k / steps))
        pointer.pointer_up()
        actions.perform()

    def press(self, *keys):
        """Presses keys in whatever has the focus (without clicking anything first)."""
        ActionChains(self.driver).send_keys(*keys).perform()

    def chord(self, modifiers, key):
        actions = ActionChains(self.driver)
        for modifier in modifiers:
            actions.key_down(modifier)
        actions.send_keys(key)
        for modifier in reversed(modifiers):
            actions.key_up(modifier)
        actions.perform()

    def field_input(self, path):
        return self.driver.find_element(By.CSS_SELECTOR, f'[data-path="{path}"]')

    def type_into(self, path, text):
        """Selects the field's text and types over it, as a person does, then presses Enter."""
        field = self.field_input(path)
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys(text, Keys.ENTER)

    def message_for(self, path):
        return self.driver.find_element(By.CSS_SELECTOR, f'[data-message-for="{path}"]').text

    def status(self):
        return self.driver.find_element(By.ID, "status").text

    def click(self, element_id):
        self.driver.find_element(By.ID, element_id).click()

    def timings(self):
        return self.script("return window.flowtabDesign.state.timings")

    def preview_pixels(self):
        return self.script("return document.getElementById('preview').toDataURL()")


def write_tone_wav(path, seconds, rate):
    """A 16-bit stereo WAV: 440 Hz on the left, 660 Hz on the right."""
    import math
    import struct
    frames = bytearray()
    for n in range(seconds * rate):
        t = n / rate
        frames += struct.pack("<hh", int(20000 * math.sin(2 * math.pi * 440 * t)),
                              int(12000 * math.sin(2 * math.pi * 660 * t)))
    header = struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + len(frames), b"WAVE", b"fmt ", 16, 1, 2,
                         rate, rate * 4, 4, 16, b"data", len(frames))
    with open(path, "wb") as stream:
        stream.write(header + bytes(frames))


def vortices(state):
    return next(entry["items"] for entry in state["effect"]["elementLists"] if entry["kind"] == 3)


def sources(state):
    return next(entry["items"] for entry in state["effect"]["elementLists"] if entry["kind"] == 1)


def read_bytes(path):
    with open(path, "rb") as stream:
        return stream.read()


def downloaded(folder, name):
    path = os.path.join(folder, name)
    wait_until(lambda: os.path.exists(path) and not os.path.exists(path + ".crdownload"), "the download of " + name)
    return read_bytes(path)


class PageFixture(unittest.TestCase):
    """For each test: its own folder, its own copy of `example` (or a new file), its own design
    server and a browser of its own on the page."""

    effect_name = "new.pfd"
    example = None

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="flowtab-design-")
        self.downloads = os.path.join(self.folder, "downloads")
        os.mkdir(self.downloads)
        self.effect = os.path.join(self.folder, self.effect_name)
        if self.example:
            shutil.copy(os.path.join(EXAMPLES, self.example), self.effect)
        self.server = DesignServer(self.effect)
        self.addCleanup(self.stop_server)
        self.page = DesignPage(self.server, self.downloads)
        self.addCleanup(self.page.close)

    def stop_server(self):
        code = self.server.stop()
        shutil.rmtree(self.folder, ignore_errors=True)
        self.assertEqual(code, 0, "pfdtool design stopped with this code after Ctrl-C")

    def select_first_vortex(self):
        position = vortices(self.server.effect_state())[0]["position"]
        self.page.click_plane(position["x"], position["y"])
        path = "elementLists[3].items[0].strength"
        wait_until(lambda: self.page.field_input(path).is_displayed(), "the element inspector")
        return path


class NewEffectTest(PageFixture):
    """An effect built from nothing with the mouse, then edited, saved and undone."""

    def add_vortex_and_source(self):
        page = self.page
        page.driver.find_element(By.CSS_SELECTOR, '.add-kind[data-kind="3"]').click()
        page.click_plane(320, 240)
        page.driver.find_element(By.CSS_SELECTOR, '.add-kind[data-kind="1"]').click()
        page.click_plane(160, 120)
        page.press(Keys.ESCAPE)
        page.settle()

    def test_effect_built_with_the_mouse_is_saved_and_compiles_to_the_downloaded_table(self):
        self.add_vortex_and_source()
        state = self.server.effect_state()
        self.assertEqual(len(vortices(state)), 1)
        self.assertEqual(len(sources(state)), 1)
        vortex = vortices(state)[0]["position"]
        source = sources(state)[0]["position"]
        self.assertAlmostEqual(vortex["x"], 320, delta=1.5)
        self.assertAlmostEqual(vortex["y"], 240, delta=1.5)
        self.assertAlmostEqual(source["x"], 160, delta=1.5)
        self.assertAlmostEqual(source["y"], 120, delta=1.5)
        self.assertFalse(os.path.exists(self.effect))

        self.page.chord([Keys.CONTROL], "s")
        wait_until(lambda: os.path.exists(self.effect), "the saved file")
        wait_until(lambda: "Saved" in self.page.status(), "the saved message")
        self.assertEqual(self.server.effect_state()["savedRevision"], state["revision"])

        self.page.click("download-tab")
        self.page.click("download-pfd")
        table = downloaded(self.downloads, "new.tab")
        self.assertEqual(downloaded(self.downloads, "new.pfd"), read_bytes(self.effect))
        compiled = os.path.join(self.folder, "flowtab.tab")
        run = subprocess.run([FLOWTAB, self.effect, compiled], capture_output=True, timeout=WAIT_SECONDS)
        self.assertEqual(run.returncode, 0, run.stdout)
        self.assertEqual(len(table), 130560)
        self.assertEqual(read_bytes(compiled), table)


    def test_the_listed_kinds_are_offered_and_each_starts_as_its_new_item(self):
        page = self.page
        kinds = json.loads(self.server.request("GET", "/api/kinds")[1])["kinds"]
        self.assertEqual([kind["code"] for kind in kinds], [0, 1, 2, 3])
        self.assertEqual(
            page.script("return [...document.querySelectorAll('.add-kind')]"
                        ".map((b) => [Number(b.dataset.kind), b.textContent, b.title])"),
            [[k["code"], k["buttonLabel"], "Click in the field to add a " + k["label"]] for k in kinds])
        self.assertEqual(
            page.script("return [...document.getElementById('element-kind').options]"
                        ".map((o) => [Number(o.value), o.textContent])"),
            [[k["code"], k["label"]] for k in kinds])
        for k, kind in enumerate(kinds):
            page.driver.find_element(By.CSS_SELECTOR, f'.add-kind[data-kind="{kind["code"]}"]').click()
            page.click_plane(100 + 140 * k, 240)
            page.press(Keys.ESCAPE)
        page.settle()

        def items_of(code):
            lists = self.server.effect_state()["effect"]["elementLists"]
            return next(entry["items"] for entry in lists if entry["kind"] == code)

        own = {name for kind in kinds for name in kind["fields"]}
        for kind in kinds:
            items = items_of(kind["code"])
            self.assertEqual(len(items), 1, kind["name"])
            for key, value in kind["newItem"].items():
                self.assertEqual(items[0][key], value, f"{kind['name']} {key}")
            self.assertEqual(own & set(items[0]), set(kind["fields"]), kind["name"])

        # A uniform flow made a vortex loses its angle, and takes it back as a uniform flow.
        page.click_plane(100, 240)
        wait_until(lambda: page.driver.find_element(By.ID, "element-kind").is_displayed(), "the element inspector")
        for code, count in [(3, 2), (0, 1)]:
            page.script("const s = document.getElementById('element-kind'); s.value = arguments[0];"
                        "s.dispatchEvent(new Event('change'));", str(code))
            page.settle()
            moved = items_of(code)
            self.assertEqual(len(moved), count)
            self.assertEqual("angle" in moved[-1], code == 0)


class ExampleEditTest(PageFixture):
    """Edits on a copy of a shipped example: drags, the inspector, undo, the preview and a
    change made elsewhere."""

    effect_name = "whirlpool.pfd"
    example = "whirlpool.pfd"

    def test_dragging_an_element_moves_it(self):
        before = vortices(self.server.effect_state())[0]["position"]
        self.page.drag_plane((before["x"], before["y"]), (before["x"] + 100, before["y"] - 60))
        self.page.settle()
        after = vortices(self.server.effect_state())[0]["position"]
        self.assertAlmostEqual(after["x"], before["x"] + 100, delta=1.5)
        self.assertAlmostEqual(after["y"], before["y"] - 60, delta=1.5)

    def test_strength_typed_in_the_inspector_changes_the_streamlines(self):
        page = self.page
        path = self.select_first_vortex()
        lines_before = page.script("return window.flowtabDesign.lines()")
        page.type_into(path, "-900")
        page.settle()
        self.assertEqual(vortices(self.server.effect_state())[0]["strength"], -900)
        self.assertNotEqual(page.script("return window.flowtabDesign.lines()"), lines_before)

    def test_invalid_value_is_shown_beside_its_field_and_nothing_is_saved(self):
        page = self.page
        saved = read_bytes(self.effect)
        state = self.server.effect_state()
        strength = vortices(state)[0]["strength"]
        path = self.select_first_vortex()
        page.type_into(path, "strong")
        wait_until(lambda: page.message_for(path), "the message beside the strength")
        self.assertIn("expected a number", page.message_for(path))
        page.chord([Keys.CONTROL], "s")
        wait_until(lambda: "Not saved" in page.status(), "the refusal to save")
        self.assertEqual(read_bytes(self.effect), saved)
        after = self.server.effect_state()
        self.assertEqual(after["revision"], state["revision"])
        self.assertEqual(vortices(after)[0]["strength"], strength)

        # A value that pfdtool build accepts but flowtab refuses is a warning, and is applied.
        page.type_into(path, str(strength))
        page.type_into("accuracy", "7")
        page.settle()
        self.assertIn("flowtab refuses", page.message_for("accuracy"))
        self.assertEqual(self.server.effect_state()["effect"]["accuracy"], 7)
        page.type_into("accuracy", "1")
        page.settle()
        self.assertEqual(page.message_for("accuracy"), "")

    def test_undo_and_redo(self):
        page = self.page
        original = vortices(self.server.effect_state())[0]["strength"]
        strength = self.select_first_vortex()
        page.type_into(strength, "450")
        page.settle()
        page.driver.find_element(By.ID, "field").click()
        page.press(Keys.ESCAPE)
        page.chord([Keys.CONTROL], "z")
        page.settle()
        self.assertEqual(vortices(self.server.effect_state())[0]["strength"], original)
        page.chord([Keys.CONTROL, Keys.SHIFT], "z")
        page.settle()
        self.assertEqual(vortices(self.server.effect_state())[0]["strength"], 450)

    def test_preview_changes_between_frames(self):
        page = self.page
        page.click("play")  # pause
        first = page.preview_pixels()
        frame = page.script("return document.getElementById('preview').dataset.frame")
        page.click("step")
        self.assertEqual(int(page.script("return document.getElementById('preview').dataset.frame")), int(frame) + 1)
        self.assertNotEqual(page.preview_pixels(), first)
        page.click("play")

    def test_stale_edit_is_refused_and_the_page_offers_to_reload(self):
        page = self.page
        state = self.server.effect_state()
        changed = json.loads(json.dumps(state["effect"]))
        changed["author"] = "another tab"
        status, _ = self.server.request("PUT", "/api/effect", {"revision": state["revision"], "effect": changed})
        self.assertEqual(status, 200)
        page.type_into("steps", str(state["effect"]["steps"] + 2))
        wait_until(lambda: page.driver.find_element(By.ID, "banner").is_displayed(), "the reload banner")
        self.assertEqual(self.server.effect_state()["effect"]["steps"], state["effect"]["steps"])
        page.click("reload")
        wait_until(lambda: not page.driver.find_element(By.ID, "banner").is_displayed(), "the reload")
        page.settle()
        self.assertEqual(page.field_input("author").get_attribute("value"), "another tab")


class SessionTest(PageFixture):
    """The page's session: the address works once, the tab keeps its session across a reload,
    and the secret goes nowhere but to this server."""

    effect_name = "whirlpool.pfd"
    example = "whirlpool.pfd"

    def session_secret(self, page):
        return page.script("return sessionStorage.getItem('flowtab-design-session')")

    def test_a_reload_of_the_same_tab_keeps_working_without_the_key_in_the_address(self):
        page = self.page
        secret = self.session_secret(page)
        self.assertRegex(secret or "", "^[0-9a-f]{32}$")
        self.assertEqual(page.script("return location.hash"), "")
        self.assertNotIn(self.server.key, page.driver.current_url)
        page.driver.refresh()
        page.wait_for_table()
        self.assertEqual(self.session_secret(page), secret)
        self.assertEqual(int(page.script("return document.body.dataset.revision")),
                         self.server.effect_state()["revision"])
        # And it can still change the effect.
        path = self.select_first_vortex()
        page.type_into(path, "123")
        page.settle()
        self.assertEqual(vortices(self.server.effect_state())[0]["strength"], 123)

    def test_a_second_browser_with_the_used_address_is_refused(self):
        revision = self.server.effect_state()["revision"]
        other = DesignPage(self.server, self.downloads, wait_for_table=False)
        try:
            wait_until(lambda: "press Enter" in other.status(), "the refusal on the second browser")
            self.assertEqual(other.script("return document.body.dataset.revision"), None)
            self.assertIsNone(self.session_secret(other))
            # A fresh address from the terminal lets it in.
            other.driver.get(self.server.fresh_address())
            other.wait_for_table()
            self.assertEqual(int(other.script("return document.body.dataset.revision")), revision)
        finally:
            other.close()

    def test_the_page_asks_before_it_is_left_with_unsaved_changes(self):
        page = self.page
        leave = ("const event = new Event('beforeunload', {cancelable: true});"
                 "window.dispatchEvent(event); return event.defaultPrevented;")
        self.assertFalse(page.script(leave))
        path = self.select_first_vortex()
        page.type_into(path, "321")
        page.settle()
        self.assertTrue(page.script(leave))
        page.chord([Keys.CONTROL], "s")
        wait_until(lambda: "Saved" in page.status(), "the saved message")
        self.assertFalse(page.script(leave))

    def test_another_server_on_the_loopback_receives_no_secret(self):
        page = self.page
        secret = self.session_secret(page)
        attacker = RecordingServer()
        try:
            # The designer's browser follows a link to another local user's server, in a new tab.
            page.driver.switch_to.new_window("tab")
            page.driver.get(attacker.origin + "/lure.html")
            wait_until(lambda: len(attacker.seen) >= 2, "the page and its picture")
            seen = "\n".join(attacker.seen)
            self.assertTrue(seen)
            for private in (secret, self.server.key):
                self.assertNotIn(private, seen)
            self.assertNotIn("Cookie:", seen)
            # A request the other server's page makes to the design server gets nothing.
            answer = page.driver.execute_async_script(
                "const done = arguments[arguments.length - 1];"
                "fetch(arguments[0] + '/api/effect').then(r => done('status ' + r.status), e => done('failed'));",
                self.server.origin)
            self.assertIn(answer, ("failed", "status 403"))
        finally:
            attacker.close()


class ShippedExampleSpeedTest(PageFixture):
    """Drags and edits on a shipped example; reports how long each took to show its new
    streamlines and table. The figures are printed, not checked."""

    effect_name = "whirlpool.pfd"
    example = "whirlpool.pfd"

    def test_drags_and_edits_show_new_streamlines_and_table(self):
        page = self.page
        state = self.server.effect_state()
        position = vortices(state)[0]["position"]
        start = (position["x"], position["y"])
        for k in range(6):
            end = (start[0] + 30, start[1] + (20 if k % 2 else -20))
            page.drag_plane(start, end, steps=5)
            page.settle()
            start = end
        # Elements snap to the field's grid, so the vortex is where the server says it is.
        position = vortices(self.server.effect_state())[0]["position"]
        page.click_plane(position["x"], position["y"])
        for strength in ["350", "500", "250", "420"]:
            page.type_into("elementLists[3].items[0].strength", strength)
            page.settle()
        timings = page.timings()
        drags = [t["ms"] for t in timings if t["kind"] == "drag"]
        edits = [t["ms"] for t in timings if t["kind"] == "edit"]
        self.assertTrue(drags and edits)
        print(f"\nspeed on whirlpool (DOS layout): {len(drags)} drag moves, median {statistics.median(drags):.1f} ms, "
              f"max {max(drags):.1f} ms; {len(edits)} edits, median {statistics.median(edits):.1f} ms, "
              f"max {max(edits):.1f} ms", flush=True)


class LiveViewTest(PageFixture):
    """The live view on a shipped example: frame 30 for the built-in signal equals frame 30 of
    `pfdtool preview` index for index, and its speed in the Winamp layout (printed, with a
    generous floor)."""

    effect_name = "whirlpool.pfd"
    example = "whirlpool.pfd"

    def choose(self, settings):
        self.page.script(
            "for (const [id, value] of Object.entries(arguments[0])) {"
            "  const node = document.getElementById(id); node.value = value;"
            "  node.dispatchEvent(new Event('change')); }", settings)

    def differences_at_frame(self, args, frame, width, height):
        """Steps the paused live view to `frame` and compares its indices, in the page, with frame
        `frame` of a pfdtool preview sheet (greys: index = grey level). Returns [pixels that
        differ, pixels lit]."""
        self.page.script("const view = window.flowtabDesign.liveView; view.setPlaying(false); view.restart();"
                         "for (let k = 0; k < arguments[0]; k += 1) view.step();", frame)
        self.assertEqual(self.page.script("return window.flowtabDesign.liveView.renderer.frame"), frame)
        sheet = os.path.join(self.folder, "sheet.png")
        subprocess.run([PFDTOOL, "preview", self.effect, "--palette", "greys", "--frames", str(frame + 1),
                        "-o", sheet] + args, check=True)
        encoded = base64.b64encode(read_bytes(sheet)).decode()
        return self.page.driver.execute_async_script(
            "const [data, frame, width, height, done] = arguments;"
            "const shown = window.flowtabDesign.liveView.shownIndices;"
            "const image = new Image();"
            "image.onload = () => {"
            "  const canvas = document.createElement('canvas');"
            "  canvas.width = image.width; canvas.height = image.height;"
            "  const ctx = canvas.getContext('2d'); ctx.drawImage(image, 0, 0);"
            "  const x = (frame % 4) * (width + 4), y = Math.floor(frame / 4) * (height + 4);"
            "  const rgba = ctx.getImageData(x, y, width, height).data;"
            "  let differ = shown.length === width * height ? 0 : -1, lit = 0;"
            "  for (let k = 0; differ >= 0 && k < width * height; k += 1) {"
            "    if (rgba[4 * k] !== shown[k]) differ += 1;"
            "    if (rgba[4 * k]) lit += 1; }"
            "  done([differ, lit]); };"
            "image.src = 'data:image/png;base64,' + data;", encoded, frame, width, height)

    def test_1_frame_30_equals_pfdtools_frame_30(self):
        page = self.page
        for layout, width, height in [("dos", 320, 204), ("winamp", 640, 480)]:
            self.choose({"layout": layout})
            wait_until(lambda: page.script("return window.flowtabDesign.liveView.table.width") == width,
                       f"the {layout} table")
            for feed, fade in [("line", "blur"), ("circle", "decay"), ("picture", "none")]:
                self.choose({"live-feed": feed, "live-fade": fade, "live-palette": "greys", "live-decay": "3"})
                differ, lit = self.differences_at_frame(
                    ["--layout", layout, "--feed", feed, "--fade", fade, "--decay", "3"], 30, width, height)
                self.assertGreater(lit, 1000, "frame 30 has the sound drawn in")
                self.assertEqual(differ, 0, f"{layout} {feed} {fade}")
            if layout == "dos":
                page.driver.find_element(By.ID, "live-view").screenshot(os.path.join(self.folder, "live.png"))
                if os.environ.get("FLOWTAB_LIVE_VIEW_SHOT"):
                    shutil.copy(os.path.join(self.folder, "live.png"), os.environ["FLOWTAB_LIVE_VIEW_SHOT"])

    def test_2_palettes_are_pfdtools_colours(self):
        page = self.page
        for name in ["fire", "ice", "rainbow", "greys", "sunset", "toxic", "test picture"]:
            gif = os.path.join(self.folder, "palette.gif")
            chosen = [] if name == "test picture" else ["--palette", name]
            subprocess.run([PFDTOOL, "preview", self.effect, "--frames", "1", "-o", gif] + chosen, check=True)
            table = read_bytes(gif)[13:13 + 768]  # the global colour table of 256 entries
            colours = page.driver.execute_async_script(
                "const [name, done] = arguments;"
                "Promise.all([import('/page/js/frame_render.js'), import('/page/js/visualiser_picture.js')])"
                ".then(([m, v]) => {"
                "  const p = name === 'test picture' ? v.visualiserTestPalette() : m.builtinPalette(name);"
                "  const rgb = [];"
                "  for (let i = 0; i < 256; i += 1) rgb.push(p[4 * i], p[4 * i + 1], p[4 * i + 2]);"
                "  done(rgb); });", name)
            self.assertEqual(bytes(colours), table, name)

    def lit_off_the_middle(self):
        """Pixels the band feed lit away from the middle row (which silence lights too)."""
        return self.page.script(
            "const view = window.flowtabDesign.liveView; const { width, height } = view.table;"
            "return view.shownIndices.filter((v, k) => v > 0 && Math.floor(k / width) !== (height >> 1)).length")

    def test_3_a_local_file_and_the_microphone_feed_the_view(self):
        page = self.page
        self.choose({"layout": "dos"})
        wait_until(lambda: page.script("return window.flowtabDesign.liveView.table.width") == 320, "the DOS table")
        self.choose({"live-feed": "band", "live-fade": "decay", "live-palette": "fire"})
        wav = os.path.join(self.folder, "tone.wav")
        write_tone_wav(wav, seconds=2, rate=22050)
        self.choose({"live-sound": "file"})
        page.driver.find_element(By.ID, "live-file").send_keys(wav)
        wait_until(lambda: page.script("const a = window.flowtabDesign.liveView.audio;"
                                       "return a && a.samples ? a.samples.length : 0"), "the decoded file")
        self.assertEqual(page.script("return window.flowtabDesign.liveView.audio.samples.length"), 2 * 44100)
        page.script("window.flowtabDesign.liveView.setPlaying(true)")
        wait_until(lambda: page.script("return window.flowtabDesign.liveView.renderer.frame") > 10, "frames")
        self.assertGreater(self.lit_off_the_middle(), 1000, "the file's sound is drawn in")
        self.choose({"live-sound": "microphone"})
        wait_until(lambda: page.script("const a = window.flowtabDesign.liveView.audio; return !!(a && a.analyser)"),
                   "the microphone")
        page.script("window.flowtabDesign.liveView.restart()")
        wait_until(lambda: page.script("return window.flowtabDesign.liveView.renderer.frame") > 30, "frames")
        lit = wait_until(lambda: self.lit_off_the_middle(), "the microphone's sound drawn in")
        print(f"\nlive view: {lit} pixels lit off the middle row by the made-up microphone", flush=True)
        self.choose({"live-sound": "signal"})

    def test_4_winamp_layout_plays_at_the_displays_rate(self):
        page = self.page
        self.choose({"layout": "winamp"})
        wait_until(lambda: page.script("return window.flowtabDesign.liveView.table.width") == 640,
                   "the Winamp table")
        self.choose({"live-feed": "line", "live-fade": "blur", "live-palette": "fire"})
        page.script("window.flowtabDesign.liveView.setPlaying(true); window.flowtabDesign.liveView.restart();")
        time.sleep(3)
        fps = page.script("return window.flowtabDesign.liveView.framesPerSecond()")
        frame_ms = page.script(
            "const view = window.flowtabDesign.liveView; view.setPlaying(false);"
            "const start = performance.now(); for (let k = 0; k < 100; k += 1) view.renderer.next();"
            "return (performance.now() - start) / 100;")
        print(f"\nlive view, Winamp layout, line feed and blur: {fps:.1f} frames per second shown, "
              f"{frame_ms:.2f} ms per renderer frame", flush=True)
        self.assertGreaterEqual(fps, 20)


if __name__ == "__main__":
    if not PFDTOOL:
        print(__doc__)
        sys.exit(2)
    # Test names after the three paths run those tests alone.
    unittest.main(argv=[sys.argv[0], "-v"] + sys.argv[4:])
