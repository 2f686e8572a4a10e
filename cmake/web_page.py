#!/usr/bin/env python3
"""web_page.py -- writes the page for build/web: web/index.html with the forge's 64-pixel icon
inlined as a data address in place of @ZV_ICON@ (the page loads nothing from outside itself).

    web_page.py SOURCE_HTML ICON_PNG OUTPUT_HTML
"""
import base64
import os
import sys

source, icon, output = sys.argv[1:4]
page = open(source, encoding="utf-8").read()
if "@ZV_ICON@" not in page:
    sys.exit(f"web_page: no @ZV_ICON@ in {source}")
with open(icon, "rb") as f:
    address = "data:image/png;base64," + base64.b64encode(f.read()).decode("ascii")
page = page.replace("@ZV_ICON@", address)
temporary = output + ".tmp"
with open(temporary, "w", encoding="utf-8") as f:
    f.write(page)
os.replace(temporary, output)
