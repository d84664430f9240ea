#!/usr/bin/env python3
"""The web build played in headless Chromium: the consent screen is accepted,
one round is played with scripted touches, the page is reloaded and the
round count and best distance must have survived it (the data folder lives in
IndexedDB). Screenshots of the menu and of the run are saved and checked for
the sky, the ramp and the vehicle where the camera puts them. The
configuration is fetched over HTTPS (a certificate made for the run) from a
server of another origin that allows it (CORS), and the numbers are formatted as the desktop formats them, in the
culture the browser names.

Exits 77 (skipped) when the web toolchain, Chromium or the build is absent."""

import argparse
import base64
import functools
import http.server
import json
import os
import shutil
import ssl
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import png  # noqa: E402

SKIP = 77
WIDTH, HEIGHT = 540, 960

# Frames from the tap that starts a round to the screenshot of the run.
RUN_FRAMES = 60

ROUNDS_KEY = "ROUNDS_PLAYED"
FIRST_TIME_ID_KEY = "firstTimeId"

# The configuration server's answers (as apps/config-server/answers.example.json's default).
CONFIG_ANSWERS = {
    "/krappfirsttime": b'{"res": {"s_id": "045", "F_GRAVITY": 60, "F_DRAG": 0.15}}',
    "/krappeverytime": b'{"res": {"s_id": "007", "F_DRAG": 0.12}}',
}

# FormatN0 as the desktop build (ICU) gives it.
N0_VALUES = [999.5, 2.5, 1234.5, 12345.6, 1234567.0, -0.4, -98765.4]
N0_DESKTOP = {
    "en-US": ["1,000", "2", "1,234", "12,346", "1,234,567", "0", "-98,765"],
    "de-DE": ["1.000", "2", "1.234", "12.346", "1.234.567", "0", "-98.765"],
    "fr-FR": ["1\u202f000", "2", "1\u202f234", "12\u202f346", "1\u202f234\u202f567", "0", "-98\u202f765"],
    "pt-BR": ["1.000", "2", "1.234", "12.346", "1.234.567", "0", "-98.765"],
    "pt-PT": ["1000", "2", "1234", "12\u00a0346", "1\u00a0234\u00a0567", "0", "-98\u00a0765"],
    "xx-YY": ["1,000", "2", "1,234", "12,346", "1,234,567", "0", "-98,765"],
}
BEST_KEY = "bestScore_v3"


def skip(why):
    print(f"web browser test skipped: {why}")
    sys.exit(SKIP)


# Colour classes of the scene's materials as the lit shader shows them.
# Fog greys them with distance, so the classes go by hue rather than brightness.
def is_sky(c):
    r, g, b = c
    return b >= 140 and b > r + 25 and b >= g


def is_ramp(c):
    r, g, b = c
    return r >= 100 and r > 1.4 * g and g > 1.5 * b


def is_vehicle(c):
    r, g, b = c
    return r >= 110 and r > 2.5 * g and r > 2.5 * b


def is_black(c):
    return max(c) <= 8


def viewport_shape():
    """The game area's shape limits, from the settings the game reads."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "settings", "UISettings.json")
    with open(path, encoding="utf-8") as f:
        return json.load(f)["GameViewport"]


def share(image, box, test):
    """Share of the pixels in `box` (fractions x0, y0, x1, y1 of the frame from the top-left) that pass `test`."""
    width, height, rows = image
    x0, y0, x1, y1 = int(box[0] * width), int(box[1] * height), int(box[2] * width), int(box[3] * height)
    hits = total = 0
    for y in range(y0, y1, 2):
        for x in range(x0, x1, 2):
            total += 1
            hits += test(rows[y][x])
    return hits / max(total, 1)


class Session:
    def __init__(self, browser, url):
        self.b = browser
        self.url = url

    def call(self, name, ret, types, args):
        return self.b.evaluate(f"Module.ccall({name!r}, {ret!r}, {types!r}, {args!r})")

    def pref_int(self, key):
        return self.call("rj_web_pref_int", "number", ["string", "number"], [key, -1])

    def pref_float(self, key):
        return self.call("rj_web_pref_float", "number", ["string", "number"], [key, -1])

    def pref_string(self, key):
        return self.call("rj_web_pref_string", "string", ["string"], [key])

    def format_n0(self, value, culture):
        return self.call("rj_web_format_n0", "string", ["number", "string"], [value, culture])

    def frames(self):
        return self.b.evaluate("Module._rj_web_frames()")

    def run_frames(self, n, timeout=60):
        """Runs exactly `n` more frames, then holds the game on the last one."""
        target = self.frames() + n
        self.b.evaluate(f"Module._rj_web_run_frames({n})")
        self.b.wait_for(f"Module._rj_web_frames() >= {target}", timeout, f"{n} frames")

    def run_on(self):
        self.b.evaluate("Module._rj_web_run_frames(-1)")

    def load(self, reload=False):
        if reload:
            self.b.send("Page.reload", ignoreCache=False)
        else:
            self.b.send("Page.navigate", url=self.url)
        self.b.wait_for("typeof Module !== 'undefined' && !!Module.calledRun && Module._rj_web_frames() > 0",
                        60, "the game's first frame")
        self.run_frames(15)

    def touch_down(self, fx, fy, finger=1):
        self.b.send("Input.dispatchTouchEvent", type="touchStart",
                    touchPoints=[{"x": fx * WIDTH, "y": fy * HEIGHT, "id": finger}])

    def touch_up(self):
        self.b.send("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def tap(self, fx, fy):
        self.touch_down(fx, fy)
        self.run_frames(2)
        self.touch_up()
        self.run_frames(2)

    def screenshot(self, path):
        data = base64.b64decode(self.b.send("Page.captureScreenshot", format="png")["data"])
        with open(path, "wb") as f:
            f.write(data)
        return png.decode(data)

    def frame_times(self, samples=10):
        """The median time the page spends on a frame, and the time from one frame to the next (ms)."""
        self.run_on()
        values = []
        start_frames, start = self.frames(), time.time()
        for _ in range(samples):
            values.append(self.b.evaluate("Module._rj_web_last_step_ms()"))
            time.sleep(0.1)
        interval = (time.time() - start) * 1000 / max(1, self.frames() - start_frames)
        return sorted(values)[len(values) // 2], interval


def renderer_name(browser):
    return browser.evaluate(
        "(() => { const gl = document.createElement('canvas').getContext('webgl2');"
        " const i = gl.getExtension('WEBGL_debug_renderer_info');"
        " return gl.getParameter(i ? i.UNMASKED_RENDERER_WEBGL : gl.RENDERER); })()")


def percentile(values, p):
    """The nearest-rank `p`th percentile of `values`."""
    ordered = sorted(values)
    return ordered[max(0, min(len(ordered) - 1, -(-len(ordered) * p // 100) - 1))]


def measure_flight(s, frames):
    """Frame times of a flight in real time, from the menu: first as the page
    paces them (the time from one frame to the next), then each frame waited
    out to the end of the browser's drawing (the whole cost of a frame)."""
    b = s.b
    s.tap(0.5, 0.8)
    s.run_frames(RUN_FRAMES)
    b.evaluate("Module._rj_web_set_fixed_step(0)")
    s.touch_down(0.5, 0.8)
    s.run_on()
    figures = {}
    for wait, name in ((0, "paced"), (1, "waited")):
        b.evaluate(f"Module.rjFrameLog = []; Module._rj_web_set_frame_log(1, {wait})")
        b.wait_for(f"Module.rjFrameLog.length > {frames}", 120, f"{frames} frames")
        log = b.evaluate("Module._rj_web_set_frame_log(0, 0), Module.rjFrameLog")
        figures[name] = log
    s.touch_up()
    paced = [b2[0] - a[0] for a, b2 in zip(figures["paced"], figures["paced"][1:])]
    page = [f[1] for f in figures["waited"]]
    whole = [f[2] for f in figures["waited"]]
    renderer = renderer_name(b)
    size = b.evaluate("[Module.canvas.width, Module.canvas.height, Module._rj_web_screen_width(),"
                      " Module._rj_web_screen_height()]")
    print(f"renderer: {renderer}; canvas {size[0]}x{size[1]}, game drawn at {size[2]}x{size[3]}; "
          f"{len(paced)} + {len(whole)} flying frames")
    for label, values in (("frame to frame (paced at the game's frame rate)", paced),
                          ("whole frame (page + browser's drawing)", whole),
                          ("page's own work", page)):
        print(f"{label}: median {percentile(values, 50):.1f} ms, 90th percentile {percentile(values, 90):.1f} ms")


def check(condition, message, failures):
    print(("ok   " if condition else "FAIL ") + message)
    if not condition:
        failures.append(message)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--out", required=True, help="folder for the screenshots")
    parser.add_argument("--measure", type=int, metavar="FRAMES", default=0,
                        help="only fly a round and print its frame times over FRAMES frames")
    parser.add_argument("--scale", type=float, default=0,
                        help="the page's render scale (?scale=); 0: the one it takes from the renderer")
    args = parser.parse_args()

    if not shutil.which("emcc"):
        skip("the web toolchain (emscripten) is not installed; scripts/web.sh installs it")
    if not cdp.find_chromium():
        skip("Chromium is not installed")
    page = os.path.join(args.build_dir, "rampjet.html")
    if not os.path.exists(page):
        skip(f"{page} is not built; scripts/web.sh builds it")
    os.makedirs(args.out, exist_ok=True)

    class Quiet(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *a):
            pass

    class ConfigServer(http.server.BaseHTTPRequestHandler):
        """The configuration fetch from another origin, which allows the page to read it."""
        requests = []

        def do_GET(self):
            path = self.path.split("?")[0]
            ConfigServer.requests.append(self.path)
            body = CONFIG_ANSWERS.get(path)
            self.send_response(200 if body else 404)
            self.send_header("Access-Control-Allow-Origin", "*")
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(body or b"")))
            self.end_headers()
            self.wfile.write(body or b"")

        def log_message(self, *a):
            pass

    handler = functools.partial(Quiet, directory=args.build_dir)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    config = http.server.ThreadingHTTPServer(("127.0.0.1", 0), ConfigServer)
    # The game fetches its configuration from https:// addresses only.
    cert, key = os.path.join(args.out, "config-cert.pem"), os.path.join(args.out, "config-key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                    "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                    "-keyout", key, "-out", cert], check=True, capture_output=True)
    tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    tls.load_cert_chain(cert, key)
    config.socket = tls.wrap_socket(config.socket, server_side=True)
    for s in (server, config):
        threading.Thread(target=s.serve_forever, daemon=True).start()
    # Fixed steps: the frames counted below are the same stretch of game time on any machine.
    url = (f"http://127.0.0.1:{server.server_address[1]}/rampjet.html?fixed=1"
           + (f"&scale={args.scale}" if args.scale else "") +
           f"&config=https://127.0.0.1:{config.server_address[1]}")

    failures = []
    # The certificate is the run's own: no authority signed it.
    browser = cdp.Browser(WIDTH, HEIGHT, extra_args=["--ignore-certificate-errors"])
    try:
        browser.open_page()
        browser.send("Runtime.enable")
        browser.send("Page.enable")
        browser.send("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=1,
                     mobile=True)
        browser.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        s = Session(browser, url)
        s.load()
        first_frame = browser.evaluate("Module.rjFirstFrameMs")
        renderer = renderer_name(browser)
        print(f"first frame {first_frame:.0f} ms after the page's start; renderer: {renderer}")
        check(s.pref_int(ROUNDS_KEY) <= 0, "a fresh profile has played no round", failures)
        check(s.pref_string(FIRST_TIME_ID_KEY) == "045" and len(ConfigServer.requests) == 2,
              f"the configuration came from the other origin ({ConfigServer.requests})", failures)
        for culture, expected in N0_DESKTOP.items():
            got = [s.format_n0(v, culture) for v in N0_VALUES]
            check(got == expected, f"numbers in {culture} as on the desktop: {got}", failures)
        # A software rasteriser draws fewer pixels than the page shows; a GPU draws them all.
        scale = browser.evaluate("Module._rj_web_render_scale()")
        software = any(word in renderer.lower() for word in ("swiftshader", "llvmpipe", "software"))
        check(scale * scale * WIDTH * HEIGHT <= 270 * 480 + 1 if software else scale == 1,
              f"render scale {scale:.3f} on {'a software' if software else 'a GPU'} renderer", failures)
        drawn = (round(WIDTH * scale), round(HEIGHT * scale))
        check((browser.evaluate("Module._rj_web_screen_width()"), browser.evaluate("Module._rj_web_screen_height()"))
              == drawn, f"the screen is the page's size at the render scale {drawn}", failures)

        # The consent screen: the age toggle, then PLAY.
        s.tap(0.18, 0.525)
        s.run_frames(10)
        s.tap(0.5, 0.885)
        s.run_frames(30)
        if args.measure:
            measure_flight(s, args.measure)
            return 0
        menu = s.screenshot(os.path.join(args.out, "web-menu.png"))
        print("menu: a frame takes %.1f ms, one every %.1f ms" % s.frame_times())
        check(share(menu, (0.75, 0.08, 1.0, 0.18), is_sky) > 0.5, "menu: sky at the top right", failures)
        check(share(menu, (0.0, 0.72, 1.0, 0.84), is_ramp) > 0.5, "menu: ramp under the vehicle", failures)
        check(share(menu, (0.3, 0.38, 0.75, 0.58), is_vehicle) > 0.05, "menu: vehicle in the middle", failures)

        # A round: tap the lower screen to start, then hold for the jetpack.
        s.tap(0.5, 0.8)
        s.run_frames(RUN_FRAMES)
        run = s.screenshot(os.path.join(args.out, "web-run.png"))
        # On the ramp the camera looks down its run, which bends away to the right.
        check(share(run, (0.0, 0.0, 0.5, 0.1), is_sky) > 0.5, "run: sky at the top left", failures)
        check(share(run, (0.0, 0.62, 1.0, 0.95), is_ramp) > 0.5, "run: ramp below", failures)
        check(share(run, (0.3, 0.38, 0.7, 0.56), is_vehicle) > 0.015, "run: vehicle ahead of the camera", failures)
        # The rest of the round in real time (a slow machine steps it in bigger
        # steps), the jetpack held for the first two seconds of the flight.
        browser.evaluate("Module._rj_web_set_fixed_step(0)")
        s.touch_down(0.5, 0.8)
        print("flight: a frame takes %.1f ms, one every %.1f ms" % s.frame_times(20))
        s.touch_up()
        browser.wait_for(f"Module.ccall('rj_web_pref_int', 'number', ['string', 'number'], ['{ROUNDS_KEY}', 0]) >= 1",
                         180, "the round to end")
        rounds, best = s.pref_int(ROUNDS_KEY), s.pref_float(BEST_KEY)
        check(rounds == 1 and best > 10, f"the round counts ({rounds}) with a best distance ({best:.1f} m)", failures)

        # Written back to IndexedDB: a sync that started after the round ended.
        syncs = browser.evaluate("Module.rjSyncs")
        browser.wait_for(f"Module.rjSyncs >= {syncs + 2}", 30, "the data folder to be saved")
        # The culture is the browser's: the reloaded page runs in German.
        agent = browser.evaluate("navigator.userAgent")
        browser.send("Emulation.setUserAgentOverride", userAgent=agent, acceptLanguage="de-DE")
        browser.send("Emulation.setLocaleOverride", locale="de-DE")
        s.load(reload=True)
        check(s.format_n0(1234567.0, "") == "1.234.567", "the browser's culture formats the numbers", failures)
        check(s.pref_int(ROUNDS_KEY) == rounds, f"after a reload the round count is {s.pref_int(ROUNDS_KEY)}",
              failures)
        check(s.pref_float(BEST_KEY) == best, f"after a reload the best distance is {s.pref_float(BEST_KEY):.1f} m",
              failures)

        # The garage pictures its items: the chosen soapbox, drawn in its own small view.
        s.tap(0.165, 0.19)
        s.run_frames(30)
        garage = s.screenshot(os.path.join(args.out, "web-garage.png"))
        check(share(garage, (0.08, 0.26, 0.29, 0.45), is_vehicle) > 0.05, "garage: the soapbox in its picture",
              failures)
        s.tap(0.5, 0.867)
        s.run_frames(10)

        # Turned to landscape, the canvas still fills the page; the game keeps a
        # portrait area of its full height in the middle, black bars beside it.
        browser.send("Emulation.setDeviceMetricsOverride", width=HEIGHT, height=WIDTH, deviceScaleFactor=1,
                     mobile=True, screenOrientation={"type": "landscapePrimary", "angle": 90})
        s.run_frames(3)
        size = (browser.evaluate("Module._rj_web_screen_width()"), browser.evaluate("Module._rj_web_screen_height()"))
        area_width = round(drawn[0] * viewport_shape()["portraitAspect"])
        check(size == (area_width, drawn[0]), f"after the rotation the screen is {size}, the game's area", failures)
        land = s.screenshot(os.path.join(args.out, "web-landscape.png"))
        bar = (drawn[1] - area_width) / 2 / drawn[1]
        check(min(share(land, (0.0, 0.0, bar - 0.01, 1.0), is_black),
                  share(land, (1.0 - bar + 0.01, 0.0, 1.0, 1.0), is_black)) > 0.99,
              "landscape: black bars at the sides", failures)
        check(share(land, (bar + 0.01, 0.0, 1.0 - bar - 0.01, 1.0), is_black) < 0.2,
              "landscape: the game fills its area", failures)

        # Hiding the page is the application's pause: no frame runs until it shows again.
        s.run_on()
        visibility = ("(hidden => { Object.defineProperty(document, 'hidden', {configurable: true, get: () => hidden});"
                      " Object.defineProperty(document, 'visibilityState', {configurable: true,"
                      " get: () => hidden ? 'hidden' : 'visible'});"
                      " document.dispatchEvent(new Event('visibilitychange')); })")
        browser.evaluate(visibility + "(true)")
        time.sleep(0.5)
        hidden_frames = s.frames()
        time.sleep(1.0)
        check(s.frames() == hidden_frames, f"no frame runs while the page is hidden ({s.frames() - hidden_frames})",
              failures)
        browser.evaluate(visibility + "(false)")
        browser.wait_for(f"Module._rj_web_frames() > {hidden_frames + 5}", 30, "the game to resume")
    finally:
        lines = browser.console_lines()
        browser.close()
        server.shutdown()
        config.shutdown()
    errors = [line for line in lines if "exception" in line or "Aborted" in line]
    check(not errors, "no exception in the page" + ("".join("\n    " + e for e in errors[:5])), failures)
    if failures:
        print("page console:\n  " + "\n  ".join(lines[-30:]))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
