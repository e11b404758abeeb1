"""A certificate authority made for one run and thrown away, and code-signing
certificates from it: what the signed builds and the signed-size figure sign
with. Every file lives in the folder given; nothing is trusted outside it."""
import os
import subprocess

CODE_SIGNING_EXT = "basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n"


def run(*cmd, env=None, quiet=False):
    """(exit code, stdout and stderr together); quiet: (exit code, stdout
    as bytes), stderr dropped."""
    p = subprocess.run(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                       stderr=subprocess.DEVNULL if quiet else subprocess.STDOUT,
                       env=dict(os.environ, **(env or {})))
    return p.returncode, p.stdout if quiet else p.stdout.decode(errors="replace")


def must(*cmd, env=None):
    code, out = run(*cmd, env=env)
    if code != 0:
        raise SystemExit("%s failed (%d):\n%s" % (" ".join(cmd), code, out))
    return out


def make_ca(folder):
    """The authority's key and certificate, ca.key and ca.pem in `folder`,
    which must not exist yet."""
    os.makedirs(folder)
    must("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
         "-keyout", os.path.join(folder, "ca.key"), "-out", os.path.join(folder, "ca.pem"),
         "-subj", "/CN=TarviX throwaway test CA",
         "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign")


def issue(folder, csr, cert, extensions=CODE_SIGNING_EXT):
    """A certificate for the request from the authority in `folder`; code
    signing unless told."""
    ext = cert + ".ext"
    with open(ext, "w") as f:
        f.write(extensions)
    must("openssl", "x509", "-req", "-days", "2", "-in", csr, "-out", cert,
         "-CA", os.path.join(folder, "ca.pem"), "-CAkey", os.path.join(folder, "ca.key"), "-CAcreateserial",
         "-extfile", ext)


def make_pkcs12(folder):
    """A code-signing certificate and its key in `folder`'s codesign.p12, with
    the certificate chain; its password in password.txt. The key file goes
    again. Returns the two files' paths."""
    key, csr, cert = (os.path.join(folder, n) for n in ("codesign.key", "codesign.csr", "codesign.pem"))
    p12, password_file = os.path.join(folder, "codesign.p12"), os.path.join(folder, "password.txt")
    must("openssl", "req", "-new", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", csr,
         "-subj", "/CN=Movra test signing/O=Movra")
    issue(folder, csr, cert)
    # Spaces and shell characters: the password must reach the tool whole.
    with open(password_file, "w") as f:
        f.write("throwaway $(pass) ';%s\n" % os.urandom(6).hex())
    must("openssl", "pkcs12", "-export", "-in", cert, "-inkey", key, "-certfile", os.path.join(folder, "ca.pem"),
         "-out", p12, "-passout", "file:" + password_file)
    os.remove(key)
    return p12, password_file
