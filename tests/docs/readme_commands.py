#!/usr/bin/env python3
"""Every command of the README's sh blocks, run as a reader would run it.

The user's commands run here, in a scratch home with a music folder; the set-up
and package commands are run by the suite's own checks, and this test holds the
README to the very commands those checks run. A command the README gains that
nobody runs fails the test.

    readme_commands.py SOURCE_DIR BUILD_DIR MUSIC_FIXTURE_DIR
"""
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

source, build, music = sys.argv[1:4]
readme = open(os.path.join(source, "README.md"), encoding="utf-8").read()
commands = [line.strip() for block in re.findall(r"```sh\n(.*?)```", readme, re.S)
            for line in block.splitlines() if line.strip() and not line.strip().startswith("#")]
failures = []


def fail(message):
    failures.append(message)
    print("FAIL:", message, file=sys.stderr)


def contains(path, text):
    with open(os.path.join(source, path), encoding="utf-8") as f:
        return text in f.read()


home = tempfile.mkdtemp(prefix="readme-home.")
env = dict(os.environ, HOME=home, PATH=os.path.join(build, "tools") + os.pathsep + os.environ["PATH"],
           LANG="C.UTF-8")
env.pop("DISPLAY", None)
env.pop("WAYLAND_DISPLAY", None)
shutil.copytree(music, os.path.join(home, "Music"))


def run(command, cwd=home):
    r = subprocess.run(["bash", "-c", command], env=env, cwd=cwd, capture_output=True, text=True, timeout=600)
    if r.returncode != 0:
        fail(f"{command!r} exited {r.returncode}: {r.stderr.strip()[-500:]}")
    return r


def serve(command):
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        port = s.getsockname()[1]
    server = subprocess.Popen(["bash", "-c", "exec " + command.replace(" 8000 ", f" {port} ").replace("cd ~/Music && ", "")],
                              env=env, cwd=os.path.join(home, "Music"), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    try:
        for _ in range(100):
            try:
                with urllib.request.urlopen(f"http://127.0.0.1:{port}/index.htm", timeout=5) as page:
                    if page.status != 200 or b"<" not in page.read():
                        fail("the served index page")
                    return
            except OSError:
                time.sleep(0.1)
        fail(f"{command!r}: nothing answered on port {port}")
    finally:
        server.terminate()
        server.wait()


def run_sh(command):
    # Without a display it builds the example album's site: into the suite's own build folder.
    r = subprocess.run(["./run.sh"], cwd=source, env=dict(env, MUSALBUM_BUILD_DIR=build), capture_output=True,
                       text=True, timeout=900)
    index = r.stdout.strip().splitlines()[-1] if r.stdout.strip() else ""
    if r.returncode != 0 or not index.endswith("index.htm") or not os.path.isfile(index):
        fail(f"./run.sh: status {r.returncode}, said {r.stdout!r} {r.stderr[-300:]!r}")


def elsewhere(script, text):
    """Run by another of the suite's checks: script holds the same command."""
    def check(command):
        if not contains(script, text):
            fail(f"{command!r}: {script} no longer runs {text!r}")
    return check


# The README's commands and who runs them. A README command missing here fails.
rules = {
    "./run.sh": run_sh,
    "./test.sh": elsewhere(".ci/run", "./test.sh"),
    "scripts/install-deps.sh": elsewhere("test.sh", "./scripts/install-deps.sh"),
    "cmake -S . -B build -G Ninja -DMUSALBUM_TESTS=OFF": lambda c: run(
        c.replace("-B build", "-B " + os.path.join(home, "build-no-tests")) + " >/dev/null", cwd=source),
    "cmake --build build": elsewhere("test.sh", "cmake --build build-test"),
    "musalbum-import ~/Music ~/Music/music.mal": run,
    "musalbum-build ~/Music/music.mal ~/Music/index.htm": run,
    "cd ~/Music && python3 -m http.server 8000 --bind 127.0.0.1": serve,
    "cd build && cpack -G DEB": elsewhere("tests/desktop/desktop_test.sh", "cpack -G DEB"),
    "sudo apt-get install ./musalbum-tools_1.0.0_amd64.deb ./musalbum_1.0.0_amd64.deb": elsewhere(
        "tests/desktop/desktop_test.sh", "apt-get install -y -q"),
}

if not commands:
    fail("the README has no sh block")
for command in commands:
    rule = rules.get(command)
    if rule is None:
        fail(f"README command nobody runs: {command!r} (give it a rule in {sys.argv[0]})")
        continue
    rule(command)

# What the quick start promises: a site beside the music.
if not os.path.isfile(os.path.join(home, "Music", "index.htm")):
    fail("the quick start wrote no index page")
# The build without tests holds no test program.
no_tests = os.path.join(home, "build-no-tests")
if os.path.isdir(no_tests):
    if "core_tests" in subprocess.run(["ninja", "-C", no_tests, "-t", "targets", "all"], capture_output=True,
                                      text=True).stdout:
        fail("the build without tests builds the tests")

shutil.rmtree(home, ignore_errors=True)
sys.exit(1 if failures else 0)
