#!/usr/bin/env python3
"""scripts/layers on a tiny tree of three folders (low <- mid <- top): the sound tree
passes, and each planted fault fails naming the file and line that holds it."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "layers")

SOUND = {
    "cmake/Layers.cmake": "set(CLIENT_LIBRARY_FOLDERS\n  low mid\n  top)\nset(CLIENT_APP_FOLDERS apps/tool)\n",
    "low/CMakeLists.txt": "client_library(low)\n",
    "low/include/low/Low.h": "#pragma once\n#include <vector>\n",
    "low/src/Low.cpp": '#include "low/Low.h"\n#include "Private.h"\n',
    "mid/CMakeLists.txt": "# mid sees low through its header\nclient_library(mid PUBLIC low PRIVATE fmt::fmt)\n",
    "mid/include/mid/Mid.h": '#pragma once\n#include "low/Low.h"\n#include <fmt/format.h>\n',
    "mid/src/Mid.cpp": '#include "mid/Mid.h"\n',
    "top/CMakeLists.txt": "client_library(top\n  PUBLIC mid\n  PRIVATE low)\n",
    "top/include/top/Top.h": '#pragma once\n#include "mid/Mid.h"\n',
    "top/src/Top.cpp": '#include "top/Top.h"\n\n#include "low/Low.h"\n',
    "apps/tool/CMakeLists.txt": "add_executable(tool main.cpp)\ntarget_link_libraries(tool PRIVATE top)\n",
    "apps/tool/main.cpp": '#include "top/Top.h"\n',
}

# (what is planted, files replaced, the fault line expected)
FAULTS = [
    ("a lower folder includes a higher one", {"low/src/Low.cpp": '#include "low/Low.h"\n#include "mid/Mid.h"\n'},
     "low/src/Low.cpp:2: low includes mid/Mid.h of mid, which is not below low in cmake/Layers.cmake"),
    ("an include of a library the folder does not declare",
     {"mid/src/Mid.cpp": '#include "mid/Mid.h"\n#include <top/Top.h>\n'},
     "mid/src/Mid.cpp:2: mid includes top/Top.h of top, which is not below mid"),
    ("an executable reaches a library it does not link",
     {"apps/tool/main.cpp": '#include "top/Top.h"\n#include "low/Low.h"\n'},
     "apps/tool/main.cpp:2: tool includes low/Low.h of low, which apps/tool/CMakeLists.txt does not declare"),
    ("a public header includes a private dependency",
     {"top/include/top/Top.h": '#pragma once\n#include "mid/Mid.h"\n#include "low/Low.h"\n'},
     "top/include/top/Top.h:3: the public header includes low/Low.h of low, which top/CMakeLists.txt declares PRIVATE"),
    ("a declared dependency on a higher folder", {"low/CMakeLists.txt": "client_library(low\n  PRIVATE top)\n"},
     "low/CMakeLists.txt:2: low declares top, which is not below it"),
    ("the old dependency keyword", {"mid/CMakeLists.txt": "client_library(mid DEPS low)\n"},
     "mid/CMakeLists.txt:1: client_library(mid) takes PUBLIC and PRIVATE lists, not DEPS"),
    ("headers under another prefix", {"mid/include/other/Mid.h": "#pragma once\n"},
     "mid/include/other: the headers of mid belong in include/mid/"),
    ("two libraries in one folder", {"top/sub/CMakeLists.txt": "client_library(top2 PUBLIC mid)\n"},
     "top holds more than one library (top, top2)"),
]


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)
        r = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return r.returncode, r.stdout.splitlines()


class Layers(unittest.TestCase):
    def test_the_sound_tree_passes_silently(self):
        self.assertEqual(run(SOUND), (0, []))

    def test_each_planted_fault_fails_naming_its_place(self):
        for what, change, expected in FAULTS:
            with self.subTest(what):
                code, lines = run({**SOUND, **change})
                self.assertEqual(code, 1, lines)
                self.assertEqual(len(lines), 1, lines)
                self.assertIn(expected, lines[0])


if __name__ == "__main__":
    unittest.main()
