/*
 * Dovrel: the languages of the module's texts. A language code is the
 * platform's primary language identifier of the user's language; the
 * module's texts exist in these thirteen, and a call that stores any other
 * code gets English texts (the code is replaced by English at the next
 * text lookup).
 *
 * DOVREL_LANGUAGES is the one list of them: X(code, NAME, "Name") once
 * per language, in increasing code, where NAME forms the constant
 * DOVREL_LANGUAGE_<NAME> and "Name" is the language's English name. Tools
 * that are not C read the list from this file: each entry stands on its
 * own line as X(<decimal code>, <NAME>, "<Name>").
 *
 * Plain C (C99 and later) and C++.
 */
#ifndef DOVREL_LANGUAGES_H
#define DOVREL_LANGUAGES_H

#define DOVREL_LANGUAGES(X)             \
    X(1, ARABIC, "Arabic")              \
    X(4, CHINESE, "Chinese")            \
    X(7, GERMAN, "German")              \
    X(9, ENGLISH, "English")            \
    X(10, SPANISH, "Spanish")           \
    X(12, FRENCH, "French")             \
    X(13, HEBREW, "Hebrew")             \
    X(16, ITALIAN, "Italian")           \
    X(17, JAPANESE, "Japanese")         \
    X(22, PORTUGUESE, "Portuguese")     \
    X(25, RUSSIAN, "Russian")           \
    X(33, INDONESIAN, "Indonesian")     \
    X(57, HINDI, "Hindi")

/* DOVREL_LANGUAGE_ARABIC = 1, ..., DOVREL_LANGUAGE_ENGLISH = 9, ... */
#define DOVREL_LANGUAGE_CONSTANT_(code, name, text) DOVREL_LANGUAGE_##name = code,
enum dovrel_language { DOVREL_LANGUAGES(DOVREL_LANGUAGE_CONSTANT_) };
#undef DOVREL_LANGUAGE_CONSTANT_

/* The number of languages, and the one whose texts a code outside the list
   gets. */
#define DOVREL_LANGUAGE_ONE_(code, name, text) +1
enum {
    DOVREL_LANGUAGE_COUNT = 0 DOVREL_LANGUAGES(DOVREL_LANGUAGE_ONE_),
    DOVREL_LANGUAGE_FALLBACK = DOVREL_LANGUAGE_ENGLISH
};
#undef DOVREL_LANGUAGE_ONE_

#endif /* DOVREL_LANGUAGES_H */
