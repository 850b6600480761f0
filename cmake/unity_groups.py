#!/usr/bin/env python3
"""Puts the sources of one target into batches that can be compiled together.

Two sources may share a batch only when they declare no name of the same
spelling at file scope: helpers in anonymous namespaces, file-level statics,
classes and structures of the file, and macros that a file leaves defined.
Prints one line per source: "<batch number> <source>".
"""
import json
import os
import re
import sys

KEYWORDS = {'if', 'for', 'while', 'switch', 'return', 'sizeof', 'static_cast', 'reinterpret_cast',
            'const_cast', 'dynamic_cast', 'decltype', 'alignof', 'noexcept', 'defined', 'operator',
            'QStringLiteral', 'QLatin1String', 'QLatin1Char', 'Q_UNUSED', 'tr', 'catch',
            'TEST', 'TEST_F', 'TEST_P', 'TYPED_TEST', 'INSTANTIATE_TEST_SUITE_P', 'ORV_EDITOR_CONTRACT',
            'BENCHMARK', 'ORV_BENCH_AT_EXIT',
            'void', 'bool', 'int', 'auto', 'const', 'constexpr', 'inline', 'static', 'return', 'else',
            'QObject', 'Q_OBJECT', 'public', 'private', 'protected', 'override', 'final', 'default', 'delete'}


_TOKENS = re.compile(r'//[^\n]*|/\*.*?\*/|R"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'',
                     re.S)


def strip(src):
    # comments, strings and character literals out, line breaks kept
    def blank(m):
        t = m.group(0)
        return ('""' if t[0] in 'R"\'' else ' ') + '\n' * t.count('\n')
    return _TOKENS.sub(blank, src)


def top_level(body):
    # the text of a block at its own level, inner blocks blanked
    depth, out = 0, []
    for ch in body:
        if ch == '{':
            depth += 1
            out.append(' {')
            continue
        if ch == '}':
            depth -= 1
            out.append('} ;')
            continue
        out.append(ch if depth == 0 else ' ')
    return ''.join(out)


def blocks(text, opener):
    for m in re.finditer(opener, text, re.M):
        i, depth = m.end(), 1
        start = i
        while depth and i < len(text):
            if text[i] == '{':
                depth += 1
            elif text[i] == '}':
                depth -= 1
            i += 1
        yield text[start:i - 1]


def declares(text, at):
    # A name followed by "(" declares a function only after its type ("QString
    # name(", "T* name(", "Class::name("): a call through an object (x.f(),
    # x->f()), a value made in an initialiser (= QColor(...)) or a macro used
    # at the start of a statement (Q_DECLARE_METATYPE(...)) declares nothing.
    before = text[max(0, at - 40):at].rstrip()
    if before.endswith('->'):
        return False
    return before[-1:].isalnum() or before[-1:] in ('_', '>', '*', '&', ':')


def declared(text):
    names = set()
    for m in re.finditer(r'\b([A-Za-z_]\w*)\s*\(', text):
        if m.group(1) not in KEYWORDS and declares(text, m.start()):
            names.add(m.group(1))
    for m in re.finditer(r'\b(?:struct|class|union|enum(?:\s+class)?|using|namespace)\s+([A-Za-z_]\w*)', text):
        names.add(m.group(1))
    # a variable: "name =", "name{", "name;", outside parentheses (a parameter
    # with its default value names nothing at file scope); a qualified name
    # ("public land::Base {") declares nothing, but a using-declaration
    # ("using queries::f;") brings its last name in; a base class
    # ("class A : public QObject {") declares nothing either
    flat = outside_parens(text)
    for m in re.finditer(r'(?<![\w:])([A-Za-z_]\w*)\s*(?:\[[^\]]*\])?\s*(?:=|\{|;)', flat):
        if not re.search(r'(?:\bpublic|\bprotected|\bprivate|\bvirtual|:)\s*$', flat[max(0, m.start() - 20):m.start()]):
            names.add(m.group(1))
    for m in re.finditer(r'\busing\s+[\w:]*::\s*([A-Za-z_]\w*)\s*;', text):
        names.add(m.group(1))
    return names


def outside_parens(text):
    # the text with what stands between parentheses blanked, line breaks kept
    depth, out = 0, []
    for ch in text:
        if ch == ')' and depth:
            depth -= 1
        out.append(ch if depth == 0 or ch == '\n' else ' ')
        if ch == '(':
            depth += 1
    return ''.join(out)


def names_of(path):
    raw = open(path, encoding='utf-8', errors='replace').read()
    src = strip(raw)
    names = set()
    for m in re.finditer(r'^\s*#\s*define\s+([A-Za-z_]\w*)', src, re.M):
        if not re.search(r'^\s*#\s*undef\s+' + m.group(1) + r'\b', src, re.M):
            names.add('#' + m.group(1))
    # A source whose code lies in its own namespace (ORV_FILE_NS, a name the
    # unity build makes unique per file) declares nothing another can meet.
    if re.search(r'^namespace \{ namespace ORV_FILE_NS \{', raw, re.M):
        return names
    code = re.sub(r'^\s*#.*$', '', src, flags=re.M)
    # anonymous namespaces: everything they declare
    for body in blocks(code, r'\bnamespace\s*\{'):
        names |= declared(top_level(body))
    # named namespaces and the file scope: types, statics, using directives
    flat = top_level(code)
    for body in blocks(code, r'\bnamespace\s+[\w:]+\s*\{'):
        flat += '\n' + top_level(body)
    for m in re.finditer(r'\b(?:struct|class|union|enum(?:\s+class)?)\s+([A-Za-z_]\w*)\s*(?:final\s*)?(?::[^;{]*)?\{', flat):
        names.add(m.group(1))
    for m in re.finditer(r'^\s*static\s+[^;{(]*?\b([A-Za-z_]\w*)\s*(?:\(|=|\[|;|\{)', flat, re.M):
        names.add(m.group(1))
    for m in re.finditer(r'^\s*using\s+([A-Za-z_]\w*)\s*=', flat, re.M):
        names.add(m.group(1))
    return names - KEYWORDS


_NAMESPACE = re.compile(r'\b(inline\s+)?namespace\s*([\w:]*)\s*\{')


def namespace_texts(code):
    # (qualified name, own text) of the file scope and of each namespace block;
    # an anonymous or inline namespace takes the name of the one around it,
    # where what it declares is found
    spans = []
    for m in _NAMESPACE.finditer(code):
        i, depth = m.end(), 1
        while depth and i < len(code):
            if code[i] == '{':
                depth += 1
            elif code[i] == '}':
                depth -= 1
            i += 1
        spans.append((m.end(), i - 1, '' if m.group(1) else m.group(2)))
    out = [('', top_level(code))]
    for start, end, name in spans:
        around = [n for (s, e, n) in spans if s < start and end <= e and n]
        out.append(('::'.join(around + ([name] if name else [])), top_level(code[start:end])))
    return out


def header_names(path):
    # what a header declares at namespace level: types, functions, constants, macros
    src = strip(open(path, encoding='utf-8', errors='replace').read())
    names = set()
    for m in re.finditer(r'^\s*#\s*define\s+([A-Za-z_]\w*)', src, re.M):
        names.add('#' + m.group(1))
    code = re.sub(r'^\s*#.*$', '', src, flags=re.M)
    flat = ''
    for qualified, text in namespace_texts(code):
        flat += '\n' + text
        # functions apart, with their namespace: overloads of one name in one
        # namespace declared by different headers can hide each other
        for m in re.finditer(r'\b([A-Za-z_]\w*)\s*\(', text):
            if m.group(1) not in KEYWORDS and declares(text, m.start()):
                names.add('f:' + qualified + '::' + m.group(1))
    names |= declared(flat) - KEYWORDS
    return names


INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def included(path, roots, memo):
    # project headers a source includes, directly or through other headers
    seen, todo = set(), [path]
    while todo:
        cur = todo.pop()
        for inc in INCLUDE.findall(open(cur, encoding='utf-8', errors='replace').read()):
            # the including file's folder, then the folders above it (a test
            # program's sub-folders include the fixtures at its top), then the roots
            here = os.path.dirname(cur)
            ups = [here]
            while os.path.dirname(ups[-1]) != ups[-1] and len(ups) < 3:
                ups.append(os.path.dirname(ups[-1]))
            for base in ups + roots:
                cand = os.path.normpath(os.path.join(base, inc))
                if os.path.isfile(cand):
                    if cand not in seen and not cand.endswith('.moc'):
                        seen.add(cand)
                        todo.append(cand)
                    break
    return seen


def main():
    args = sys.argv[1:]
    batch = 8
    # A batch also closes at this many bytes of source (0: no limit), so that
    # no compile unit runs far longer than the others and ends a build on few
    # cores alone.
    max_bytes = 0
    cache_path = None
    roots = []
    while args and args[0].startswith('--'):
        key, _, value = args[0].partition('=')
        if key == '--batch':
            batch = int(value)
        elif key == '--max-bytes':
            max_bytes = int(value)
        elif key == '--cache':
            cache_path = value
        elif key == '--root':
            roots.append(value)
        args = args[1:]
    # Names of files unchanged since the last run come from the cache.
    cache = {}
    if cache_path and os.path.exists(cache_path):
        try:
            cache = json.load(open(cache_path))
        except ValueError:
            cache = {}
    changed = False
    # A cache written by another version of this script starts again.
    me = os.stat(os.path.abspath(__file__))
    version = '%d-%d' % (me.st_mtime_ns, me.st_size)
    if cache.get('__script__') != version:
        cache = {'__script__': version}
        changed = True
    groups = []  # [own names, header names, members, bytes]
    hdr_memo = {}

    def cached(path, parse):
        nonlocal changed
        st = os.stat(path)
        stamp = '%d-%d' % (st.st_mtime_ns, st.st_size)
        hit = cache.get(path)
        if hit and hit[0] == stamp:
            return set(hit[1])
        got = parse(path)
        cache[path] = [stamp, sorted(got)]
        changed = True
        return got

    for path in args:
        try:
            mine = cached(path, names_of)
            theirs = {}   # name -> the headers that declare it
            for h in included(path, roots, hdr_memo):
                if h not in hdr_memo:
                    hdr_memo[h] = cached(h, header_names)
                for name in hdr_memo[h]:
                    theirs.setdefault(name, set()).add(h)
            funcs = {n for n in theirs if n.startswith('f:')}
            plain = {n for n in theirs if not n.startswith('f:')}
        except OSError:
            mine = None
        try:
            size = os.path.getsize(path)
        except OSError:
            size = 0
        placed = None
        if mine is not None:
            for idx, (own, hdr, members, held) in enumerate(groups):
                if len(members) >= batch or (own & mine) or (own & plain) or (mine & hdr.keys()):
                    continue
                if max_bytes and members and held + size > max_bytes:
                    continue
                # A function that headers of both sides declare, but not the same
                # headers, can be two overloads of which one hides the other.
                if any(hdr[n] != theirs[n] for n in (hdr.keys() & funcs)):
                    continue
                placed = idx
                break
        if placed is None:
            groups.append([set(), {}, [], 0])
            placed = len(groups) - 1
        if mine is not None:
            groups[placed][0] |= mine
            for n, hs in theirs.items():
                groups[placed][1].setdefault(n, set()).update(hs)
        groups[placed][2].append(path)
        groups[placed][3] += size

    if cache_path and changed:
        tmp = cache_path + '.tmp'
        with open(tmp, 'w') as f:
            json.dump(cache, f)
        os.replace(tmp, cache_path)
    for idx, (_, _, members, _) in enumerate(groups):
        for p in members:
            print(idx, p)


if __name__ == '__main__':
    main()
