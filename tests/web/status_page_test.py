#!/usr/bin/env python3
"""The status page in a real browser: headless Chromium, driven through chromedriver's
WebDriver protocol, loads the page of the real pelmlog-headless, fed by pelmlog-sim on
pseudo-terminals. The page is served on 127.0.0.2 (standing in for the boat's network) with a
token: the first visit gives it as ?token=, the cookie carries it from then on. The depth must
change live; once the simulator stops, both ports' lines must turn to alarms.

usage: status_page_test.py SIM HEADLESS [SCREENSHOT_STEM [SECONDS]]
Writes STEM-phone.png (390 x 844), STEM-tablet.png (820 x 1180), STEM-night.png (the phone in
dark mode) and STEM-alarm.png when STEM is given, after SECONDS of survey (default 6).
Exits 77 (skipped) when chromium or chromedriver is missing."""
import base64
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

SKIP = 77
HOST = "127.0.0.2"


def free_port(host):
    with socket.socket() as s:
        s.bind((host, 0))
        return s.getsockname()[1]


class WebDriver:
    """The few WebDriver commands the test needs, as JSON over HTTP to chromedriver."""

    def __init__(self, port):
        self.base = "http://127.0.0.1:%d" % port
        self.session = None

    def call(self, method, path, body=None):
        data = json.dumps(body).encode() if body is not None else None
        url = self.base + (path if self.session is None else "/session/" + self.session + path)
        request = urllib.request.Request(url, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        with urllib.request.urlopen(request, timeout=30) as answer:
            return json.loads(answer.read())["value"]

    def start(self):
        options = {"args": ["--headless=new", "--no-sandbox", "--disable-gpu",
                            "--disable-dev-shm-usage", "--hide-scrollbars",
                            "--window-size=390,844"]}
        value = self.call("POST", "/session", {"capabilities": {"alwaysMatch": {
            "browserName": "chrome", "goog:chromeOptions": options}}})
        self.session = value["sessionId"]

    def quit(self):
        if self.session:
            try:
                self.call("DELETE", "")
            except OSError:
                pass

    def go(self, url):
        self.call("POST", "/url", {"url": url})

    def script(self, code, *args):
        return self.call("POST", "/execute/sync", {"script": code, "args": list(args)})

    def viewport(self, width, height):
        # The page as a phone or a tablet lays it out, at one device pixel a CSS pixel.
        self.call("POST", "/goog/cdp/execute", {
            "cmd": "Emulation.setDeviceMetricsOverride",
            "params": {"width": width, "height": height, "deviceScaleFactor": 1,
                       "mobile": width < 700}})

    def dark(self, on):
        self.call("POST", "/goog/cdp/execute", {
            "cmd": "Emulation.setEmulatedMedia",
            "params": {"features": [{"name": "prefers-color-scheme",
                                     "value": "dark" if on else "light"}]}})

    def screenshot(self, path):
        with open(path, "wb") as out:
            out.write(base64.b64decode(self.call("GET", "/screenshot")))


def wait_for(what, check, seconds):
    limit = time.monotonic() + seconds
    while time.monotonic() < limit:
        value = check()
        if value:
            return value
        time.sleep(0.2)
    raise AssertionError("timed out waiting for " + what)


PAGE_STATE = """
const text = (id) => document.getElementById(id).textContent;
const alarm = (id) => document.getElementById(id).classList.contains('alarm');
return {depth: text('depth'), depthAge: text('depth-age'), position: text('position'),
        sounder: text('port-sounder'), gps: text('port-gps'),
        sounderAlarm: alarm('port-sounder'), gpsAlarm: alarm('port-gps'),
        log: text('log'), alarmsShown: !document.getElementById('alarms').hidden,
        title: document.title, cookie: document.cookie};
"""


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    sim_binary, headless_binary = sys.argv[1], sys.argv[2]
    stem = sys.argv[3] if len(sys.argv) > 3 else None
    seconds = float(sys.argv[4]) if len(sys.argv) > 4 else 6
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    chromedriver = shutil.which("chromedriver")
    if not chromium or not chromedriver:
        print("skipped: chromium and chromedriver are needed (Debian: chromium chromium-driver)")
        return SKIP

    scratch = tempfile.mkdtemp(prefix="pelmlog-web-")
    processes = []
    driver = None
    try:
        token = "t0k3n-" + os.urandom(12).hex()
        token_file = os.path.join(scratch, "token")
        with open(token_file, "w") as out:
            out.write(token + "\n")
        sim = subprocess.Popen([sim_binary, "--depth-rate", "10", "--fix-rate", "2",
                                "--baud", "115200"], stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True)
        processes.append(sim)
        echo = sim.stdout.readline().strip().rsplit(": ", 1)[-1]
        gps = sim.stdout.readline().strip().rsplit(": ", 1)[-1]
        web_port = free_port(HOST)
        logger_err = open(os.path.join(scratch, "logger.err"), "w")
        logger = subprocess.Popen(
            [headless_binary, "--port", "1=" + echo, "--echo-port", "1", "--echo-line", "115200",
             "--port", "2=" + gps, "--gps-port", "2", "--gps-line", "115200",
             "--dgram-address", "127.0.0.1", "--dgram-port", str(free_port("127.0.0.1")),
             "--log", os.path.join(scratch, "survey.dlo"),
             "--web", "%s:%d" % (HOST, web_port), "--web-token-file", token_file],
            stdout=subprocess.DEVNULL, stderr=logger_err)
        processes.append(logger)
        driver_port = free_port("127.0.0.1")
        processes.append(subprocess.Popen([chromedriver, "--port=%d" % driver_port],
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        driver = WebDriver(driver_port)
        wait_for("chromedriver", lambda: _answers(driver), 10)
        driver.start()
        driver.viewport(390, 844)

        page = "http://%s:%d/" % (HOST, web_port)
        driver.go(page)
        refused = driver.script("return document.body.textContent;")
        assert "needs its token" in refused, "served without a token: " + refused[:200]
        driver.go(page + "?token=" + token)
        state = wait_for("a depth on the page", lambda: _depth_shown(driver), 15)
        url = driver.call("GET", "/url")
        assert "token" not in url, "the token stays in the address bar: " + url
        assert state["cookie"] == "", "the token's cookie is readable by scripts"
        first = state["depth"]
        wait_for("the depth to change live",
                 lambda: _depth_shown(driver) and _depth_shown(driver)["depth"] != first, 10)
        # Some minutes of profile would take minutes: a few seconds show its shape.
        time.sleep(seconds)
        state = driver.script(PAGE_STATE)
        print("live:", json.dumps(state))
        assert not state["sounderAlarm"] and not state["gpsAlarm"], state
        assert "Logging survey.dlo" in state["log"], state
        if stem:
            driver.screenshot(stem + "-phone.png")
            driver.viewport(820, 1180)
            time.sleep(1)
            driver.screenshot(stem + "-tablet.png")
            driver.viewport(390, 844)
            driver.dark(True)
            time.sleep(1)
            driver.screenshot(stem + "-night.png")
            driver.dark(False)

        sim.send_signal(signal.SIGTERM)
        sim.wait(10)
        state = wait_for("both ports in alarm",
                         lambda: _both_in_alarm(driver), 15)
        print("stopped:", json.dumps(state))
        assert state["alarmsShown"], state
        if stem:
            driver.screenshot(stem + "-alarm.png")
        assert logger.poll() is None, "the logger stopped"
        print("ok")
        return 0
    finally:
        if driver:
            driver.quit()
        for p in reversed(processes):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
        shutil.rmtree(scratch, ignore_errors=True)


def _answers(driver):
    try:
        return driver.call("GET", "/status")["ready"]
    except OSError:
        return False


def _depth_shown(driver):
    state = driver.script(PAGE_STATE)
    try:
        float(state["depth"])
        return state
    except ValueError:
        return None


def _both_in_alarm(driver):
    state = driver.script(PAGE_STATE)
    return state if state["sounderAlarm"] and state["gpsAlarm"] else None


if __name__ == "__main__":
    sys.exit(main())
