"""An FTP server for tests: one user with write access to one folder.

Unlike the command-line server of pyftpdlib it answers a failed login at once (tests try
wrong passwords several times) and can require explicit TLS (AUTH TLS) on the control and
data connections.

    python3 ftp_server.py HOST PORT FOLDER USER PASSWORD [CERTFILE KEYFILE]
"""

import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    host, port, folder, user, password = sys.argv[1:6]
    logging.basicConfig(level=logging.DEBUG)  # every command in the log
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, folder, perm="elradfmwMT")
    if len(sys.argv) > 7:
        handler = TLS_FTPHandler
        handler.certfile = sys.argv[6]
        handler.keyfile = sys.argv[7]
        handler.tls_control_required = True
        handler.tls_data_required = True
    else:
        handler = FTPHandler
    handler.authorizer = authorizer
    handler.auth_failed_timeout = 0
    FTPServer((host, int(port)), handler).serve_forever()


if __name__ == "__main__":
    main()
