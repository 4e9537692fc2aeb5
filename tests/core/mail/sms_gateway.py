"""A short-message gateway for the tests: prints its port, then a line of JSON with the fields of each message posted.
It answers 401 to a password other than s3cret, "ERROR 21" to the number 0900000000, and "OK" to the rest."""

import json
from http.server import BaseHTTPRequestHandler, HTTPServer
from urllib.parse import parse_qs


class Gateway(BaseHTTPRequestHandler):
    def do_POST(self):
        fields = parse_qs(self.rfile.read(int(self.headers["Content-Length"])).decode(), keep_blank_values=True)
        print(json.dumps({name: values for name, values in fields.items()}, ensure_ascii=False), flush=True)
        if fields.get("password") != ["s3cret"]:
            status, answer = 401, "unauthorised"
        elif fields.get("dstaddr") == ["0900000000"]:
            status, answer = 200, "ERROR 21"
        else:
            status, answer = 200, "OK"
        self.send_response(status)
        self.send_header("Content-Length", str(len(answer)))
        self.end_headers()
        self.wfile.write(answer.encode())

    def log_message(self, *arguments):
        pass


server = HTTPServer(("127.0.0.1", 0), Gateway)
print(server.server_address[1], flush=True)
server.serve_forever()
