"""The command line shared by the generators: write the committed output, or regenerate and compare."""
import filecmp
import os
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def differences(fresh_root, committed_root, folder):
    """Files under folder that differ between two roots, or exist in only one of them."""
    def files(root):
        base = os.path.join(root, folder)
        out = set()
        for here, _, names in os.walk(base):
            out.update(os.path.relpath(os.path.join(here, n), base) for n in names)
        return out

    fresh, committed = files(fresh_root), files(committed_root)
    out = []
    for rel in sorted(fresh | committed):
        a, b = os.path.join(fresh_root, folder, rel), os.path.join(committed_root, folder, rel)
        if rel not in committed:
            out.append(rel + " (missing)")
        elif rel not in fresh:
            out.append(rel + " (stale)")
        elif not filecmp.cmp(a, b, shallow=False):
            out.append(rel)
    return out


def run(argv, label, folder, generate, check):
    """generate(root) writes under root/folder; check(root) asserts on it and returns its size in bytes."""
    if "--check" in argv:
        with tempfile.TemporaryDirectory() as tmp:
            generate(tmp)
            check(tmp)
            diffs = differences(tmp, ROOT, folder)
        for d in diffs:
            print("differs: " + d)
        print("%s: %s" % (label, "up to date" if not diffs else "%d files differ" % len(diffs)))
        return 1 if diffs else 0
    generate(ROOT)
    total = check(ROOT)
    print("%s: written under %s, %d bytes" % (label, folder, total))
    return 0
