"""An SMTP server for the mail tests: aiosmtpd on 127.0.0.1 in the mode the test asks for.

Every connection, command and delivered message is appended to the --log file as one JSON
object a line. Prints "READY <port>" once it listens.
"""

import argparse
import asyncio
import base64
import functools
import json
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult


def parse_arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--mode", choices=["starttls", "smtps", "plain"], default="starttls")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--auth", default="PLAIN,LOGIN", help="offered AUTH mechanisms")
    parser.add_argument("--user", default="")
    parser.add_argument("--password", default="")
    parser.add_argument("--refuse", action="append", default=[], help="a recipient refused with 550")
    parser.add_argument("--close-after-data", type=int, default=0,
                        help="close the connection without a reply after this many mail contents")
    parser.add_argument("--log", required=True)
    return parser.parse_args()


class Recorder:
    def __init__(self, path):
        self.file = open(path, "a", encoding="utf-8")

    def write(self, **record):
        self.file.write(json.dumps(record) + "\n")
        self.file.flush()


class Handler:
    def __init__(self, options, recorder):
        self.options = options
        self.recorder = recorder
        self.closes_left = options.close_after_data

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address in self.options.refuse:
            return "550 5.1.1 Recipient refused"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.closes_left > 0:
            self.closes_left -= 1
            self.recorder.write(event="closed_after_data")
            server.transport.abort()
            return "250 OK"
        self.recorder.write(event="message", mail_from=envelope.mail_from, rcpt_tos=envelope.rcpt_tos,
                            content=base64.b64encode(envelope.original_content).decode("ascii"))
        return "250 OK"


class RecordingSmtp(SMTP):
    # The challenges most servers send.
    AuthLoginUsernameChallenge = "Username:"
    AuthLoginPasswordChallenge = "Password:"

    def __init__(self, handler, recorder, implicit_tls, **kwargs):
        super().__init__(handler, **kwargs)
        self.recorder = recorder
        self.implicit_tls = implicit_tls
        for name, method in list(self._smtp_methods.items()):
            self._smtp_methods[name] = self._recording(name, method)

    def _recording(self, name, method):
        @functools.wraps(method)
        async def recorded(arg):
            # The credentials after the mechanism stay out of the log.
            shown = arg.split(" ")[0] if name == "AUTH" and arg else arg
            self.recorder.write(event="command", name=name, arg=shown,
                                tls=self.implicit_tls or self._tls_protocol is not None)
            return await method(arg)
        return recorded

    def connection_made(self, transport):
        if self._tls_protocol is None:
            self.recorder.write(event="connect")
        super().connection_made(transport)


def main():
    options = parse_arguments()
    recorder = Recorder(options.log)
    context = None
    if options.cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(options.cert, options.key)
    offered = {m.strip().upper() for m in options.auth.split(",") if m.strip()}
    excluded = [m for m in ("PLAIN", "LOGIN") if m not in offered]

    def authenticate(server, session, envelope, mechanism, auth_data):
        ok = (auth_data.login.decode("utf-8") == options.user
              and auth_data.password.decode("utf-8") == options.password)
        recorder.write(event="auth", mechanism=mechanism, success=ok)
        return AuthResult(success=ok, handled=False)

    handler = Handler(options, recorder)

    def factory():
        return RecordingSmtp(
            handler, recorder, options.mode == "smtps",
            hostname="smtp.calyte.test",
            tls_context=context if options.mode == "starttls" else None,
            auth_require_tls=options.mode == "starttls",
            auth_exclude_mechanism=excluded,
            authenticator=authenticate,
        )

    loop = asyncio.new_event_loop()
    server = loop.run_until_complete(loop.create_server(
        factory, host="127.0.0.1", port=options.port,
        ssl=context if options.mode == "smtps" else None))
    port = server.sockets[0].getsockname()[1]
    sys.stdout.write("READY %d\n" % port)
    sys.stdout.flush()
    try:
        loop.run_forever()
    finally:
        server.close()


if __name__ == "__main__":
    main()
