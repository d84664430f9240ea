#!/usr/bin/env python3
"""The web build's floating-point to_chars/from_chars (cmake/web-include/charconv)
give the same results as the native standard library: charconv_check is run
natively and, compiled with emscripten, under node; the outputs must match.
Exits 77 (skipped) when emscripten is absent."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--native", required=True, help="the natively built charconv_check")
    parser.add_argument("--source", required=True)
    parser.add_argument("--include", required=True, help="the web build's standard header folder")
    args = parser.parse_args()
    emxx, node = shutil.which("em++"), shutil.which("node")
    if not emxx or not node:
        print("charconv test skipped: the web toolchain (emscripten, node) is not installed")
        return 77
    env = dict(os.environ, NODE_PATH="/usr/share/nodejs", EM_FROZEN_CACHE="1")
    with tempfile.TemporaryDirectory() as tmp:
        js = os.path.join(tmp, "charconv_check.js")
        subprocess.run([emxx, "-std=c++20", "-O2", "-sSINGLE_FILE=1", "-isystem", args.include, args.source, "-o", js],
                       check=True, env=env)
        web = subprocess.run([node, js], check=True, capture_output=True, text=True).stdout.splitlines()
    native = subprocess.run([args.native], check=True, capture_output=True, text=True).stdout.splitlines()
    if len(native) < 1000:
        print(f"the native check printed only {len(native)} lines")
        return 1
    differences = [(n, w) for n, w in zip(native, web) if n != w]
    if len(web) != len(native):
        print(f"native printed {len(native)} lines, web {len(web)}")
    for n, w in differences[:20]:
        print(f"native: {n}\n   web: {w}")
    print(f"{len(native)} lines compared, {len(differences)} differ")
    return 0 if not differences and len(web) == len(native) else 1


if __name__ == "__main__":
    sys.exit(main())
