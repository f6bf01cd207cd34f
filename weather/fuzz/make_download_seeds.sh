#!/bin/sh
# Seeds of the download loop's fuzzer: the fixture service's answers of each
# kind as whole HTTP responses (a length, chunks), each padded after its
# document so that its size picks its own kind (search 0, daily 1, hourly 2,
# the size modulo 3), and a failure.
set -e
out=$1
tmp=$(mktemp -d)
python3 ../tools/weather-service/fixture_server.py --write-samples "$tmp"
python3 - "$tmp" "$out" <<'PY'
import os, sys
tmp, out = sys.argv[1], sys.argv[2]
def response(body, kind, chunked=False):
    for pad in range(3):
        padded = body + b"\n" * pad
        if chunked:
            head = b"HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nTransfer-Encoding: chunked\r\n\r\n"
            whole = head + b"%x\r\n" % len(padded) + padded + b"\r\n0\r\n\r\n"
        else:
            head = b"HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: %d\r\n\r\n" % len(padded)
            whole = head + padded
        if len(whole) % 3 == kind:
            return whole
    raise SystemExit("no padding fits")
names = sorted(os.listdir(tmp))
for name in names:
    body = open(os.path.join(tmp, name), "rb").read()
    kind = 0 if b"<search" in body else 1 if b"<dayf" in body else 2
    open(os.path.join(out, name + ".http"), "wb").write(response(body, kind))
    open(os.path.join(out, name + ".chunked.http"), "wb").write(response(body, kind, True))
open(os.path.join(out, "missing.http"), "wb").write(b"HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot here\n")
PY
rm -rf "$tmp"
