#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <optional>

// The page parsers work on 1-based positions, as the receiver routines count them: a position
// is a character's index plus one, and 0 stands for "not found".
namespace MarkerSearch {

// Position of the first case-insensitive occurrence of `marker` at or after `start`, or 0 when
// there is none (also when `start` lies beyond the text). For an ASCII marker (all of the
// receivers' markers) letter case means that of the ASCII letters. A start below 1 is out of range:
// that happens when a search continues from the 0 of an earlier miss, and gives no position.
std::optional<qsizetype> find(QStringView text, QStringView marker, qsizetype start);

// The text from position `start`, `length` characters long, shorter at the end of the text
// and empty beyond it. A start below 1 or a negative length is out of range.
std::optional<QString> mid(QStringView text, qsizetype start, qsizetype length);

// The text from `start` up to, not including, the next `closing` marker at or after it; out of
// range when the marker is missing (or `start` is).
std::optional<QString> upTo(QStringView text, qsizetype start, QStringView closing);

// The index (from 0, not a position) of the first place at or after index `from` where
// `marker` stands byte for byte; -1 when there is none (an empty marker is never found). For a
// marker searched once through a page of megabytes (a list's start, its parts).
qsizetype indexOfExact(QByteArrayView text, QByteArrayView marker, qsizetype from = 0);

// The same searches over one page, remembering the last answer per marker. A parser searches
// the same few markers again and again from positions that mostly move forward; a search that
// starts inside a stretch already known to hold no match is answered without scanning it again,
// so a whole parse stays linear in the page even when a closing marker is missing throughout.
// The markers searched for must stay alive as long as the finder (the parsers' constants do).
//
// `Text` is QStringView for decoded pages, or QByteArrayView for a page still in UTF-8, where
// positions count bytes; there the markers must be ASCII (the receivers' markers all are), and
// since an ASCII byte is never part of a longer UTF-8 sequence, a marker is found at the same
// place in the page either way.
template <typename Text> class BasicFinder
{
public:
    explicit BasicFinder(Text text) : m_text(text) {}

    Text text() const { return m_text; }
    std::optional<qsizetype> find(Text marker, qsizetype start);

private:
    struct Known
    {
        Text marker;
        bool ascii;
        qsizetype searchedFrom; // the search began here ...
        qsizetype found;        // ... and found this position (0: none up to the end)
    };
    Text m_text;
    QVarLengthArray<Known, 8> m_known;
};

class Finder : public BasicFinder<QStringView>
{
public:
    using BasicFinder::BasicFinder;

    std::optional<QString> mid(qsizetype start, qsizetype length) const
    {
        return MarkerSearch::mid(text(), start, length);
    }
    std::optional<QString> upTo(qsizetype start, QStringView closing)
    {
        const std::optional<qsizetype> end = find(closing, start);
        if (!end)
            return std::nullopt;
        return mid(start, *end - start);
    }
};

using Utf8Finder = BasicFinder<QByteArrayView>;

} // namespace MarkerSearch
