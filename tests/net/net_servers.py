#!/usr/bin/env python3
"""Throw-away servers for the network tests, on 127.0.0.1 only.

    net_servers.py http [--cert C --key K] [--root DIR] [--storage DIR]
    net_servers.py smtp --tls implicit|starttls|none [--cert C --key K] --user U --password P

The first line written is "PORT <n>". The server stops when its standard input
is closed or after --lifetime seconds, whichever comes first. The SMTP sink
writes one JSON line per connection it saw (what the client did and the
message it delivered, decoded).

With --storage, the HTTP server also plays the product's web storage:
PUT /account/<n>/storage/<name> writes DIR/<n>/storage/<name>; GET and HEAD
of any /account/... path answer with the file under DIR, its modification
time as Last-Modified, and write one JSON line per request ({"storage":
method, "path": path, "length": bytes}).
With --root, a file served from DIR writes {"served": path with its query}; a
folder serves its index.html. Files that begin as a web page go out as HTML.
"""
import argparse
import base64
import email
import email.policy
import email.utils
import hashlib
import json
import re
import os
import socket
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlparse

stop = threading.Event()


def watch_stdin():
    try:
        while sys.stdin.buffer.read(4096):
            pass
    except Exception:
        pass
    stop.set()


def start_watchers(lifetime):
    threading.Thread(target=watch_stdin, daemon=True).start()
    threading.Timer(lifetime, stop.set).start()


def out(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


# --------------------------------------------------------------------- HTTP

def content_type(data):
    """Web pages (the page windows' tests) as HTML, anything else as bytes."""
    head = data.lstrip()[:15].lower()
    if head.startswith(b"<!doctype html") or head.startswith(b"<html"):
        return "text/html; charset=utf-8"
    return "application/octet-stream"


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    BIG = bytes(range(256)) * 4096  # 1 MiB

    def log_message(self, *args):
        pass

    def send(self, code, body=b"", ctype="text/plain", extra=None):
        self.send_response(code)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(body)))
        for k, v in (extra or {}).items():
            self.send_header(k, v)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def route(self, body=b""):
        u = urlparse(self.path)
        q = parse_qs(u.query)
        if u.path == "/json":
            self.send(200, b'{"ip": "203.0.113.7", "country": "IT"}', "application/json")
        elif u.path == "/text":
            self.send(200, b"indirizzo 198.51.100.1\n")
        elif u.path == "/noip":
            self.send(200, b'{"address": "198.51.100.2"}', "application/json")
        elif u.path == "/plain":
            self.send(200, b"198.51.100.3\r\n")
        elif u.path == "/plain6":
            self.send(200, b"2001:db8::7\n")
        elif u.path == "/badip":
            self.send(200, b'{"ip": "198.51.100.300"}', "application/json")
        elif u.path == "/portal":
            # A hotel's or a station's captive portal answers every address with its page.
            page = b"<!DOCTYPE html><html><head><title>Accesso Wi-Fi</title></head><body>"
            page += b"<p>Per navigare accetta le condizioni del servizio.</p>" * 53
            page += b"</body></html>"
            self.send(200, page[:3031].ljust(3031, b" "), "text/html")
        elif u.path.startswith("/fault/"):
            self.send(500, b"<html><body>Internal Server Error - OK</body></html>", "text/html")
        elif u.path == "/missing":
            self.send(404, b"not here")
        elif u.path == "/redirect":
            self.send(302, b"", extra={"Location": "/json"})
        elif u.path == "/to":
            self.send(302, b"", extra={"Location": q["url"][0]})
        elif u.path == "/big":
            self.send(200, self.BIG, "application/octet-stream")
        elif u.path == "/stall":
            time.sleep(float(q.get("s", ["5"])[0]))
            self.send(200, b"late")
        elif u.path == "/echo":
            info = {
                "method": self.command,
                "ua": self.headers.get("User-Agent", ""),
                "x": self.headers.get("X-Prova", ""),
                "length": len(body),
                "sha256": hashlib.sha256(body).hexdigest(),
            }
            self.send(200, json.dumps(info).encode(), "application/json", {"X-Echo": "si"})
        elif STORAGE and u.path.startswith("/account/"):
            self.storage(u.path, body)
        elif ROOT and self.serve_file(u.path):
            pass
        else:
            self.send(404, b"?")

    def serve_file(self, path):
        base = os.path.realpath(ROOT)
        full = os.path.realpath(os.path.join(ROOT, path.lstrip("/")))
        if full == base or os.path.isdir(full):
            full = os.path.join(full, "index.html")
        if not full.startswith(base + os.sep) or not os.path.isfile(full):
            return False
        out(json.dumps({"served": self.path, "ua": self.headers.get("User-Agent", "")}))
        with open(full, "rb") as f:
            data = f.read()
        self.send(200, data, content_type(data))
        return True

    def storage(self, path, body):
        out(json.dumps({"storage": self.command, "path": path, "length": len(body)}))
        base = os.path.realpath(STORAGE)
        full = os.path.realpath(os.path.join(base, path[len("/account/"):]))
        if not full.startswith(base + os.sep):
            self.send(400, b"bad path")
            return
        if self.command == "PUT":
            if not re.fullmatch(r"/account/\d+/storage/[^/]+", path):
                self.send(405, b"no")
                return
            # A "<name>.fail" marker beside the file makes the storage refuse it.
            if os.path.exists(full + ".fail"):
                self.send(500, b"<html><body>Internal Server Error</body></html>", "text/html")
                return
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "wb") as f:
                f.write(body)
            self.send(201, b"")
            return
        if not os.path.isfile(full):
            self.send(404, b"non trovato")
            return
        with open(full, "rb") as f:
            data = f.read()
        stamp = email.utils.formatdate(os.path.getmtime(full), usegmt=True)
        self.send(200, data, content_type(data), {"Last-Modified": stamp})

    def do_GET(self):
        self.route()

    def do_HEAD(self):
        self.route()

    def do_PUT(self):
        n = int(self.headers.get("Content-Length", "0"))
        self.route(self.rfile.read(n))


ROOT = None
STORAGE = None


def run_http(args):
    global ROOT, STORAGE
    ROOT = args.root
    STORAGE = args.storage
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if args.cert:
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.load_cert_chain(args.cert, args.key)
        server.socket = ctx.wrap_socket(server.socket, server_side=True)
    out("PORT %d" % server.server_address[1])
    threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.1}, daemon=True).start()
    stop.wait()
    server.shutdown()


# --------------------------------------------------------------------- SMTP

class Lines:
    def __init__(self, sock):
        self.sock = sock
        self.buf = b""

    def readline(self):
        while b"\r\n" not in self.buf:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise EOFError()
            self.buf += chunk
        line, self.buf = self.buf.split(b"\r\n", 1)
        return line

    def send(self, text):
        self.sock.sendall(text.encode() + b"\r\n")


def decode_message(raw):
    msg = email.message_from_bytes(raw, policy=email.policy.default)
    body = msg.get_body(preferencelist=("plain",))
    atts = []
    for part in msg.iter_attachments():
        atts.append({
            "name": part.get_filename(),
            "type": part.get_content_type(),
            "data": base64.b64encode(part.get_payload(decode=True) or b"").decode(),
        })
    return {
        "subject": str(msg["Subject"] or ""),
        "from": str(msg["From"] or ""),
        "to": str(msg["To"] or ""),
        "cc": str(msg["Cc"] or ""),
        "date": str(msg["Date"] or ""),
        "body": body.get_content().replace("\r\n", "\n") if body is not None else "",
        "attachments": atts,
    }


def smtp_session(conn, args, ctx):
    rec = {"tls": False, "auth": False, "auth_ok": False, "mail_from": None, "rcpt": [], "message": None}
    conn.settimeout(10)
    try:
        if args.tls == "implicit":
            conn = ctx.wrap_socket(conn, server_side=True)
            rec["tls"] = True
        io = Lines(conn)
        io.send("220 sink ESMTP")
        while True:
            line = io.readline()
            cmd = line.decode("utf-8", "replace")
            verb = cmd.split(" ", 1)[0].upper()
            if verb in ("EHLO", "HELO"):
                caps = ["sink", "AUTH PLAIN", "SIZE 50000000"]
                if args.tls == "starttls" and not rec["tls"]:
                    caps.append("STARTTLS")
                for c in caps[:-1]:
                    io.send("250-" + c)
                io.send("250 " + caps[-1])
            elif verb == "STARTTLS" and args.tls == "starttls" and not rec["tls"]:
                io.send("220 go ahead")
                conn = ctx.wrap_socket(conn, server_side=True)
                rec["tls"] = True
                io = Lines(conn)
            elif verb == "AUTH":
                rec["auth"] = True
                parts = cmd.split(" ")
                if len(parts) >= 3:
                    blob = parts[2]
                else:
                    io.send("334 ")
                    blob = io.readline().decode()
                try:
                    _, user, pwd = base64.b64decode(blob).decode("utf-8").split("\0")
                except Exception:
                    user, pwd = None, None
                if user == args.user and pwd == args.password:
                    rec["auth_ok"] = True
                    io.send("235 ok")
                else:
                    io.send("535 denied")
            elif verb == "MAIL":
                if not rec["auth_ok"]:
                    io.send("530 authentication required")
                    continue
                rec["mail_from"] = cmd.split(":", 1)[1].split(" ")[0]
                io.send("250 ok")
            elif verb == "RCPT":
                rec["rcpt"].append(cmd.split(":", 1)[1].strip())
                io.send("250 ok")
            elif verb == "DATA":
                io.send("354 go")
                data = []
                while True:
                    l = io.readline()
                    if l == b".":
                        break
                    if l.startswith(b"."):
                        l = l[1:]
                    data.append(l)
                raw = b"\r\n".join(data) + b"\r\n"
                rec["message"] = decode_message(raw)
                if os.environ.get("ORV_SINK_RAW"):
                    sys.stderr.buffer.write(raw)
                io.send("250 queued")
            elif verb == "QUIT":
                io.send("221 bye")
                break
            elif verb in ("RSET", "NOOP"):
                io.send("250 ok")
            else:
                io.send("502 unknown")
    except (EOFError, OSError, ssl.SSLError) as e:
        rec["end"] = type(e).__name__
    finally:
        try:
            conn.close()
        except Exception:
            pass
    out(json.dumps(rec))


def run_smtp(args):
    ctx = None
    if args.tls != "none":
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.load_cert_chain(args.cert, args.key)
    srv = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    srv.bind(("127.0.0.1", 0))
    srv.listen(8)
    srv.settimeout(0.1)
    out("PORT %d" % srv.getsockname()[1])
    while not stop.is_set():
        try:
            conn, _ = srv.accept()
        except socket.timeout:
            continue
        smtp_session(conn, args, ctx)
    # connections still waiting in the queue count too
    srv.setblocking(False)
    while True:
        try:
            conn, _ = srv.accept()
        except (BlockingIOError, OSError):
            break
        out(json.dumps({"drained": True}))
        conn.close()
    srv.close()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("mode", choices=["http", "smtp"])
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--tls", default="none", choices=["implicit", "starttls", "none"])
    p.add_argument("--user", default="")
    p.add_argument("--password", default="")
    p.add_argument("--root")
    p.add_argument("--storage")
    p.add_argument("--lifetime", type=float, default=60)
    args = p.parse_args()
    start_watchers(args.lifetime)
    if args.mode == "http":
        run_http(args)
    else:
        run_smtp(args)
    sys.stdout.flush()
    os._exit(0)


if __name__ == "__main__":
    main()
