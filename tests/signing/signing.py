"""Signed builds of this project, with a certificate authority made for the run.

Usage: signing.py STEP WORK SOURCE_DIR
  build     the fixture: a throwaway CA, a code-signing certificate in a
            PKCS#12 file with its password in a file, an RFC 3161 time-stamp
            authority on a local port, and a second build tree of this project
            (WORK/build, deliverables in WORK/dist) signed and time-stamped
            with them. Its log is kept for the other steps.
  verify    the signed setup.exe and TovrelX.dll: osslsigncode verifies both
            and their time stamps against the CA; the installer's TOVRELX_NL
            is the signed library;
            one changed byte anywhere breaks the signature; without its
            signature the library is an unsigned build's; the version texts;
            the password in no log, cache or build file.
  token     the PKCS#11 form through SoftHSM: a key made on the token signs
            TovrelX.dll, and never exists outside the token.
  failures  options that cannot sign stop the build with a clear message and
            leave no unsigned file under a shipped name.
  clean     removes WORK.
The steps after build change WORK/build in turn (ctest orders them).
"""
import http.server
import os
import shutil
import sys
import tempfile
import threading

sys.dont_write_bytecode = True  # nothing written into the source tree

STEP, WORK, SOURCE_DIR = sys.argv[1:4]
sys.path.insert(0, os.path.join(SOURCE_DIR, "tools"))
sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", "driver"))
import peimage  # noqa: E402
import throwaway_ca  # noqa: E402
from throwaway_ca import must, run  # noqa: E402
from wdrive import Failures  # noqa: E402

CA = os.path.join(WORK, "ca")
TOKEN = os.path.join(WORK, "token")
TREE = os.path.join(WORK, "build")
DIST = os.path.join(WORK, "dist")
SETUP = os.path.join(DIST, "setup.exe")
DLL = os.path.join(DIST, "TovrelX.dll")
UNINSTALLER = os.path.join(TREE, "uninstaller", "uninstall.exe")
P12 = os.path.join(CA, "codesign.p12")
PASSWORD_FILE = os.path.join(CA, "password.txt")
BUILD_LOG = os.path.join(WORK, "signed-build.log")
# The build's osslsigncode, behind a recorder of every command line it gets:
# what `ps` would show of it.
RECORDER = os.path.join(WORK, "osslsigncode")
COMMAND_LINES = os.path.join(WORK, "osslsigncode-command-lines.log")
SOFTHSM = next((m for m in ("/usr/lib/softhsm/libsofthsm2.so",
                            "/usr/lib/x86_64-linux-gnu/softhsm/libsofthsm2.so") if os.path.exists(m)), None)
NO_SIGNING = {"SIGN_PKCS12": "", "SIGN_PASSWORD_FILE": "", "SIGN_PKCS11_MODULE": "",
              "SIGN_PKCS11_KEY": "", "SIGN_CERT": "", "SIGN_TIMESTAMP_URL": ""}
RT_RCDATA = 10
DIR_SECURITY = 4


def read(path):
    with open(path, "rb") as f:
        return f.read()


def password():
    return read(PASSWORD_FILE).decode().rstrip("\n")


# ---- the certificate authority ----------------------------------------------


def issue(csr, cert, extensions=throwaway_ca.CODE_SIGNING_EXT):
    throwaway_ca.issue(CA, csr, cert, extensions)


TSA_CONFIG = """[tsa]
default_tsa = tsa_config
[tsa_config]
serial = {ca}/tsa.serial
signer_cert = {ca}/tsa.pem
certs = {ca}/ca.pem
signer_key = {ca}/tsa.key
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha256, sha384, sha512, sha1
accuracy = secs:1
ess_cert_id_alg = sha256
"""


class TimeStamps(http.server.BaseHTTPRequestHandler):
    """An RFC 3161 time-stamp authority: openssl ts answers each request."""

    def do_POST(self):
        with tempfile.NamedTemporaryFile(dir=CA) as query:
            query.write(self.rfile.read(int(self.headers["Content-Length"])))
            query.flush()
            code, reply = run("openssl", "ts", "-reply", "-config", os.path.join(CA, "tsa.cnf"),
                              "-queryfile", query.name, quiet=True)
        self.send_response(200 if code == 0 else 500)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.end_headers()
        self.wfile.write(reply)

    def log_message(self, *args):
        pass


def start_tsa():
    """The authority's certificate and a server on a free local port; its URL."""
    key, csr, cert = (os.path.join(CA, n) for n in ("tsa.key", "tsa.csr", "tsa.pem"))
    must("openssl", "req", "-new", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", csr,
         "-subj", "/CN=TarviX throwaway time-stamp authority")
    issue(csr, cert, "basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n"
                     "extendedKeyUsage=critical,timeStamping\n")
    with open(os.path.join(CA, "tsa.cnf"), "w") as f:
        f.write(TSA_CONFIG.format(ca=CA))
    with open(os.path.join(CA, "tsa.serial"), "w") as f:
        f.write("01\n")
    server = http.server.HTTPServer(("127.0.0.1", 0), TimeStamps)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return "http://127.0.0.1:%d/" % server.server_address[1]


# ---- the second build tree --------------------------------------------------


def make_recorder():
    with open(RECORDER, "w") as f:
        f.write('#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\nexec osslsigncode "$@"\n' % COMMAND_LINES)
    os.chmod(RECORDER, 0o755)


def configure(options):
    return run("cmake", "-S", SOURCE_DIR, "-B", TREE, "-G", "Ninja",
               "-DCMAKE_TOOLCHAIN_FILE=" + os.path.join(SOURCE_DIR, "cmake", "mingw-i686.cmake"),
               "-DCMAKE_BUILD_TYPE=MinSizeRel", "-DDIST_DIR=" + DIST, "-DPAYLOAD_DIR=", "-DOSSLSIGNCODE=" + RECORDER,
               *["-D%s=%s" % kv for kv in dict(NO_SIGNING, **options).items()])


def build(target):
    return run("cmake", "--build", TREE, "--target", target, "--verbose")


def step_build():
    shutil.rmtree(WORK, ignore_errors=True)
    throwaway_ca.make_ca(CA)
    throwaway_ca.make_pkcs12(CA)
    make_recorder()
    code, out = configure({"SIGN_PKCS12": P12, "SIGN_PASSWORD_FILE": PASSWORD_FILE,
                           "SIGN_TIMESTAMP_URL": start_tsa()})
    log = out
    if code == 0:
        code, out = build("setup")
        log += out
    with open(BUILD_LOG, "w") as f:
        f.write(log)
    if code != 0:
        sys.exit("the signed build failed:\n" + log)
    print(log[-2000:])


# ---- the PE file ------------------------------------------------------------


def version_strings(img):
    found = peimage.version_resources(img)
    if len(found) != 1:
        return {}
    (_, _, children), _ = peimage.version_node(found[0][1], 0)
    tables = [c for k, _, c in children if k == "StringFileInfo"]
    return {k: v for table in tables for _, _, strings in table for k, v, _ in strings}


def verify(path):
    ca = os.path.join(CA, "ca.pem")
    return run("osslsigncode", "verify", "-CAfile", ca, "-TSA-CAfile", ca, "-in", path)


def verified(out):
    return "Signature verification: ok" in out and "Message digest algorithm  : SHA256" in out


def flipped(path, offset, scratch):
    data = bytearray(read(path))
    data[offset] ^= 0xFF
    with open(scratch, "wb") as f:
        f.write(data)
    return scratch


def tamper_cases(setup, dll):
    """(what, file, offset): one byte each, in every part that the signature covers."""
    res = peimage.resources(setup)
    payload = {k: v for k, v in res.items() if k[0] == RT_RCDATA and k[2] == 1045}
    largest = max(payload, key=lambda k: payload[k][1])
    dll_at, dll_size = payload[(RT_RCDATA, "TOVRELX_NL", 1045)]
    text = setup.sections[0]
    version = next(v for k, v in res.items() if k[0] == 16)
    signature_at, _ = setup.dirs[DIR_SECURITY]
    return [
        ("setup.exe: DOS stub", SETUP, 0x50),
        ("setup.exe: PE header time stamp", SETUP, setup.u32(0x3C) + 8),
        ("setup.exe: first code byte", SETUP, text[3]),
        ("setup.exe: version resource", SETUP, version[0] + version[1] // 2),
        ("setup.exe: TOVRELX_NL in the payload, inside its signature", SETUP, dll_at + dll_size - 16),
        ("setup.exe: largest payload file %s" % largest[1], SETUP, payload[largest][0] + payload[largest][1] // 2),
        ("setup.exe: last byte before the signature", SETUP, signature_at - 1),
        ("TovrelX.dll: first code byte", DLL, dll.sections[0][3]),
    ]


def step_verify():
    f = Failures()
    for path in (SETUP, DLL, UNINSTALLER):
        code, out = verify(path)
        print("== osslsigncode verify %s\n%s" % (os.path.basename(path), out))
        f.check(os.path.basename(path) + " verifies against the CA", (code, verified(out)), (0, True))
        f.check(os.path.basename(path) + " carries a verified time stamp",
                "Timestamp Server Signature verification: ok" in out, True)
    setup, dll = peimage.Image(read(SETUP)), peimage.Image(read(DLL))
    f.check("TovrelX.dll carries a signature", dll.dirs[DIR_SECURITY][1] > 0, True)
    at, size = peimage.resources(setup).get((RT_RCDATA, "TOVRELX_NL", 1045), (0, 0))
    f.check("TOVRELX_NL is the signed TovrelX.dll, byte for byte", setup.data[at:at + size] == dll.data, True)

    scratch = os.path.join(WORK, "tampered.bin")
    for what, path, offset in tamper_cases(setup, dll):
        code, out = verify(flipped(path, offset, scratch))
        f.check("one byte changed, %s (offset %#x): verification fails" % (what, offset),
                (code != 0, "Signature verification: ok" in out), (True, False))
    os.remove(scratch)

    for img, name, description in ((setup, "setup.exe", "TarviX Dutch edition (NL) installer"),
                                   (dll, "TovrelX.dll", "Komunikaty listy zdarze\u0144"),
                                   (peimage.Image(read(UNINSTALLER)), "uninstall.exe",
                                    "TarviX Dutch edition (NL) uninstaller")):
        strings = version_strings(img)
        f.check(name + ": CompanyName", strings.get("CompanyName"), "Movra")
        f.check(name + ": ProductName", strings.get("ProductName"), "TarviX")
        f.check(name + ": FileDescription", strings.get("FileDescription"), description)
        f.check(name + ": LegalCopyright", strings.get("LegalCopyright"), "Copyright \u00a9 Movra")
        f.check(name + ": FileVersion given", bool(strings.get("FileVersion")), True)
    # The signed library is still the library its caller expects.
    obj = os.path.join(TREE, "eventtext", "CMakeFiles", "TovrelX.dir", "Komunikaty.cpp.obj")
    code, out = run(sys.executable, os.path.join(SOURCE_DIR, "tests", "eventtext", "check_image.py"),
                    DLL, "i686-w64-mingw32-objdump", obj)
    f.check("check_image.py on the signed TovrelX.dll", (code, out.splitlines()[-1:]), (0, ["all checks passed"]))
    # Signing adds the signature and changes nothing else.
    code, out = run("sh", os.path.join(SOURCE_DIR, "tests", "eventtext", "reproducible.sh"), SOURCE_DIR,
                    "MinSizeRel", DLL)
    f.check("the signed TovrelX.dll without its signature is an unsigned build's, byte for byte",
            (code, "byte-identical" in out), (0, True))

    signed = [line.split(" -in ")[-1].split(" -out ")[0] for line in read(COMMAND_LINES).decode().splitlines()]
    f.check("signed in order, the library and the uninstaller before the installer that carries them",
            (sorted(signed[:-1]), signed[-1:]), (sorted([DLL, UNINSTALLER]), [SETUP]))
    f.check("SHA-256 asked for on every command line",
            all(" -h sha256 " in line for line in read(COMMAND_LINES).decode().splitlines()), True)
    secret = password().encode()
    for path in (COMMAND_LINES, BUILD_LOG, os.path.join(TREE, "CMakeCache.txt"), os.path.join(TREE, "build.ninja"),
                 os.path.join(TREE, "signing.conf")):
        f.check("the password is not in " + os.path.relpath(path, WORK), secret in read(path), False)
    f.done()


# ---- PKCS#11 through SoftHSM ------------------------------------------------

TOKEN_LABEL = "tarvix-signing"
PIN = "20261217"


def softhsm_env():
    return {"SOFTHSM2_CONF": os.path.join(TOKEN, "softhsm2.conf")}


def p11(*args):
    return must("pkcs11-tool", "--module", SOFTHSM, "--token-label", TOKEN_LABEL, "--login",
                "--pin", PIN, *args, env=softhsm_env())


def make_token():
    """A fresh SoftHSM token with an RSA key pair made on it; its
    certificate chain; the PIN in a file."""
    os.makedirs(os.path.join(TOKEN, "tokens"))
    with open(os.path.join(TOKEN, "softhsm2.conf"), "w") as f:
        f.write("directories.tokendir = %s\nobjectstore.backend = file\nlog.level = ERROR\n"
                % os.path.join(TOKEN, "tokens"))
    must("softhsm2-util", "--init-token", "--free", "--label", TOKEN_LABEL, "--pin", PIN, "--so-pin", "87654321",
         env=softhsm_env())
    p11("--keypairgen", "--key-type", "rsa:2048", "--id", "01", "--label", "codesign", "--usage-sign")
    csr, cert = os.path.join(TOKEN, "codesign.csr"), os.path.join(TOKEN, "codesign.pem")
    must("openssl", "req", "-new", "-engine", "pkcs11", "-keyform", "engine",
         "-key", "pkcs11:token=%s;object=codesign;type=private;pin-value=%s" % (TOKEN_LABEL, PIN),
         "-subj", "/CN=Movra token signing/O=Movra", "-out", csr, env=softhsm_env())
    issue(csr, cert)
    chain = os.path.join(TOKEN, "chain.pem")
    with open(chain, "wb") as out:
        out.write(read(cert) + read(os.path.join(CA, "ca.pem")))
    pin_file = os.path.join(TOKEN, "pin.txt")
    with open(pin_file, "w") as out:
        out.write(PIN + "\n")
    return chain, pin_file


def private_key_files(top, skip):
    found = []
    for here, dirs, files in os.walk(top):
        dirs[:] = [d for d in dirs if os.path.join(here, d) != skip]
        for name in files:
            path = os.path.join(here, name)
            if os.path.isfile(path) and b"PRIVATE KEY-----" in read(path):
                found.append(os.path.relpath(path, top))
    return sorted(found)


def step_token():
    f = Failures()
    shutil.rmtree(TOKEN, ignore_errors=True)
    chain, pin_file = make_token()
    key = "pkcs11:token=%s;object=codesign;type=private" % TOKEN_LABEL
    code, out = configure({"SIGN_PKCS11_MODULE": SOFTHSM, "SIGN_PKCS11_KEY": key, "SIGN_CERT": chain,
                           "SIGN_PASSWORD_FILE": pin_file})
    if code == 0:
        os.environ.update(softhsm_env())
        code, out = build("TovrelX")
    f.check("the PKCS#11 build succeeds", code, 0)
    if code != 0:
        print(out)
    f.check("the PIN is in no build output, build file or command line of osslsigncode",
            [PIN in text for text in (out, read(os.path.join(TREE, "build.ninja")).decode(),
                                      read(COMMAND_LINES).decode())], [False] * 3)
    code, out = verify(DLL)
    print("== osslsigncode verify TovrelX.dll (PKCS#11)\n" + out)
    f.check("TovrelX.dll signed through the token verifies", (code, verified(out)), (0, True))
    f.check("signed by the token's certificate", "Subject: /CN=Movra token signing/O=Movra" in out, True)

    objects = p11("--list-objects", "--type", "privkey")
    f.check("the private key was made on the token and cannot leave it",
            "sensitive, always sensitive, never extractable, local" in objects, True)
    f.check("no private key file besides those of the CA and its time-stamp authority", private_key_files(WORK, os.path.join(TOKEN, "tokens")),
            ["ca/ca.key", "ca/tsa.key"])
    f.done()


# ---- failures ---------------------------------------------------------------


def step_failures():
    """Each case first puts files under the shipped names, as an earlier build
    would have left them; a failed signing must take them away."""
    f = Failures()
    wrong = os.path.join(WORK, "wrong-password.txt")
    with open(wrong, "w") as out:
        out.write("not the password\n")
    not_a_module = os.path.join(WORK, "not-a-module.so")
    with open(not_a_module, "w") as out:
        out.write("no shared object\n")
    missing = os.path.join(WORK, "nowhere", "pkcs11-module.so")
    pkcs11 = {"SIGN_PKCS11_KEY": "pkcs11:token=absent;object=codesign;type=private",
              "SIGN_CERT": os.path.join(CA, "codesign.pem")}
    cases = [
        # what, options, stage that fails, words the message must hold
        ("wrong password", {"SIGN_PKCS12": P12, "SIGN_PASSWORD_FILE": wrong}, "build",
         ["osslsigncode could not sign TovrelX.dll", "PKCS#12", "password"]),
        ("missing module", dict(pkcs11, SIGN_PKCS11_MODULE=missing), "build",
         ["the PKCS#11 module %s does not exist" % missing]),
        ("file that is no module", dict(pkcs11, SIGN_PKCS11_MODULE=not_a_module), "build",
         ["osslsigncode could not sign TovrelX.dll", not_a_module]),
        ("time-stamp authority that does not answer",
         {"SIGN_PKCS12": P12, "SIGN_PASSWORD_FILE": PASSWORD_FILE, "SIGN_TIMESTAMP_URL": "http://127.0.0.1:9/"},
         "build", ["osslsigncode could not sign TovrelX.dll", "timestamping failed"]),
        ("PKCS#12 without its password file", {"SIGN_PKCS12": P12}, "configure",
         ["SIGN_PKCS12 needs SIGN_PASSWORD_FILE"]),
    ]
    for what, options, stage, words in cases:
        sub = Failures()
        for path in (SETUP, DLL):
            with open(path, "wb") as out:
                out.write(b"left by an earlier build")
        code, out = configure(options)
        failed_at = "configure" if code != 0 else None
        if code == 0:
            code, out = build("TovrelX")
            failed_at = "build" if code != 0 else None
        sub.check("stops at", failed_at, stage)
        for word in words:
            sub.check("message holds %r" % word, word in out, True)
        sub.check("shipped names left", sorted(n for n in os.listdir(DIST) if n.lower().endswith((".exe", ".dll"))), [])
        sub.check("temporary files left", sorted(n for n in os.listdir(DIST) if ".signing" in n), [])
        sub.check("the password in the output", password() in out, False)
        if sub.items:
            print("---- %s:\n%s" % (what, out[-3000:]))
        f.items += ["%s: %s" % (what, item) for item in sub.items]
    f.done()


def step_clean():
    shutil.rmtree(WORK, ignore_errors=True)


if __name__ == "__main__":
    {"build": step_build, "verify": step_verify, "token": step_token,
     "failures": step_failures, "clean": step_clean}[STEP]()
