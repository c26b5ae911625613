#!/usr/bin/env python3
"""Writes res/word_stress.bin: the stress, the ё spelling and the frequency
rank of every word of res/all_words.txt.

Sources, first answer wins (see README.md beside this file):
  ё in the word itself, the reviewed corrections.tsv, the accented Russian
  side of mueller7accent-dict, the single-reading entries of festvox-ru's
  msu_ru_nsh_dict.scm, the stress derived from dictionary words of the same
  stem (derived.py), espeak-ng's phonemes; ё restored from eyo-kernel's
  safe dictionary. Ranks: onboard-data's ru_RU.lm counts summed over each
  word's forms (hunspell-tools' unmunch over hunspell-ru).

The table format is read by engine/WordKnowledge.cpp; keep the two in step.
"""
import argparse
import ctypes
import gzip
import os
import re
import struct
import subprocess
import sys
import tempfile
from collections import Counter, defaultdict

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import derived  # noqa: E402

VOWELS = set("аеёиоуыэюя")
LOWER = "абвгдеёжзийклмнопрстуфхцчшщъыьэюя"
UPPER = LOWER.upper()
ACUTE = "\u0301"
MAGIC = b"DSTRESS1"
NO_POSITION = 63  # six bits


class InputError(Exception):
    pass


class Everything(set):
    """A vocabulary that holds every word, so the readers keep every form."""

    def __contains__(self, item):
        return True


def fnv1a64(data: bytes) -> int:
    h = 0xCBF29CE484222325
    for b in data:
        h ^= b
        h = (h * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return h


def checksum64(body: bytes) -> int:
    """FNV-1a over the body's 64-bit little-endian words (engine/WordStress.cpp)."""
    h = 0xCBF29CE484222325
    for (word,) in struct.iter_unpack("<Q", body):
        h ^= word
        h = (h * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return h


def vowel_positions(word):
    return [i for i, c in enumerate(word) if c in VOWELS]


def read_vocabulary(path):
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    words = [w for w in lines[2:] if w]
    if len(words) != int(lines[1]):
        raise InputError(f"{path}: line 2 says {lines[1]} words, the file holds {len(words)}")
    return words


def parse_stressed(form, word, where):
    """A stressed form ("ща́вель", "за́мо́к") of `word` -> its stressed letter
    positions. ё counts as stressed only where no acute is given."""
    plain = form.replace(ACUTE, "")
    if plain.replace("ё", "е") != word.replace("ё", "е"):
        raise InputError(f"{where}: the stressed form \"{form}\" does not spell the word \"{word}\"")
    marks, i = [], 0
    for c in form:
        if c == ACUTE:
            if i == 0 or plain[i - 1] not in VOWELS:
                raise InputError(f"{where}: an accent in \"{form}\" follows no vowel")
            marks.append(i - 1)
        else:
            i += 1
    if not marks:
        marks = [i for i, c in enumerate(plain) if c == "ё"]
    if not marks and len(vowel_positions(plain)) > 1:
        raise InputError(f"{where}: \"{form}\" marks no stress")
    return plain, sorted(set(marks))


def read_corrections(path, vocabulary):
    """word<TAB>stressed form[,stressed form]; # starts a comment."""
    out = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            where = f"{path}:{number}"
            parts = line.split("\t")
            if len(parts) != 2:
                raise InputError(f"{where}: expected word<TAB>stressed form, got \"{line}\"")
            word, forms = parts
            if word not in vocabulary:
                raise InputError(f"{where}: \"{word}\" is not a word of the vocabulary")
            if word in out:
                raise InputError(f"{where}: \"{word}\" is listed twice")
            spelling, marks = None, []
            for form in forms.split(","):
                plain, m = parse_stressed(form.strip(), word, where)
                if spelling is not None and plain != spelling:
                    raise InputError(f"{where}: the variants of \"{word}\" are spelled differently")
                spelling = plain
                marks += m
            out[word] = (spelling, sorted(set(marks)))
    return out


def read_yo_dictionary(path):
    """eyo-kernel's safe.txt: "стем(оконч|...)" lines, forms with ё. Lines
    starting with a capital are names and left out."""
    out = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or not line[0].islower():
                continue
            m = re.fullmatch(r"([^()]*)(?:\(([^()]*)\))?(.*)", line)
            if not m:
                raise InputError(f"{path}:{number}: cannot read \"{line}\"")
            stem, endings, tail = m.group(1), m.group(2), m.group(3)
            for ending in (endings.split("|") if endings is not None else [""]):
                form = stem + ending + tail
                if "ё" in form:
                    out[form.replace("ё", "е")] = form
    return out


MUELLER_TOKEN = re.compile(r"[А-Яа-яЁё]+")


def read_mueller(path, vocabulary):
    """Accented Russian words: a stressed vowel is written as a capital. Returns
    word -> Counter of stressed positions tuples."""
    seen = defaultdict(Counter)
    with gzip.open(path, "rt", encoding="utf-8") as f:
        text = f.read()
    for token in MUELLER_TOKEN.findall(text):
        if len(token) < 2:
            continue
        lower = token.lower()
        if lower not in vocabulary:
            continue
        caps = [i for i, c in enumerate(token) if c.isupper()]
        if any(token[i].lower() not in VOWELS for i in caps if i > 0):
            continue  # an abbreviation or a name written in capitals
        stressed = [i for i in caps if i > 0]
        if not stressed and caps == [0] and token[0].lower() in VOWELS:
            stressed = [0]  # "Имя": a capital first vowel and no other mark
        if not stressed:
            continue
        if len(stressed) > 2:
            continue
        seen[lower][tuple(stressed)] += 1
    return seen


FESTVOX_ENTRY = re.compile(r'\("([^"]*)" ([^ ()]+) \(([0-9 ]*)\)( fix_yo)?\)')


def read_source_faults(path):
    out = set()
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            parts = line.split("\t")
            if len(parts) != 2:
                raise InputError(f"{path}:{number}: expected source<TAB>entry, got \"{line}\"")
            out.add((parts[0], parts[1]))
    return out


def read_festvox(path, vocabulary, faults, skip_tags=()):
    """("абажур" n (3)): the number is the stressed vowel, counted from 1.
    Only words with one reading are kept, and none tagged with skip_tags."""
    readings = defaultdict(set)
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line == "MNCL":
                continue
            found = list(FESTVOX_ENTRY.finditer(line))
            if not found or "".join(m.group(0) for m in found) != line:
                raise InputError(f"{path}:{number}: cannot read \"{line}\"")
            for m in found:
                if (os.path.basename(path), m.group(0)) not in faults and m.group(2) not in skip_tags:
                    read_festvox_entry(m, path, number, vocabulary, readings)
    return {w: r.pop() for w, r in readings.items() if len(r) == 1 and None not in r}


def read_festvox_entry(m, path, number, vocabulary, readings):
            line = m.group(0)
            word = m.group(1)
            vowels = vowel_positions(word)
            numbers = [int(x) for x in m.group(3).split()]
            if len(numbers) != 1:
                raise InputError(f"{path}:{number}: expected one stress number in \"{line}\"")
            n = numbers[0]
            if n == 0:
                if len(vowels) > 1 and word in vocabulary:
                    readings[word].add(None)
                return
            if n > len(vowels):
                raise InputError(f"{path}:{number}: \"{word}\" has no vowel number {n}")
            if word in vocabulary:
                readings[word].add(vowels[n - 1])


class Espeak:
    def __init__(self):
        self.lib = ctypes.CDLL("libespeak-ng.so.1")
        if self.lib.espeak_Initialize(2, 0, None, 0) < 0 or self.lib.espeak_SetVoiceByName(b"ru") != 0:
            raise InputError("espeak-ng or its Russian voice is not installed")
        self.lib.espeak_TextToPhonemes.restype = ctypes.c_char_p
        self.lib.espeak_TextToPhonemes.argtypes = [ctypes.POINTER(ctypes.c_void_p), ctypes.c_int, ctypes.c_int]

    def phonemes(self, text):
        buf = ctypes.create_string_buffer(text.encode())
        ptr = ctypes.c_void_p(ctypes.addressof(buf))
        out = []
        while ptr.value:
            r = self.lib.espeak_TextToPhonemes(ctypes.byref(ptr), 1, 0)
            out.append(r.decode())
        return " ".join(out)

    # espeak-ng's Russian vowel phonemes (ASCII names), longest first; "@-"
    # is the short vowel it puts inside consonant clusters, not a letter.
    VOWEL_PHONEMES = ["I#", "I2", "E#", "a#", "@-", "8", "a", "A", "o", "u", "i", "y", "e", "E", "V", "@", "I", "U"]

    def stressed_vowel(self, word):
        """The number (from 0) of the vowel letter espeak-ng stresses, or None."""
        ph = self.phonemes(word)
        count, i, stress_at = 0, 0, None
        while i < len(ph):
            if ph[i] == "'":
                stress_at = count
                i += 1
                continue
            for v in self.VOWEL_PHONEMES:
                if ph.startswith(v, i):
                    if v != "@-":
                        count += 1
                    i += len(v)
                    break
            else:
                i += 1
        if stress_at is None or count != len(vowel_positions(word)) or stress_at >= count:
            return None
        return stress_at


def read_ranks(lm_path, dic_path, aff_path, vocabulary):
    counts = Counter()
    with open(lm_path, encoding="utf-8") as f:
        in_unigrams = False
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("\\"):
                in_unigrams = line == "\\1-grams:"
                continue
            if in_unigrams and line:
                parts = line.split(" ", 1)
                if len(parts) == 2 and parts[0].isdigit():
                    counts[parts[1].lower()] += int(parts[0])
    # unmunch prints every entry's forms in order; a sentinel entry after
    # each one marks where its forms end.
    sentinel = "ЪЪЪ"
    stems = []
    with open(dic_path, encoding="utf-8") as f, tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".dic", delete=False) as out:
        lines = f.read().split("\n")[1:]
        entries = [l for l in lines if l]
        out.write(f"{2 * len(entries)}\n")
        for entry in entries:
            stems.append(entry.split("/", 1)[0])
            out.write(entry + "\n" + sentinel + "\n")
        tmp = out.name
    try:
        forms_text = subprocess.run(["unmunch", tmp, aff_path], check=True, capture_output=True).stdout.decode("utf-8")
    finally:
        os.unlink(tmp)
    forms_of = defaultdict(set)
    index = 0
    group = set()
    for form in forms_text.split("\n"):
        if form == sentinel:
            stem = stems[index]
            index += 1
            if stem in vocabulary:
                forms_of[stem] |= group | {stem}
            group = set()
        elif form:
            group.add(form.lower())
    if index != len(stems):
        raise InputError(f"unmunch gave forms for {index} of {len(stems)} dictionary entries")
    # A form shared by several words (были: быть and быль) is counted for the
    # one whose own forms are the most frequent, so a rare word does not rise
    # on a common word's forms.
    owners = defaultdict(list)
    for stem, forms in forms_of.items():
        for f in forms:
            if counts[f]:
                owners[f].append(stem)
    own = Counter()
    for f, stems_here in owners.items():
        if len(stems_here) == 1:
            own[stems_here[0]] += counts[f]
    sums = Counter(own)
    for f, stems_here in owners.items():
        if len(stems_here) > 1:
            best = min(stems_here, key=lambda s: (-own[s], s))
            sums[best] += counts[f]
    return sums


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--vocabulary", default=os.path.join(root, "res/all_words.txt"))
    ap.add_argument("--corrections", default=os.path.join(here, "corrections.tsv"))
    ap.add_argument("--mueller", default="/usr/share/dictd/mueller7accent.dict.dz")
    ap.add_argument("--festvox", default="/usr/share/festival/voices/russian/msu_ru_nsh_clunits/dict/msu_ru_nsh_dict.scm")
    ap.add_argument("--yo", default="node_modules/eyo-kernel/dictionary/safe.txt")
    ap.add_argument("--lm", default="/usr/share/onboard/models/ru_RU.lm")
    ap.add_argument("--dic", default="/usr/share/hunspell/ru_RU.dic")
    ap.add_argument("--aff", default="/usr/share/hunspell/ru_RU.aff")
    ap.add_argument("--output", default=os.path.join(root, "res/word_stress.bin"))
    ap.add_argument("--text", help="also write word<TAB>stressed form<TAB>rank lines here (for review)")
    ap.add_argument("--disagreements", help="write the words where the dictionaries disagree here")
    ap.add_argument("--derived-classes", help="write every suffix class of the derived stress, with its held-out figures, here")
    args = ap.parse_args()

    words = read_vocabulary(args.vocabulary)
    vocabulary = set(words)
    corrections = read_corrections(args.corrections, vocabulary)
    yo = read_yo_dictionary(args.yo)
    mueller_all = read_mueller(args.mueller, vocabulary)
    festvox = read_festvox(args.festvox, vocabulary, read_source_faults(os.path.join(here, "source-faults.tsv")))
    espeak = Espeak()
    ranks = read_ranks(args.lm, args.dic, args.aff, vocabulary)

    # Mueller's answer: the reading it gives most often; a word it spells
    # with two readings equally often is left to the sources below.
    mueller = {}
    for w, readings in mueller_all.items():
        (best, n), *rest = readings.most_common()
        if rest and rest[0][1] == n:
            continue
        mueller[w] = list(best)

    table = {}
    source_of = {}
    agree = defaultdict(lambda: [0, 0])
    for w in words:
        vowels = vowel_positions(w)
        spelling = w
        # A word the vocabulary also holds with its ё keeps its е (shown
        # "акте́р" beside "актёр", not "актёр" twice), stressed where the ё is.
        twin = yo.get(w) if "е" in w else None
        if twin and twin not in vocabulary:
            spelling = twin
        if w in corrections:
            spelling, marks = corrections[w]
            src = "corrections"
        elif len(vowels) <= 1:
            marks, src = [], "one vowel"  # dictionaries mark no stress on a word of one syllable
        elif "ё" in spelling or twin in vocabulary:
            marks = [i for i, c in enumerate(twin if twin in vocabulary else spelling) if c == "ё"]
            if len(marks) > 1:
                marks = []  # трёхъёмкостный: which ё carries the stress is unknown
            src = "ё" if marks else "none"
            if not marks and w in mueller:
                marks, src = mueller[w], "mueller"
        elif w in mueller:
            marks, src = mueller[w], "mueller"
        elif w in festvox:
            marks, src = [festvox[w]], "festvox"
        else:
            marks, src = None, "espeak"  # unless derived below
        table[w] = (spelling, marks)
        source_of[w] = src

    derived_report = derive_stress(args, words, vocabulary, table, source_of, espeak, ranks)
    for w in words:
        spelling, marks = table[w]
        if marks is None:
            n = espeak.stressed_vowel(spelling)
            table[w] = (spelling, [vowel_positions(w)[n]] if n is not None else [])
            if n is None:
                source_of[w] = "none"

    # Agreement of every source with the final table, over the words it answers.
    def check(name, answers):
        a = agree[name]
        for w, marks in answers.items():
            if len(vowel_positions(w)) <= 1:
                continue
            a[1] += 1
            if set(marks) <= set(table[w][1]) or (w in corrections and set(marks) & set(table[w][1]) == set(marks)):
                a[0] += 1
    check("corrections", {w: m for w, (_, m) in corrections.items()})
    check("mueller7accent-dict", mueller)
    check("festvox-ru", {w: [p] for w, p in festvox.items()})
    yo_answers = {w: [i for i, c in enumerate(yo[w]) if c == "ё"] for w in words if w in yo and "е" in w}
    check("eyo-kernel (ё)", {w: m for w, m in yo_answers.items() if len(m) == 1})
    sample = [w for w in words if len(vowel_positions(w)) > 1][::50]
    esp = {}
    for w in sample:
        n = espeak.stressed_vowel(table[w][0])
        if n is not None:
            esp[w] = [vowel_positions(w)[n]]
    check("espeak-ng (every 50th word)", esp)

    if args.disagreements:
        with open(args.disagreements, "w", encoding="utf-8") as f:
            for w in words:
                answers = set()
                if w in mueller:
                    answers.add(tuple(mueller[w]))
                if w in festvox:
                    answers.add((festvox[w],))
                if len(answers) > 1:
                    f.write(f"{w}\t{' '.join(stressed_form(w, list(a)) for a in sorted(answers))}\n")

    # Ranks: 1 for the most frequent word, ties in vocabulary (alphabetical) order; 0 rare.
    counted = [w for w in words if ranks.get(w, 0) > 0]
    order = {w: i for i, w in enumerate(words)}
    counted.sort(key=lambda w: (-ranks[w], order[w]))
    rank_of = {w: i + 1 for i, w in enumerate(counted)}

    entries = []
    for w in words:
        spelling, marks = table[w]
        if len(w) >= NO_POSITION:
            marks = []
        m1 = marks[0] if marks else NO_POSITION
        m2 = marks[1] if len(marks) > 1 else NO_POSITION
        yo_at = [i for i, (a, b) in enumerate(zip(w, spelling)) if a != b]
        y = yo_at[0] if yo_at and yo_at[0] < NO_POSITION else NO_POSITION
        info = m1 | (m2 << 6) | (y << 12)
        entries.append((fnv1a64(w.encode()), info, rank_of.get(w, 0), w))
    entries.sort()
    for a, b in zip(entries, entries[1:]):
        if a[0] == b[0]:
            raise InputError(f"the words \"{a[3]}\" and \"{b[3]}\" have the same hash; change the hash seed")
    body = MAGIC + struct.pack("<II", len(entries), len(counted))
    body += b"".join(struct.pack("<Q", e[0]) for e in entries)
    body += b"".join(struct.pack("<I", e[1]) for e in entries)
    body += b"".join(struct.pack("<I", e[2]) for e in entries)
    body += struct.pack("<Q", checksum64(body))
    tmp = args.output + ".tmp"
    with open(tmp, "wb") as f:
        f.write(body)
    os.replace(tmp, args.output)

    if args.text:
        with open(args.text, "w", encoding="utf-8") as f:
            for w in words:
                spelling, marks = table[w]
                f.write(f"{w}\t{stressed_form(spelling, marks)}\t{rank_of.get(w, '-')}\t{source_of[w]}\n")

    by_source = Counter(source_of.values())
    print(f"{len(words)} words, {len(corrections)} corrections, {len(counted)} with a frequency count")
    print("final table by source: " + ", ".join(f"{k} {v}" for k, v in by_source.most_common()))
    for name, (ok, total) in agree.items():
        print(f"agreement with the final table: {name}: {ok}/{total} ({100.0 * ok / max(total, 1):.2f} %)")
    print(derived_report)
    print(f"wrote {args.output} ({len(body)} bytes)")


DICTIONARY_SOURCES = ("corrections", "ё", "mueller", "festvox")


def derive_stress(args, words, vocabulary, table, source_of, espeak, ranks):
    """Gives the words no dictionary stresses (marks None in `table`) the
    stress derived from dictionary words of the same stem (derived.py), where
    the patterns that derive it are right at least derived.MIN_SHARE of the
    time on the dictionary words themselves. Returns the report to print."""
    # The evidence: the vocabulary's dictionary words, its words of one
    # syllable, and every form the two dictionaries stress outside the
    # vocabulary (festvox-ru lists inflected forms; its names are left out,
    # their stress follows no stem of the language).
    known = {}
    for w in words:
        spelling, marks = table[w]
        vowels = vowel_positions(w)
        if source_of[w] in DICTIONARY_SOURCES and len(marks) == 1 and len(vowels) > 1:
            known[w] = marks[0]
        elif len(vowels) == 1:
            known[w] = vowels[0]
    targets = list(known)
    targets = [w for w in targets if len(vowel_positions(w)) > 1]
    for w, readings in read_mueller(args.mueller, Everything()).items():
        w = w.replace("ё", "е")
        (best, n), *rest = readings.most_common()
        if w not in vocabulary and w not in known and len(best) == 1 and not (rest and rest[0][1] == n):
            known[w] = best[0]
    faults = read_source_faults(os.path.join(os.path.dirname(os.path.abspath(__file__)), "source-faults.tsv"))
    for w, at in read_festvox(args.festvox, Everything(), faults, skip_tags=("name", "surname", "sname")).items():
        w = w.replace("ё", "е")
        if w not in vocabulary and w not in known:
            known[w] = at

    # Held out: each half of the dictionary words derived from the other.
    truth = {w: known[w] for w in targets}
    held_out = derived.cross_validate(known, targets)
    choice = derived.reliability(held_out, truth)
    dropped = choice[0]
    tally = defaultdict(lambda: [0, 0, 0, 0])  # right, derived, espeak right on them, used
    espeak_right = 0
    rare = [0, 0]  # espeak-ng right, of the dictionary words without a count
    for w in targets:
        n = espeak.stressed_vowel(table[w][0])
        guess = vowel_positions(w)[n] if n is not None else None
        espeak_right += guess == truth[w]
        if not ranks.get(w):
            rare[0] += guess == truth[w]
            rare[1] += 1
        # The word counts once overall, by the answer the table would take;
        # every answer counts for its class, taken or not, and for its group
        # where it could be taken.
        chosen = derived.combine(held_out[w], choice)
        for at, cls, group in (a for a in held_out[w].values() if a[0] is not None):
            keys = [cls] + ([group] if derived.accepted((at, cls, group), choice) else [])
            for key in (["all"] if (at, cls, group) == chosen else []) + keys:
                tally[key][0] += at == truth[w]
                tally[key][1] += 1
                tally[key][2] += guess == truth[w]

    model = derived.Derivation(known)
    model.learn(targets)
    back = derived.Derivation(derived.backwards(known))
    back.learn([w[::-1] for w in targets])
    endings = derived.Endings(truth)
    pending = [w for w in words if table[w][1] is None]
    answers = derived.derive_words((model, back), endings, pending, choice)
    moved = changed = 0
    for w, (at, cls, group) in answers.items():
        spelling = table[w][0]
        n_espeak = espeak.stressed_vowel(spelling)
        changed += n_espeak is None or vowel_positions(w)[n_espeak] != at
        table[w] = (spelling, [at])
        source_of[w] = "derived"
        moved += 1
        for key in ("all", cls, group):
            tally[key][3] += 1

    def line(key):
        right, total, esp, used = tally[key]
        return (f"{key}: held out {right}/{total} ({100.0 * right / max(total, 1):.2f} %, espeak-ng on the same words "
                f"{100.0 * esp / max(total, 1):.2f} %), used for {used} words")

    out = [f"derived stress: {moved} words instead of espeak-ng's guess, {changed} of them stressed differently"]
    out.append(f"espeak-ng on all {len(targets)} dictionary words: {espeak_right} right ({100.0 * espeak_right / len(targets):.2f} %)")
    out.append(f"espeak-ng on the {rare[1]} of them without a frequency count (as most words it is left are): {rare[0]} right ({100.0 * rare[0] / max(rare[1], 1):.2f} %)")
    out.append("derived, " + line("all"))
    small = [k for k in tally if (k.startswith("-") or k.endswith("-")) and tally[k][1] < 20 and k not in dropped]
    tally["classes under 20 held-out words, together"] = [sum(tally[k][i] for k in small) for i in range(4)]
    groups = sorted(k for k in tally if k != "all" and not k.startswith("-") and not k.endswith("-"))
    classes = sorted((k for k in tally if k.startswith("-") or k.endswith("-")), key=lambda k: -tally[k][3] - tally[k][1])
    out += ["  " + line(k) for k in groups]
    out += ["  " + line(k) for k in classes[:40]]
    out.append(f"  ... {len(classes) - 40} smaller classes (--derived-classes)" if len(classes) > 40 else "")
    out.append(f"left to espeak-ng (held out below {100 * derived.MIN_SHARE:.0f} %):")
    shown = sorted(dropped - set(derived.VALIDATED_ONLY), key=lambda k: -tally[k][1])
    out += ["  " + line(k) for k in shown[:30]]
    out.append(f"  ... {len(shown) - 30} smaller ones (--derived-classes)" if len(shown) > 30 else "")
    out.append(f"{', '.join(derived.VALIDATED_ONLY)}: only the classes right at least {100 * derived.MIN_SHARE:.0f} % of the time held out")
    if args.derived_classes:
        with open(args.derived_classes, "w", encoding="utf-8") as f:
            for k in groups + classes:
                f.write(line(k) + "\n")
    return "\n".join(x for x in out if x)


def stressed_form(spelling, marks):
    out = []
    for i, c in enumerate(spelling):
        out.append(c)
        if i in marks and c != "ё":
            out.append(ACUTE)
    return "".join(out)


if __name__ == "__main__":
    try:
        main()
    except InputError as e:
        print(f"stress-table: {e}", file=sys.stderr)
        sys.exit(1)
