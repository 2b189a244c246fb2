#pragma once
// The row every table of words in both languages is written in: a key, then
// the words in German and in English (UTF-8), in the order of IndexOfLanguage.
// A table in one language only has a PhraseRow: a key and its text.

#include "texts/Language.h"

#include <QString>
#include <cstddef>

template <class Key>
struct TextRow
{
    Key key;
    const char *text[2];
};

// The row of a table in one language only.
template <class Key>
struct PhraseRow
{
    Key key;
    const char *text; // UTF-8
};

template <class Key>
QString RowText(const TextRow<Key> &row, Language language)
{
    return QString::fromUtf8(row.text[IndexOfLanguage(language)]);
}

// True when row i holds the key numbered first + i: such a table is read by
// index instead of searched.
template <class Row, std::size_t N>
constexpr bool RowsInOrder(const Row (&rows)[N], int first)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (int(rows[i].key) != first + int(i))
            return false;
    }
    return true;
}

// The row of `key`, or null for a key the table has no row for.
template <class Key, std::size_t N>
const TextRow<Key> *FindRow(const TextRow<Key> (&rows)[N], Key key)
{
    for (const TextRow<Key> &row : rows) {
        if (row.key == key)
            return &row;
    }
    return nullptr;
}
