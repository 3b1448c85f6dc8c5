"""A maildir handler for aiosmtpd that accepts one user name and password.

The command-line server cannot check credentials, and offers AUTH only after STARTTLS.
This handler accepts PLAIN and LOGIN for the user given on the command line and offers
them on an implicit-TLS connection too, as a real submission server on port 465 does.
Plain connections still get no AUTH, as aiosmtpd decides.

    python3 -m aiosmtpd -n -l HOST:PORT -c smtp_auth_mailbox.AuthMailbox DIR USER PASSWORD
"""

from base64 import b64decode

from aiosmtpd.handlers import Mailbox
from aiosmtpd.smtp import AuthResult, LoginPassword


class AuthMailbox(Mailbox):
    def __init__(self, mail_dir, user, password):
        super().__init__(mail_dir)
        self._user = user.encode()
        self._password = password.encode()

    @classmethod
    def from_cli(cls, parser, *args):
        if len(args) != 3:
            parser.error("AuthMailbox takes DIR USER PASSWORD")
        return cls(*args)

    def _check(self, login, password):
        ok = login == self._user and password == self._password
        return AuthResult(success=ok, handled=False, auth_data=LoginPassword(login, password))

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        session.host_name = hostname
        implicit_tls = server.transport.get_extra_info("sslcontext") is not None
        if implicit_tls and not any(r.startswith("250-AUTH") for r in responses):
            server._auth_require_tls = False
            responses.insert(-1, "250-AUTH LOGIN PLAIN")
        return responses

    async def auth_PLAIN(self, server, args):
        if len(args) == 1:
            data = await server.challenge_auth("")
        else:
            try:
                data = b64decode(args[1], validate=True)
            except Exception:
                return AuthResult(success=False, handled=False)
        try:
            _, login, password = data.split(b"\0")
        except (ValueError, AttributeError):
            return AuthResult(success=False, handled=False)
        return self._check(login, password)

    async def auth_LOGIN(self, server, args):
        login = await server.challenge_auth(server.AuthLoginUsernameChallenge)
        password = await server.challenge_auth(server.AuthLoginPasswordChallenge)
        if not isinstance(login, bytes) or not isinstance(password, bytes):
            return AuthResult(success=False, handled=False)
        return self._check(login, password)
