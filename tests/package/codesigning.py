"""Code signing as the tests do it, with what they make themselves: a
self-signed code-signing certificate made with openssl (it is its own
authority, trusted by naming it to osslsigncode verify -CAfile), a
timestamping authority that answers RFC 3161 requests on a loopback port
with openssl ts, and osslsigncode's sign and verify."""

import http.server
import shutil
import struct
import subprocess
import threading
from dataclasses import dataclass
from pathlib import Path

TOOLS = ("openssl", "osslsigncode")


def missing_tools():
    return [tool for tool in TOOLS if shutil.which(tool) is None]


def openssl(*args, cwd=None):
    run = subprocess.run(["openssl", *args], cwd=cwd, capture_output=True, text=True, timeout=120)
    assert run.returncode == 0, f"openssl {' '.join(args)}: {run.stderr}"


@dataclass
class Certificate:
    cert: Path  # PEM
    key: Path  # PEM, not encrypted
    pkcs12: Path  # the same certificate and key, encrypted with `password`
    password: str


def make_certificate(folder, name, usage="codeSigning", password="pfx password"):
    """A self-signed certificate for `usage` (an extended key usage) with a
    fresh 2048-bit RSA key, valid for a day."""
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    cert, key, pkcs12 = folder / f"{name}.pem", folder / f"{name}-key.pem", folder / f"{name}.pfx"
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-sha256", "-days", "1", "-subj", f"/CN=Test {name}",
            "-addext", "basicConstraints=critical,CA:FALSE", "-addext", "keyUsage=critical,digitalSignature",
            "-addext", f"extendedKeyUsage=critical,{usage}", "-keyout", str(key), "-out", str(cert))
    openssl("pkcs12", "-export", "-in", str(cert), "-inkey", str(key), "-out", str(pkcs12),
            "-passout", f"pass:{password}")
    return Certificate(cert, key, pkcs12, password)


TSA_CONFIG = """\
[ tsa ]
default_tsa = tsa_config

[ tsa_config ]
serial = {folder}/serial
signer_cert = {cert}
signer_key = {key}
signer_digest = sha256
default_policy = 1.3.6.1.4.1.55555.1
digests = sha256, sha384, sha512, sha1
accuracy = secs:1
ordering = yes
tsa_name = yes
ess_cert_id_chain = no
ess_cert_id_alg = sha256
"""


class TimestampAuthority:
    """An RFC 3161 timestamping service at `url` (loopback, a free port)
    until close(); `requests` counts the requests it answered."""

    def __init__(self, folder):
        self.folder = Path(folder)
        self.certificate = make_certificate(self.folder, "timestamping", usage="timeStamping")
        (self.folder / "serial").write_text("01\n")
        config = self.folder / "tsa.cnf"
        config.write_text(TSA_CONFIG.format(folder=self.folder, cert=self.certificate.cert, key=self.certificate.key))
        self.requests = 0
        self.lock = threading.Lock()
        authority = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_POST(self):
                query = self.rfile.read(int(self.headers.get("Content-Length", "0")))
                with authority.lock:
                    authority.requests += 1
                    request, reply = authority.folder / "request.tsq", authority.folder / "reply.tsr"
                    request.write_bytes(query)
                    run = subprocess.run(["openssl", "ts", "-reply", "-config", str(config), "-queryfile",
                                          str(request), "-out", str(reply)], capture_output=True, timeout=60)
                    body = reply.read_bytes() if run.returncode == 0 else b""
                self.send_response(200 if body else 500)
                self.send_header("Content-Type", "application/timestamp-reply")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()
        self.thread.join()


def sign(source, target, certificate, timestamp=None):
    """Signs `source` into `target` with osslsigncode (SHA-256), replacing
    `target` (osslsigncode writes no file that exists)."""
    Path(target).unlink(missing_ok=True)
    run = subprocess.run(["osslsigncode", "sign", "-certs", str(certificate.cert), "-key", str(certificate.key),
                          "-h", "sha256", *(["-ts", timestamp] if timestamp else []),
                          "-in", str(source), "-out", str(target)], capture_output=True, text=True, timeout=120)
    assert run.returncode == 0, f"osslsigncode sign {source}: {run.stdout}{run.stderr}"
    return Path(target)


@dataclass
class Verified:
    ok: bool
    timestamped: bool
    output: str


def verify(path, certificate, authority=None):
    """osslsigncode verify with the test certificate as the only trusted
    authority (and the timestamping authority's certificate, if any)."""
    run = subprocess.run(["osslsigncode", "verify", "-CAfile", str(certificate.cert),
                          *(["-TSA-CAfile", str(authority.certificate.cert)] if authority else []),
                          "-in", str(path)], capture_output=True, text=True, timeout=120)
    output = run.stdout + run.stderr
    timestamped = "Timestamp Server Signature verification: ok" in output
    return Verified(run.returncode == 0 and "Signature verification: ok" in output, timestamped, output)


def unsigned_image(data):
    """The bytes of a PE image with its signature taken off as signing put it
    on: the certificate table's directory entry and the checksum zeroed, and
    the file cut where the table starts (signing pads the image to 8 bytes
    before it)."""
    data = bytearray(data)
    header = struct.unpack_from("<I", data, 0x3C)[0]
    optional = header + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    checksum = optional + 64
    security = optional + (112 if magic == 0x20B else 96) + 8 * 4  # data directory 4
    where, _ = struct.unpack_from("<II", data, security)
    struct.pack_into("<I", data, checksum, 0)
    struct.pack_into("<II", data, security, 0, 0)
    if where:
        del data[where:]
    return bytes(data)


def is_signed_copy(signed, original):
    """Whether `signed` is `original` with a signature added and nothing else changed."""
    taken_off, before = unsigned_image(signed), unsigned_image(original)
    padding = taken_off[len(before):]
    return taken_off[:len(before)] == before and len(padding) < 8 and not padding.strip(b"\0")
