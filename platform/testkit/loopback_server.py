#!/usr/bin/env python3
"""HTTP server on 127.0.0.1 for the tests: serves files of a folder and scripted,
also broken, responses. Prints its port on the first line of standard output.

  /file/NAME        NAME from the folder, with Content-Length
  /chunked/NAME     NAME in chunked transfer encoding, chunks of uneven sizes
  /raw/NAME         the bytes of NAME sent as they are, then the connection is closed
  /status/CODE      a short response with that status code
  /echo             the request as received (head and body) as the body
  /silent           reads the request, then sends nothing until the client goes
  /stall-body       headers for 5000 bytes, 1000 of them, then nothing
  /endless-headers  a status line and header lines without end

Every connection's received bytes are kept as received/N in the folder (N counts
connections from 0), so a test can see what reached the server.
"""
import os
import socket
import socketserver
import sys
import threading

ROOT = sys.argv[1]
RECEIVED = os.path.join(ROOT, "received")
os.makedirs(RECEIVED, exist_ok=True)
counter_lock = threading.Lock()
counter = [0]


def response(code, body, extra=()):
    head = ["HTTP/1.1 %d Scripted" % code, "Content-Length: %d" % len(body), "Connection: close"]
    head.extend(extra)
    return ("\r\n".join(head) + "\r\n\r\n").encode("latin-1") + body


class Handler(socketserver.BaseRequestHandler):
    def setup(self):
        with counter_lock:
            self.number = counter[0]
            counter[0] += 1
        self.log = open(os.path.join(RECEIVED, str(self.number)), "wb", buffering=0)

    def finish(self):
        self.log.close()

    def recv(self):
        data = self.request.recv(65536)
        self.log.write(data)
        return data

    def read_request(self):
        data = b""
        while b"\r\n\r\n" not in data:
            if data.startswith(b"\x16"):
                return None, None  # a TLS hello: this server speaks plain HTTP only
            more = self.recv()
            if not more or len(data) > 1 << 20:
                return None, None
            data += more
        head, _, body = data.partition(b"\r\n\r\n")
        lines = head.decode("latin-1").split("\r\n")
        length = 0
        for line in lines[1:]:
            name, _, value = line.partition(":")
            if name.strip().lower() == "content-length":
                length = int(value.strip())
        while len(body) < length:
            more = self.recv()
            if not more:
                break
            body += more
        return lines[0], head + b"\r\n\r\n" + body

    def wait_for_close(self):
        while self.recv():
            pass

    def handle(self):
        line, raw = self.read_request()
        if line is None:
            return
        parts = line.split(" ")
        target = parts[1] if len(parts) > 1 else "/"
        path = target.split("?", 1)[0]
        sock = self.request
        try:
            if path.startswith("/file/") or path.startswith("/chunked/"):
                name = path.split("/", 2)[2]
                try:
                    with open(os.path.join(ROOT, name), "rb") as f:
                        body = f.read()
                except OSError:
                    sock.sendall(response(404, b"no such file"))
                    return
                if path.startswith("/file/"):
                    sock.sendall(response(200, body, ["Content-Type: application/octet-stream"]))
                    return
                sock.sendall(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n")
                sizes = [1, 700, 4096, 13, 9000]
                pos = 0
                i = 0
                while pos < len(body):
                    piece = body[pos:pos + sizes[i % len(sizes)]]
                    sock.sendall(b"%x\r\n" % len(piece) + piece + b"\r\n")
                    pos += len(piece)
                    i += 1
                sock.sendall(b"0\r\n\r\n")
            elif path.startswith("/raw/"):
                with open(os.path.join(ROOT, path[5:]), "rb") as f:
                    sock.sendall(f.read())
            elif path.startswith("/status/"):
                code = int(path[8:])
                sock.sendall(response(code, b"status %d" % code, ["Content-Type: text/plain"]))
            elif path == "/echo":
                sock.sendall(response(200, raw))
            elif path == "/silent":
                self.wait_for_close()
            elif path == "/stall-body":
                sock.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + b"x" * 1000)
                self.wait_for_close()
            elif path == "/endless-headers":
                sock.sendall(b"HTTP/1.1 200 OK\r\n")
                n = 0
                while True:
                    sock.sendall(b"X-Filler-%d: %s\r\n" % (n, b"y" * 100))
                    n += 1
            else:
                sock.sendall(response(404, b"unknown"))
        except OSError:
            pass


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def watch_parent(parent):
    """Ends the server once the process that started it has gone, even if it could not say so."""
    while os.getppid() == parent:
        threading.Event().wait(0.5)
    os._exit(0)


threading.Thread(target=watch_parent, args=(os.getppid(),), daemon=True).start()
server = Server(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
