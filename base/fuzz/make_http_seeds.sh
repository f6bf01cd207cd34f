#!/usr/bin/env bash
# Writes HTTP responses into OUT, the seeds of the HTTP response fuzz target:
# the heads the client meets (a body of a given length, a piece of a range,
# chunks, a redirect, an error, a continue before the answer, folded and odd lines).
#   make_http_seeds.sh OUT
set -euo pipefail
out=$1
printf 'HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: 5\r\nX-Thing: a b\r\n\r\nhello' > "$out/length.txt"
printf 'HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-3/10\r\nContent-Length: 4\r\n\r\nabcd' > "$out/range.txt"
printf 'HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n' > "$out/chunked.txt"
printf 'HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 0\r\n\r\n' > "$out/redirect.txt"
printf 'HTTP/1.0 404 Not Found\r\nServer: test\r\n\r\nmissing' > "$out/error.txt"
printf 'HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok' > "$out/continue.txt"
printf 'HTTP/1.1 200 OK\nContent-Length:3\nFolded: one\n two\nEmpty:\n\nabc' > "$out/bare_lf.txt"
