"""Prints the SHA-256 of named streams of a compound file as python3-xlrd reads them, as JSON:
{"name": "hex digest", ...}, null for a stream it cannot find."""

import hashlib
import io
import json
import sys

from xlrd import compdoc


def main(path, names):
    with open(path, "rb") as f:
        doc = compdoc.CompDoc(f.read(), logfile=io.StringIO())
    result = {}
    for name in names:
        data = doc.get_named_stream(name)
        result[name] = None if data is None else hashlib.sha256(data).hexdigest()
    json.dump(result, sys.stdout)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
