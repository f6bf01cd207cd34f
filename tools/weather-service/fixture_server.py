#!/usr/bin/env python3
"""A stand-in for the weather data service, on 127.0.0.1 only, for the weather
viewer's tests and for people running the viewer (scripts/run.sh).

    fixture_server.py [--port N] [--state DIR]
    fixture_server.py --write-samples DIR

Prints the port it listens on as the first line of standard output (--port 0,
the default, takes a free one). It answers, for a few made-up stations:

  /search/search?where=TEXT       <search> with the stations whose name holds TEXT (any case)
  /weather/local/ID?dayf=N        ten days of daily forecast, starting today
  /weather/local/ID?hbhf=N        72 hours of hourly forecast, from the next full hour

--write-samples writes one answer of each kind into DIR and ends (seeds for
the fuzzers). The server ends by itself when the process that started it has ended.
Forecasts are dated relative to the current time (in each station's zone), so
a viewer always has data to show; every value is a fixed function of the
station, the day and the hour. The service's last update is 25 minutes ago.

With --state DIR, every request line is appended to DIR/requests.log, each
body sent is kept as DIR/responses/N (N counting requests from 0), and the
file DIR/mode, when present, says how to answer the next requests:
  ok       as above (also when the file is absent or empty)
  404      404 with an HTML body
  stall    reads the request, then sends nothing until the client goes
  short    a Content-Length larger than the body sent, then the connection closes
  nonxml   200 with a body that is no XML
  nolength 200 without Content-Length, the body ending with the connection
  many N   N days, N hours or N locations in place of ten, 72 or the matches
  wrongkind  the other kind of answer: an hourly forecast for a daily request,
           a daily one for an hourly request and for a search
  bare     200 with only <weather/>
  huge N   200 without Content-Length and a forecast-like body of N bytes, made
           as it is sent
  hugelength N  the same with a Content-Length of N
"""
import argparse
import datetime
import http.server
import os
import socketserver
import sys
import threading
import urllib.parse
from xml.sax.saxutils import escape, quoteattr

STATIONS = [
    # id, name, zone (hours east of universal time), base temperature in degrees F
    ("NBRT0001", "Lumenport", -5, 58),
    ("NBRT0002", "Harrow Vale", 1, 41),
    ("NBRT0003", "Saint-\u00c9loi-des-Pr\u00e9s", 2, 66),
    ("NBRT0004", "Kestrel Bay", 9, 27),
    ("QXLM2207", "Lumen Flats", -8, 73),
]
DAY_NAMES = ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"]
MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]
COMPASS = ["N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE", "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"]


def clock(t):
    hour = t.hour % 12 or 12
    return "%d:%02d %s" % (hour, t.minute, "AM" if t.hour < 12 else "PM")


def station_time(zone):
    return datetime.datetime.now(datetime.timezone.utc).replace(tzinfo=None, microsecond=0) + datetime.timedelta(hours=zone)


def wave(seed, n, spread):
    """A fixed value in -spread..spread for a station seed and a step n."""
    return ((seed * 37 + n * 53) % (2 * spread + 1)) - spread


def wind(seed, n):
    speed = 3 + (seed * 7 + n * 11) % 25
    gust = "N/A" if n % 3 else str(speed + 9)
    degrees = (seed * 41 + n * 67) % 360
    return ("<wind><s>%d</s><gust>%s</gust><d>%d</d><t>%s</t></wind>"
            % (speed, gust, degrees, COMPASS[int((degrees + 11.25) // 22.5) % 16]))


def loc_block(sid, name, zone, now):
    return ("<loc id=%s><dnam>%s</dnam><tm>%s</tm><lat>0.0</lat><lon>0.0</lon>"
            "<sunr>6:52 AM</sunr><suns>5:31 PM</suns><zone>%d</zone></loc>"
            % (quoteattr(sid), escape(name), clock(now), zone))


def lsup(now):
    t = now - datetime.timedelta(minutes=25)
    return "%d/%d/%02d %s Local Time" % (t.month, t.day, t.year % 100, clock(t))


def daily(station, days=10):
    sid, name, zone, base = station
    seed = int(sid[-4:])
    now = station_time(zone)
    out = ['<?xml version="1.0" encoding="UTF-8"?>', '<weather ver="2.0">', loc_block(sid, name, zone, now),
           "<dayf><lsup>%s</lsup>" % lsup(now)]
    for d in range(days):
        day = (now + datetime.timedelta(days=d)).date()
        hi = base + 8 + wave(seed, d, 6)
        low = base - 6 + wave(seed, d + 5, 5)
        # The service has no high for today once the day is well on.
        hi_text = "N/A" if d == 0 and seed % 2 == 0 else str(hi)
        parts = []
        for p, k in (("d", 2 * d), ("n", 2 * d + 1)):
            ppcp = "N/A" if d == days - 1 and p == "n" else str((seed * 13 + k * 17) % 101)
            parts.append('<part p="%s"><icon>%d</icon><t>Cloudy</t>%s<ppcp>%s</ppcp><hmid>60</hmid></part>'
                         % (p, (seed + k * 5) % 48, wind(seed, k), ppcp))
        out.append('<day d="%d" t="%s" dt="%s %d"><hi>%s</hi><low>%d</low><sunr>6:%02d AM</sunr>'
                   "<suns>5:%02d PM</suns>%s</day>"
                   % (d, DAY_NAMES[day.weekday()], MONTHS[day.month - 1], day.day, hi_text, low, 40 + d, 20 + d,
                      "".join(parts)))
    out.append("</dayf></weather>")
    return "\n".join(out) + "\n"


def hourly(station, hours=72):
    sid, name, zone, base = station
    seed = int(sid[-4:])
    now = station_time(zone)
    start = now.replace(minute=0, second=0) + datetime.timedelta(hours=1)
    out = ['<?xml version="1.0" encoding="UTF-8"?>', '<weather ver="2.0">', loc_block(sid, name, zone, now),
           "<hbhf><lsup>%s</lsup>" % lsup(now)]
    for h in range(1, hours + 1):
        t = start + datetime.timedelta(hours=h - 1)
        tmp = base + wave(seed, h, 9) + (4 if 10 <= t.hour <= 17 else 0)
        out.append('<hour c="%d" h="%d"><tmp>%d</tmp><flik>%d</flik><t>Fair</t><icon>%d</icon>%s<ppcp>%d</ppcp>'
                   "<hmid>55</hmid></hour>"
                   % (t.hour, h, tmp, tmp - 2, (seed + h) % 48, wind(seed, h), (seed * 3 + h * 7) % 101))
    out.append("</hbhf></weather>")
    return "\n".join(out) + "\n"


def search(text, many=None):
    text = text.lower()
    out = ['<?xml version="1.0" encoding="UTF-8"?>', '<search ver="3.0">']
    if many is not None:
        # Made-up places, an id each.
        for n in range(many):
            out.append('<loc id="NBMX%05d" type="1">%s %d</loc>' % (n, escape(text or "place"), n))
    for sid, name, _, _ in STATIONS if many is None else []:
        if text and text in name.lower():
            out.append('<loc id=%s type="1">%s</loc>' % (quoteattr(sid), escape(name)))
    out.append("</search>")
    return "\n".join(out) + "\n"


HUGE_HEAD = b'<?xml version="1.0" encoding="UTF-8"?>\n<weather ver="2.0"><dayf><lsup>1/1/08 1:00 PM Local Time</lsup>\n'
HUGE_DAY = b'<day d="0" t="Monday" dt="Jan 1"><hi>50</hi><low>40</low></day>\n'


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "fixture"
    sys_version = ""

    def log_message(self, *args):
        pass

    def state(self, name):
        return os.path.join(self.server.state, name) if self.server.state else None

    def mode(self):
        """The mode's word, and its number or None."""
        path = self.state("mode")
        try:
            with open(path) as f:
                words = f.read().split()
        except (OSError, TypeError):
            words = []
        if not words:
            return "ok", None
        return words[0], int(words[1]) if len(words) > 1 else None

    def send_huge(self, size, declare):
        """A body of size bytes that never ends its document, made as it goes; the client may leave early."""
        self.keep(b"%d bytes" % size)
        self.send_response(200)
        self.send_header("Content-Type", "text/xml")
        if declare:
            self.send_header("Content-Length", str(size))
        self.send_header("Connection", "close")
        self.end_headers()
        days = HUGE_DAY * (65536 // len(HUGE_DAY))
        sent = 0
        try:
            while sent < size:
                piece = (HUGE_HEAD + days if sent == 0 else days)[: size - sent]
                self.wfile.write(piece)
                sent += len(piece)
            self.wfile.flush()
        except OSError:
            pass
        self.close_connection = True

    def keep(self, body):
        folder = self.state("responses")
        if not folder:
            return
        with self.server.lock:
            number = self.server.count
            self.server.count += 1
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, str(number)), "wb") as f:
            f.write(body)

    def send(self, code, body, content_type, length=True):
        self.keep(body)
        self.send_response(code)
        self.send_header("Content-Type", content_type)
        if length is True:
            self.send_header("Content-Length", str(len(body)))
        elif length:
            self.send_header("Content-Length", str(length))
        self.send_header("Connection", "close")
        self.end_headers()
        try:
            self.wfile.write(body)
            self.wfile.flush()
        except OSError:
            pass  # the client went before the end (a viewer that cancels)
        self.close_connection = True

    def do_GET(self):
        log = self.state("requests.log")
        if log:
            with open(log, "a", encoding="latin-1") as f:
                f.write(self.requestline + "\n")
        mode, number = self.mode()
        if mode in ("huge", "hugelength"):
            self.send_huge(number or 0, mode == "hugelength")
            return
        if mode == "stall":
            self.keep(b"")
            try:
                while self.rfile.read(1):
                    pass
            except OSError:
                pass
            self.close_connection = True
            return
        if mode == "404":
            self.send(404, b"<html><head><title>404 Not Found</title></head><body><h1>Not Found</h1></body></html>",
                      "text/html")
            return
        if mode == "nonxml":
            self.send(200, b"Service temporarily unavailable, please try later.\n", "text/plain")
            return
        code, body = self.answer(mode, number)
        if mode == "short":
            self.send(code, body[: len(body) // 2], "text/xml", length=len(body))
        elif mode == "nolength":
            self.send(code, body, "text/xml", length=False)
        else:
            self.send(code, body, "text/xml")

    def answer(self, mode="ok", number=None):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query, keep_blank_values=True)
        many = number if mode == "many" else None
        if mode == "bare":
            return 200, b'<?xml version="1.0" encoding="UTF-8"?>\n<weather/>\n'
        if url.path == "/search/search":
            if mode == "wrongkind":
                return 200, daily(STATIONS[0]).encode("utf-8")
            return 200, search(query.get("where", [""])[0], many).encode("utf-8")
        if url.path.startswith("/weather/local/"):
            sid = url.path[len("/weather/local/"):]
            station = next((s for s in STATIONS if s[0] == sid.upper()), None)
            wrong = mode == "wrongkind"
            if station and ("dayf" in query) != wrong:
                return 200, daily(station, many or 10).encode("utf-8")
            if station and ("hbhf" in query) != wrong:
                return 200, hourly(station, many or 72).encode("utf-8")
            return 200, b'<?xml version="1.0" encoding="UTF-8"?>\n<error><err type="0">Invalid location provided.</err></error>\n'
        if url.path == "/":
            return 200, b"<html><head><title>Skyvane</title></head><body><h1>Skyvane</h1><p>Forecasts for the viewer's tests.</p></body></html>"
        return 404, b"<html><body>Not Found</body></html>"


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def watch_parent(parent):
    """Ends the server once the process that started it has gone, even if it could not say so."""
    while os.getppid() == parent:
        threading.Event().wait(0.5)
    os._exit(0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--state")
    parser.add_argument("--write-samples")
    args = parser.parse_args()
    if args.write_samples:
        os.makedirs(args.write_samples, exist_ok=True)
        samples = {"daily.xml": daily(STATIONS[1]), "hourly.xml": hourly(STATIONS[2]), "search.xml": search("lumen")}
        for name, text in samples.items():
            with open(os.path.join(args.write_samples, name), "w", encoding="utf-8") as f:
                f.write(text)
        return 0
    server = Server(("127.0.0.1", args.port), Handler)
    server.state = args.state
    server.lock = threading.Lock()
    server.count = 0
    if args.state:
        os.makedirs(args.state, exist_ok=True)
    threading.Thread(target=watch_parent, args=(os.getppid(),), daemon=True).start()
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
