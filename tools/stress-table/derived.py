"""The stress of a word no dictionary gives, derived from dictionary words of
the same stem and checked against the dictionary words themselves.

A dictionary word d and the word w share their longest common prefix P:
w = P + w_end, d = P + d_end (абитуриентка, абитуриент: P = абитуриент,
w_end = ка, d_end = ""). The pattern of the pair is

  (the last letters of P, w_end, d_end, where d is stressed)

where d's stress is counted in vowels back from the end of P when it lies in
P, or in vowels into d_end when it lies there. The answer a pattern gives is
where w is stressed, counted the same way: a vowel back from the end of P
(the stem keeps its stress: аббревиату́ра, аббревиату́рный) or a vowel of
w_end (the ending takes it: аберра́ция, аберрацио́нный).

Learning counts, over pairs of dictionary words, how often each pattern
gives each answer. A pattern is kept when its commonest answer is right for
at least MIN_SHARE of its pairs and it has at least MIN_PAIRS of them. A
word is given a stress only when every pair of it whose pattern is kept
gives the same letter; the most specific pattern with MIN_PAIRS pairs
decides for a pair, so a rare ending is not outvoted by a general one.

The same patterns over the words written backwards pair words that share
their ending and differ in a prefix (заарендовать, арендовать). A word no
pair answers may be stressed by its ending alone (Endings), and a word whose
only relatives are such words by its pairs with them.
"""
import zlib
from collections import Counter, defaultdict

VOWELS = set("аеёиоуыэюя")

# At most this many letters after the common prefix on either side: the
# longest derivational endings (-ированный, -ационный) fit, and a longer
# tail rarely shares more than a root.
MAX_END = 6
# A shorter common prefix is a shared first syllable more often than a stem.
MIN_PREFIX = 3
# Letters of the prefix's end a pattern may name (-ова|ть, -и|ровать).
MAX_CONTEXT = 3
MIN_PAIRS = 10
MIN_SHARE = 0.97


def vowel_count(s):
    return sum(1 for c in s if c in VOWELS)


class Derivation:
    """The dictionary words (word -> index of the stressed letter) indexed by
    their prefixes, and the patterns learned from them."""

    def __init__(self, known):
        self.known = known
        self.by_prefix = defaultdict(list)
        for d in known:
            for n in range(max(MIN_PREFIX, len(d) - MAX_END), len(d) + 1):
                self.by_prefix[d[:n]].append(d)
        self.rules = {}

    def relatives(self, w):
        """(d, n): dictionary words d other than w whose longest common
        prefix with w has n letters, both ends at most MAX_END long."""
        for n in range(max(MIN_PREFIX, len(w) - MAX_END), len(w) + 1):
            for d in self.by_prefix.get(w[:n], ()):
                if d != w and (n == len(d) or n == len(w) or d[n] != w[n]):
                    yield d, n

    def patterns(self, w, d, n):
        """The patterns of the pair as "context|w_end|d_end|where" (where:
        +k for the k-th vowel back from the end of P, -k-1 for vowel k of
        d_end), the most specific first."""
        sd = self.known[d]
        where = vowel_count(w[sd:n]) if sd < n else -1 - vowel_count(d[n:sd])
        tail = f"|{w[n:]}|{d[n:]}|{where}"
        return [w[n - c : n] + tail for c in range(min(MAX_CONTEXT, n), -1, -1)]

    @staticmethod
    def answer(w, n, stressed):
        """Where w is stressed, counted as in patterns()."""
        if stressed >= n:
            return -1 - vowel_count(w[n:stressed])
        return vowel_count(w[stressed:n])

    @staticmethod
    def letter(w, n, answer):
        """The letter index an answer names in w, or None."""
        if answer < 0:
            ends = [i for i in range(n, len(w)) if w[i] in VOWELS]
            return ends[-1 - answer] if -1 - answer < len(ends) else None
        stem = [i for i in range(n) if w[i] in VOWELS]
        return stem[-answer] if 1 <= answer <= len(stem) else None

    def learn(self, targets, leave_out=frozenset()):
        """Counts the patterns of the pairs (w, d), w of `targets`, d of the
        dictionary words outside `leave_out`. The general patterns (no
        context) are counted first; a pattern with context can have no more
        pairs than its general one, so only those under a general pattern
        with MIN_PAIRS pairs are counted (this keeps the counts small)."""
        targets = list(targets)

        def pairs():
            for w in targets:
                stressed = self.known[w]
                for d, n in self.relatives(w):
                    if d not in leave_out:
                        yield self.patterns(w, d, n), self.answer(w, n, stressed)

        counts = Counter()
        for ps, a in pairs():
            counts[(ps[-1], a)] += 1
        general = Counter()
        for (p, a), k in counts.items():
            general[p] += k
        for ps, a in pairs():
            if general[ps[-1]] >= MIN_PAIRS:
                for p in ps[:-1]:
                    counts[(p, a)] += 1
        self.rules = {}
        for (p, a), k in counts.items():
            best, right, total = self.rules.get(p, (a, 0, 0))
            if k > right:
                best, right = a, k
            self.rules[p] = (best, right, total + k)
        del counts, general

    def derive(self, w):
        """(letter index, the deciding pattern) or (None, reason): "none"
        when no kept pattern applies, "disagree" when two give different
        letters."""
        found = {}
        for d, n in self.relatives(w):
            for p in self.patterns(w, d, n):
                rule = self.rules.get(p)
                if rule is None or rule[2] < MIN_PAIRS:
                    continue
                a, right, total = rule
                if right / total >= MIN_SHARE:
                    at = self.letter(w, n, a)
                    if at is not None:
                        # The longest shared prefix names the class.
                        best = found.get(at)
                        if best is None or n > best[0]:
                            found[at] = (n, p)
                break
        if not found:
            return None, "none", 0
        if len(found) > 1:
            return None, "disagree", 0
        (at, (n, p)), = found.items()
        return at, p, n


def suffix_class(pattern):
    """"-онный from -я": the ends of the pair that decided."""
    _, w_end, d_end, _ = pattern.split("|")
    return f"-{w_end or '∅'} from -{d_end or '∅'}"


def evidence_group(pattern, n):
    """How specific the deciding pattern is: the letters of context it names
    and whether the shared stem is short (under 5 letters, often a shared
    first syllable rather than a stem)."""
    context = len(pattern.split("|")[0])
    return f"{context} letters of context, {'short' if n < 5 else 'long'} stem"


def classify(answer, via=""):
    """derive()'s answer as (letter, suffix class, evidence group), or
    (None, reason, None)."""
    at, p, n = answer
    if at is None:
        return None, p, None
    if via:
        return at, f"{suffix_class(p)} {via}", via
    return at, suffix_class(p), evidence_group(p, n)


# Endings: the stress of a word from its last letters alone, counted in
# vowels back from the word's end (-ционный: the second, -цио́нный). Only for
# a word no pattern of a pair answers; the longest ending of at least
# ENDING_WORDS dictionary words decides.
MIN_ENDING, MAX_ENDING = 3, 10
ENDING_WORDS = 30


ENDING_ALONE = "ending alone"


class Endings:
    def __init__(self, truth):
        self.counts = defaultdict(Counter)
        for w, stressed in truth.items():
            k = vowel_count(w[stressed:])
            for length in range(MIN_ENDING, min(MAX_ENDING, len(w) - 1) + 1):
                self.counts[w[-length:]][k] += 1

    def derive(self, w):
        for length in range(min(MAX_ENDING, len(w) - 1), MIN_ENDING - 1, -1):
            c = self.counts.get(w[-length:])
            if c is None or sum(c.values()) < ENDING_WORDS:
                continue
            (k, right), total = c.most_common(1)[0], sum(c.values())
            vowels = [i for i, ch in enumerate(w) if ch in VOWELS]
            if right < MIN_SHARE * total or not 1 <= k <= len(vowels):
                return None, "none", None
            return vowels[-k], f"-{w[-length:]} alone", ENDING_ALONE
        return None, "none", None


CHAINED = "from a word its ending stressed"
SHARED_ENDING = "after another prefix"


def backwards(known):
    """The words written from the end, with their stressed letters: a pair
    of them shares its longest common ending (заарендовать, арендовать), so
    the patterns of the same Derivation say what a different prefix does."""
    return {w[::-1]: len(w) - 1 - at for w, at in known.items()}


def derive_backwards(model, w):
    """model.derive() for the word written from the end, as (letter, prefix
    class, evidence group) of w itself."""
    at, p, n = model.derive(w[::-1])
    if at is None:
        return None, p, None
    context, w_start, d_start, _ = p.split("|")
    cls = f"{w_start[::-1] or '∅'}- from {d_start[::-1] or '∅'}-"
    group = f"{SHARED_ENDING}, {len(context)} letters of context, {'short' if n < 5 else 'long'} shared ending"
    return len(w) - 1 - at, cls, group


def combine(answers, choice):
    """The answer the table takes of a word's answers (a dict: "pair",
    "prefix", "ending", "chain"; the last two only for a word no pair of
    the dictionary answers), or None. Pairs that share the stem and pairs
    that share the ending must agree where both are taken."""
    pair, prefix = answers["pair"], answers["prefix"]
    if accepted(pair, choice):
        if accepted(prefix, choice) and prefix[0] != pair[0]:
            return None
        return pair
    if pair[1] == "disagree" or prefix[1] == "disagree":
        return None
    if accepted(prefix, choice):
        return prefix
    for kind in ("ending", "chain"):
        a = answers.get(kind)
        if pair[1] == "none" and a is not None and accepted(a, choice):
            return a
    return None


def derive_words(models, endings, words, choice):
    """The answer the table takes for each of `words` (models: the forward
    and the backwards Derivation): by the patterns of their pairs with the
    dictionary words; failing any, by their ending; failing that, by the
    patterns of their pairs with the words their ending stressed (абонировать
    by -нировать, then абонированный from it). Returns word -> (letter,
    suffix class, evidence group)."""
    model, back = models
    out, answers = {}, {}
    for w in words:
        a = {"pair": classify(model.derive(w)), "prefix": derive_backwards(back, w)}
        if a["pair"][1] == "none":
            a["ending"] = endings.derive(w)
        answers[w] = a
        chosen = combine(a, choice)
        if chosen is not None:
            out[w] = chosen
    chain = Derivation({w: a[0] for w, a in out.items() if a[2] == ENDING_ALONE})
    chain.rules = model.rules
    for w, a in answers.items():
        if w not in out:
            a["chain"] = classify(chain.derive(w), CHAINED)
            chosen = combine(a, choice)
            if chosen is not None:
                out[w] = chosen
    return out


def fold_of(word):
    return zlib.crc32(word.encode()) & 1


def cross_validate(known, targets):
    """Splits `targets` (dictionary words) in two by a hash of the word,
    learns from one half and derives the other, both ways, as derive_words()
    does: by pairs with the other dictionary words (sharing the stem, and
    sharing the ending), by the ending where no pair answers, and (measured
    apart, every word of the half again) by pairs with the other words of
    the half as their endings stress them, standing for the words whose only
    relatives are words stressed by their ending. Returns word -> answers as
    combine() takes them."""
    out = {}
    halves = [[w for w in targets if fold_of(w) == f] for f in (0, 1)]
    for f in (0, 1):
        learn_from, held = halves[f], halves[1 - f]
        back = Derivation(backwards(known))
        back.learn([w[::-1] for w in learn_from], leave_out=frozenset(w[::-1] for w in held))
        for w in held:
            out[w] = {"prefix": derive_backwards(back, w)}
        del back
        model = Derivation(known)
        model.learn(learn_from, leave_out=frozenset(held))
        endings = Endings({w: known[w] for w in learn_from})
        by_ending = {}
        for w in held:
            out[w]["pair"] = classify(model.derive(w))
            e = endings.derive(w)
            if out[w]["pair"][1] == "none":
                out[w]["ending"] = e
            if e[0] is not None:
                by_ending[w] = e[0]
        chain = Derivation(by_ending)
        chain.rules = model.rules
        for w in held:
            out[w]["chain"] = classify(chain.derive(w), CHAINED)
        del model
    return out


def reliability(held_out, truth, drop_words=5, validate_words=20):
    """Which answers to take, from the held-out words: (dropped, validated),
    the suffix classes and evidence groups right less than MIN_SHARE of the
    time over at least drop_words words, and those right at least MIN_SHARE
    of the time over at least validate_words."""
    tally = defaultdict(lambda: [0, 0])
    for w, answers in held_out.items():
        for at, cls, group in answers.values():
            if at is None:
                continue
            for key in (cls, group):
                tally[key][0] += at == truth[w]
                tally[key][1] += 1
    dropped = {k for k, (right, total) in tally.items() if total >= drop_words and right < MIN_SHARE * total}
    validated = {k for k, (right, total) in tally.items() if total >= validate_words and right >= MIN_SHARE * total}
    return dropped, validated


# An ending alone, or a pair with a word its ending stressed, is weaker
# evidence than a pair with a dictionary word: their classes are taken only
# where the held-out words show them right, not wherever they are not shown
# wrong.
VALIDATED_ONLY = (ENDING_ALONE, CHAINED)


def accepted(answer, choice):
    at, cls, group = answer
    dropped, validated = choice
    if at is None:
        return False
    if group in VALIDATED_ONLY:
        return cls in validated
    return cls not in dropped and group not in dropped
