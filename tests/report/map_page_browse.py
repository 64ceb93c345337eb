#!/usr/bin/env python3
"""Browses a map page written with -p in headless Chromium, as a reader would.

    map_page_browse.py CHROMIUM PAGE

Chromium is driven through its DevTools protocol (a WebSocket client of the
standard library below). In a window 1200 pixels wide and 1000 high, and
again in one of 800x600, every level's picture must fit the window. A click
on a link of the index of levels must scroll its level to the top of the
window, a click on that level's link back must bring the index back, a click
on a problem's circle must show its line of the list, and a click on that
line must lead back to the circle.

Prints one line per failure and exits 1 on any; prints a summary and exits 0
otherwise.
"""
import base64
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time
import urllib.request

failures = []


def fail(message):
    failures.append(message)


# --- a WebSocket client, enough for the DevTools protocol -----------------

class WebSocket:
    def __init__(self, url):
        assert url.startswith("ws://")
        host_port, _, path = url[5:].partition("/")
        host, _, port = host_port.partition(":")
        self.sock = socket.create_connection((host, int(port)), timeout=30)
        key = base64.b64encode(os.urandom(16)).decode()
        request = ("GET /%s HTTP/1.1\r\nHost: %s\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                   "Sec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n\r\n" % (path, host_port, key))
        self.sock.sendall(request.encode())
        answer = b""
        while b"\r\n\r\n" not in answer:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise IOError("DevTools closed the connection during the handshake")
            answer += chunk
        head, _, self.buffer = answer.partition(b"\r\n\r\n")
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise IOError("DevTools refused the WebSocket: %r" % head.split(b"\r\n")[0])

    def _read(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(1 << 16)
            if not chunk:
                raise IOError("DevTools closed the connection")
            self.buffer += chunk
        data, self.buffer = self.buffer[:n], self.buffer[n:]
        return data

    def send(self, text):
        payload = text.encode()
        mask = os.urandom(4)
        n = len(payload)
        if n < 126:
            header = struct.pack("!BB", 0x81, 0x80 | n)
        elif n < 1 << 16:
            header = struct.pack("!BBH", 0x81, 0x80 | 126, n)
        else:
            header = struct.pack("!BBQ", 0x81, 0x80 | 127, n)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self.sock.sendall(header + mask + masked)

    def receive(self):
        message = b""
        while True:
            first, second = self._read(2)
            opcode, n = first & 0x0F, second & 0x7F
            if n == 126:
                n = struct.unpack("!H", self._read(2))[0]
            elif n == 127:
                n = struct.unpack("!Q", self._read(8))[0]
            mask = self._read(4) if second & 0x80 else None
            payload = self._read(n)
            if mask:
                payload = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
            if opcode == 8:
                raise IOError("DevTools closed the WebSocket")
            if opcode in (0, 1, 2):
                message += payload
                if first & 0x80:
                    return message.decode()


class DevTools:
    def __init__(self, url):
        self.ws = WebSocket(url)
        self.next_id = 0

    def call(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            answer = json.loads(self.ws.receive())
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise IOError("%s: %s" % (method, answer["error"]))
                return answer.get("result", {})

    def eval(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True)
        if "exceptionDetails" in result:
            raise IOError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def window(self, width, height):
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=1,
                  mobile=False)

    def click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def wait_for(self, expression, seconds=10):
        """Polls until the expression is true; its last value."""
        end = time.monotonic() + seconds
        while True:
            value = self.eval(expression)
            if value or time.monotonic() > end:
                return value
            time.sleep(0.05)


def start_chromium(chromium, profile):
    process = subprocess.Popen(
        [chromium, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--user-data-dir=" + profile, "--remote-debugging-port=0", "--remote-debugging-address=127.0.0.1",
         "--window-size=1200,1000", "about:blank"],
        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    port_file = os.path.join(profile, "DevToolsActivePort")
    end = time.monotonic() + 60
    while time.monotonic() < end and process.poll() is None:
        if os.path.exists(port_file):
            lines = open(port_file).read().split("\n")
            if len(lines) >= 2 and lines[0].isdigit():
                port = int(lines[0])
                targets = json.load(urllib.request.urlopen("http://127.0.0.1:%d/json/list" % port, timeout=30))
                pages = [t for t in targets if t.get("type") == "page"]
                if pages:
                    return process, pages[0]["webSocketDebuggerUrl"]
        time.sleep(0.1)
    process.kill()
    raise IOError("Chromium gave no DevTools port")


# --- the reader's walk ----------------------------------------------------

# Where the pictures stand in the window: the drawn map of each level (its
# background rectangle, which the picture's scale puts where the map is).
PICTURES = """Array.from(document.querySelectorAll('svg.map')).map(svg => {
  const r = svg.querySelector('rect.bg').getBoundingClientRect();
  return [svg.closest('section').id, r.width, r.height];
})"""

# The centre of an element, brought into the window first.
def centre_of(tools, selector):
    return tools.eval("""(() => {
      const e = document.querySelector(%s);
      if (!e) return null;
      e.scrollIntoView({block: 'center'});
      const r = e.getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2];
    })()""" % json.dumps(selector))


def top_of(tools, element_id):
    return tools.eval("document.getElementById(%s).getBoundingClientRect().top" % json.dumps(element_id))


def check_fit(tools, width, height):
    tools.window(width, height)
    tools.wait_for("innerHeight === %d && innerWidth === %d" % (height, width))
    pictures = tools.eval(PICTURES)
    for level, w, h in pictures:
        if h > height or w > width:
            fail("%s: picture of %dx%d does not fit a window of %dx%d" % (level, w, h, width, height))
        if w < 1 or h < 1:
            fail("%s: picture of %dx%d" % (level, w, h))
    return len(pictures)


def follow(tools, selector, target_id, what):
    """Clicks the element, expects the target at the top of the window."""
    centre = centre_of(tools, selector)
    if centre is None:
        fail("%s: no element %s" % (what, selector))
        return False
    tools.click(*centre)
    if not tools.wait_for("location.hash === %s" % json.dumps("#" + target_id)):
        fail("%s: a click on %s leaves the page at %r" % (what, selector, tools.eval("location.hash")))
        return False
    return True


def browse(tools, page):
    tools.call("Page.enable")
    tools.call("Runtime.enable")
    tools.call("Page.navigate", url="file://" + os.path.abspath(page))
    if not tools.wait_for("document.readyState === 'complete' && location.protocol === 'file:'", 60):
        fail("the page did not load")
        return
    if tools.eval("document.scripts.length") != 0:
        fail("the page holds a script")

    count = check_fit(tools, 800, 600)
    check_fit(tools, 1200, 1000)

    links = tools.eval("Array.from(document.querySelectorAll('#index a')).map(a => a.getAttribute('href'))")
    if not links:
        fail("no index of levels")
        return
    sections = tools.eval("Array.from(document.querySelectorAll('section')).map(s => s.id)")
    if [link[1:] for link in links] != sections:
        fail("index leads to %s, the levels are %s" % (links, sections))
    level = links[len(links) // 2][1:]
    tools.eval("scrollTo(0, 0)")
    if follow(tools, "#index a[href='#%s']" % level, level, "index"):
        top = top_of(tools, level)
        if abs(top) > 1:
            fail("index: the click on %s leaves its level %d pixels from the top" % (level, top))
    if follow(tools, "#%s a.back" % level, "index", "back link"):
        if abs(top_of(tools, "index")) > 1 and tools.eval("scrollY") != 0:
            fail("back link: the index is not at the top")

    # A circle that the pointer reaches (not one under another), its line
    # of the list and the way back.
    spot = tools.eval("""(() => {
      for (const c of document.querySelectorAll('#%s svg.map circle')) {
        c.scrollIntoView({block: 'center'});
        const r = c.getBoundingClientRect();
        const x = r.left + r.width / 2, y = r.top + r.height / 2;
        const hit = document.elementFromPoint(x, y);
        if (hit === c && c.parentNode.tagName === 'a')
          return [c.id, c.parentNode.getAttribute('href').slice(1)];
      }
      return null;
    })()""" % level)
    if spot is None:
        fail("%s: no circle that a click reaches and that is a link" % level)
    else:
        circle, item = spot
        if follow(tools, "#" + circle, item, "circle"):
            top = top_of(tools, item)
            if not 0 <= top < tools.eval("innerHeight"):
                fail("circle: its list line stands at %d, outside the window" % top)
            follow(tools, "#%s a" % item, circle, "list line")
    print("%d pictures fit 800x600 and 1200x1000; index, back link, circle and list line followed in %s"
          % (count, level))


def main(argv):
    if len(argv) != 3:
        print(__doc__)
        return 2
    profile = tempfile.mkdtemp(prefix="browse-", dir=os.getcwd())
    process = None
    try:
        process, url = start_chromium(argv[1], profile)
        browse(DevTools(url), argv[2])
    except (IOError, OSError) as error:
        fail("browsing failed: %s" % error)
    finally:
        if process is not None:
            process.kill()
            process.wait()
        shutil.rmtree(profile, ignore_errors=True)
    for message in failures[:50]:
        print(message)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
