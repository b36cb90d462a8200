#!/usr/bin/env python3
"""A mail server of its own for the mail tests, on aiosmtpd.

Listens on 127.0.0.1 on three ports: one that speaks TLS from the start (as port 465 does),
one that offers STARTTLS, and one without any TLS (for the test that a client never sends a
password over it). On the two TLS ports a login is required and AUTH is offered only over
TLS; on the plain port AUTH is offered in the clear on purpose and no login is required. Every message received is saved as
<n>.eml with its envelope in <n>.json in the mail folder.

Usage: smtp-server.py STATE_FOLDER CERT KEY CA
Writes STATE_FOLDER/env once every port listens, and runs until it is killed.
"""
import asyncio
import json
import os
import socket
import ssl
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

USER = "ordanix"
PASSWORD = "mail-test-password"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Saver:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0
        self.lock = threading.Lock()

    async def handle_DATA(self, server, session, envelope):
        with self.lock:
            self.count += 1
            n = self.count
        base = os.path.join(self.folder, "%04d" % n)
        with open(base + ".eml.part", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        with open(base + ".json", "w") as f:
            tls = session.ssl is not None \
                or server.transport.get_extra_info("sslcontext") is not None
            json.dump({"from": envelope.mail_from, "to": envelope.rcpt_tos, "tls": tls,
                       "authenticated": bool(session.authenticated)}, f)
        os.rename(base + ".eml.part", base + ".eml")
        return "250 Message accepted for delivery"


def authenticator(server, session, envelope, mechanism, auth_data):
    ok = isinstance(auth_data, LoginPassword) and auth_data.login == USER.encode() \
        and auth_data.password == PASSWORD.encode()
    return AuthResult(success=ok, handled=False)


class TlsController(Controller):
    """A controller whose start-up check does not trust the test certificate by itself."""

    def _trigger_server(self):
        # The base class connects once to see that the server answers; with TLS from the
        # start that connection would fail on the test certificate.
        context = ssl.create_default_context()
        context.check_hostname = False
        context.verify_mode = ssl.CERT_NONE
        with socket.create_connection((self.hostname, self.port), 1.0) as raw:
            if self.ssl_context:
                raw = context.wrap_socket(raw)
            raw.recv(1024)
            raw.close()


def main():
    state, cert, key, ca = sys.argv[1:5]
    mail = os.path.join(state, "mail")
    os.makedirs(mail, exist_ok=True)
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.minimum_version = ssl.TLSVersion.TLSv1_2
    context.load_cert_chain(cert, key)
    saver = Saver(mail)
    ports = {"tls": free_port(), "starttls": free_port(), "plain": free_port()}
    controllers = [
        # The whole connection is TLS here, which this version of aiosmtpd does not see
        # for itself: AUTH is allowed from the start.
        TlsController(saver, hostname="127.0.0.1", port=ports["tls"], ssl_context=context,
                      authenticator=authenticator, auth_required=True, auth_require_tls=False),
        TlsController(saver, hostname="127.0.0.1", port=ports["starttls"], tls_context=context,
                      require_starttls=False, authenticator=authenticator,
                      auth_required=True, auth_require_tls=True),
        TlsController(saver, hostname="127.0.0.1", port=ports["plain"],
                      authenticator=authenticator, auth_require_tls=False),
    ]
    for c in controllers:
        c.start()
    with open(os.path.join(state, "env.part"), "w") as f:
        f.write("SMTP_HOST=127.0.0.1\n")
        f.write("SMTP_TLS_PORT=%d\n" % ports["tls"])
        f.write("SMTP_STARTTLS_PORT=%d\n" % ports["starttls"])
        f.write("SMTP_PLAIN_PORT=%d\n" % ports["plain"])
        f.write("SMTP_USER=%s\n" % USER)
        f.write("SMTP_PASSWORD=%s\n" % PASSWORD)
        f.write("SMTP_CA=%s\n" % ca)
        f.write("SMTP_MAIL_DIR=%s\n" % mail)
        f.write("SMTP_PID=%d\n" % os.getpid())
    os.rename(os.path.join(state, "env.part"), os.path.join(state, "env"))
    threading.Event().wait()


if __name__ == "__main__":
    main()
