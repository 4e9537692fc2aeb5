"""A mail server for the tests, in the current folder: prints its port, then a line of JSON for each mail. It refuses
every recipient whose mailbox begins with "nobody"."""

import asyncio
import email
import email.policy
import json
import ssl

from aiosmtpd.smtp import SMTP, AuthResult


class Printer:
    async def handle_RCPT(self, server, session, envelope, address, options):
        if address.startswith("nobody"):
            return "550 5.1.1 no such mailbox"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        mail = email.message_from_bytes(envelope.content, policy=email.policy.default)
        body = mail.get_body()
        files = [f"{part.get_filename()}={part.get_payload(decode=True).decode()}" for part in mail.iter_attachments()]
        print(json.dumps([*envelope.rcpt_tos, mail["To"], mail["Subject"], mail["Bcc"] or "no bcc",
                          body.get_content_type(), body.get_content(), *files]), flush=True)
        return "250 OK"


def check(server, session, envelope, mechanism, login):
    return AuthResult(success=(login.login, login.password) == (b"clerk", b"s3cret"), handled=False)


async def main():
    tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    tls.load_cert_chain("cert.pem", "key.pem")
    server = await asyncio.get_running_loop().create_server(
        lambda: SMTP(Printer(), hostname="test", authenticator=check, auth_required=True, auth_require_tls=False),
        "127.0.0.1", 0, ssl=tls)
    print(server.sockets[0].getsockname()[1], flush=True)
    await server.serve_forever()


asyncio.run(main())
