#!/usr/bin/env python3
"""A loopback HTTP server for the lost-coins tests.

GET /doc/NAME   the file NAME of the folder given as the first argument
GET /status/N   an empty answer with status N
GET /hang       never answers (the client's time-out ends the request)
Prints the port it listens on, then serves until killed.
"""
import http.server
import os
import sys
import threading
import time

root = sys.argv[1]


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        if self.path.startswith("/doc/"):
            name = os.path.basename(self.path[len("/doc/"):])
            try:
                with open(os.path.join(root, name), "rb") as f:
                    data = f.read()
            except OSError:
                self.send_error(404)
                return
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)
        elif self.path.startswith("/status/"):
            self.send_response(int(self.path[len("/status/"):]))
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif self.path == "/hang":
            time.sleep(60)
        else:
            self.send_error(404)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
print(server.server_address[1], flush=True)
server.serve_forever()
