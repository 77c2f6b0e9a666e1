#!/usr/bin/env python3
"""Lists every namespace-scope variable under src/ that is not const, outside the main files.

The program keeps no mutable state below main: settings and generators are values handed down.
A declaration counts as a variable when it sits at namespace scope (outside every class, function
and initializer), is not a type, alias, function, template or using-declaration, and is not
declared const or constexpr at its top level (a pointer to const is still a variable). The
state of the signal and terminate handlers (HANDLER_STATE) is the one exception. Prints each one
with its file and line and exits 1 if there is one.
"""
import pathlib
import re
import sys

MAIN_FILES = {"main.cpp"}
# What a signal or terminate handler needs: a handler is called with no way to hand it a
# value, so what it works from is process-wide by nature. Each is set up by main.
HANDLER_STATE = {
    "base/out_of_memory.cpp",
    "base/output_cleanup.cpp",
}
SKIPPED = re.compile(
    r"^(using|typedef|template|class|struct|union|enum|namespace|friend|static_assert|"
    r"extern\s+\"C\"|TEST|TEST_F|TEST_P|INSTANTIATE|BENCHMARK|FLOWTAB_)\b"
)
TOKEN = re.compile(r'"(?:\\.|[^"\\])*"|\'(?:\\.|[^\'\\])*\'|//[^\n]*|/\*.*?\*/', re.S)


def strip(text):
    """Blanks out comments, strings and preprocessor lines, keeping the line breaks."""
    def blank(match):
        return re.sub(r"[^\n]", " ", match.group(0))

    text = TOKEN.sub(blank, text)
    return re.sub(r"(?m)^\s*#.*(\\\n.*)*$", blank, text)


def brace_kind(head):
    """What a '{' after `head` opens: a namespace, an initializer, or another body."""
    flat = " ".join(head.split())
    if re.search(r"\b(namespace|extern \"C\")\b[^;{}]*$", flat) and "=" not in flat:
        return "namespace"
    if flat.endswith("=") or (flat and not SKIPPED.match(flat) and "(" not in flat
                              and not re.search(r"\b(class|struct|union|enum)\b", flat)):
        return "initializer"
    return "body"


def statements(text):
    """Yields (line, statement) for each statement ended by ';' at namespace scope."""
    scopes = []  # (kind, head) of each open brace
    start, line, pending, parens = 0, 1, "", 0
    for index, char in enumerate(text):
        if char == "\n":
            line += 1
        if char in "()":
            parens += 1 if char == "(" else -1
        if parens > 0:
            continue  # braces and ';' inside parentheses belong to an expression
        if char == "{":
            head = pending + text[start:index]
            scopes.append((brace_kind(head), head))
            pending, start = "", index + 1
        elif char == "}":
            kind, head = scopes.pop() if scopes else ("body", "")
            outer = all(k == "namespace" for k, _ in scopes)
            # An initializer's declaration goes on to its ';'.
            pending = head + "{}" if kind == "initializer" and outer else ""
            start = index + 1
        elif char == ";":
            if all(k == "namespace" for k, _ in scopes):
                yield line, (pending + text[start:index]).strip()
            pending, start = "", index + 1


def is_mutable_variable(statement):
    flat = " ".join(statement.split())
    if not flat or SKIPPED.match(flat):
        return False
    declarator = flat.split("=", 1)[0]
    if "(" in declarator or "operator" in declarator:
        return False  # a function (or a macro call)
    declarator = declarator.split("{", 1)[0]
    words = re.findall(r"[A-Za-z_]\w*|\*|&", declarator)
    if not words or words[0] == "extern":
        return False  # declares what another file (or the C library) defines
    if "constexpr" in words or "constinit" in words and "const" in words:
        return False
    # const at the top level: before the declarator name, with no pointer after it.
    if "const" in words:
        last_const = len(words) - 1 - words[::-1].index("const")
        if "*" not in words[last_const:]:
            return False
    return len(words) >= 2


def main(root):
    root = pathlib.Path(root)
    faults = []
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".h", ".cpp") or path.name in MAIN_FILES:
            continue
        if path.relative_to(root).as_posix() in HANDLER_STATE:
            continue
        text = strip(path.read_text(encoding="utf-8"))
        for line, statement in statements(text):
            if is_mutable_variable(statement):
                faults.append(f"{path}:{line}: {' '.join(statement.split())}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "src"))
