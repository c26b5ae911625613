#!/usr/bin/env python3
"""Marks the stress (U+0301 after the stressed vowel) on every word of a text
read from standard input, one text a line: the first draft of the stressed
twisters and liguria text, which are then read and corrected by hand.

A word's stress comes from the same sources as the word table, in the same
order: ё, corrections.tsv, mueller7accent-dict, festvox-ru (single readings;
it lists inflected forms too), espeak-ng. A word of one syllable gets none.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import importlib.util

module_spec = importlib.util.spec_from_file_location("generate", os.path.join(os.path.dirname(os.path.abspath(__file__)), "generate.py"))
gen = importlib.util.module_from_spec(module_spec)
module_spec.loader.exec_module(gen)


class AllForms(set):
    """A vocabulary that holds every word, so the readers keep every form."""

    def __contains__(self, item):
        return True


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    everything = AllForms()
    corrections = {}
    with open(os.path.join(here, "corrections.tsv"), encoding="utf-8") as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                w, forms = line.rstrip("\n").split("\t")
                corrections[w] = forms.split(",")[0]
    mueller = {}
    for w, readings in gen.read_mueller("/usr/share/dictd/mueller7accent.dict.dz", everything).items():
        (best, n), *rest = readings.most_common()
        if not rest or rest[0][1] < n:
            mueller[w] = list(best)
    festvox = gen.read_festvox("/usr/share/festival/voices/russian/msu_ru_nsh_clunits/dict/msu_ru_nsh_dict.scm",
                               everything, gen.read_source_faults(os.path.join(here, "source-faults.tsv")))
    espeak = gen.Espeak()

    def stress(word):
        lower = word.lower()
        vowels = gen.vowel_positions(lower)
        if len(vowels) <= 1 or "ё" in lower:
            return word
        if lower in corrections:
            form = corrections[lower]
            marks = [i - 1 for i, c in enumerate(form) if c == gen.ACUTE]
            marks = [m - k for k, m in enumerate(marks)]
        elif lower in mueller:
            marks = mueller[lower]
        elif lower in festvox:
            marks = [festvox[lower]]
        else:
            n = espeak.stressed_vowel(lower)
            marks = [vowels[n]] if n is not None else []
        return gen.stressed_form(word, marks)

    for line in sys.stdin:
        print(re.sub(r"[А-Яа-яЁё]+", lambda m: stress(m.group(0)), line.rstrip("\n")))


if __name__ == "__main__":
    main()
