#pragma once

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

// The same searches over one page, remembering the last answer per marker. A parser searches
// the same few markers again and again from positions that mostly move forward; a search that
// starts inside a stretch already known to hold no match is answered without scanning it again,
// so a whole parse stays linear in the page even when a closing marker is missing throughout.
// The markers searched for must stay alive as long as the finder (the parsers' constants do).
class Finder
{
public:
    explicit Finder(QStringView text) : m_text(text) {}

    QStringView text() const { return m_text; }
    std::optional<qsizetype> find(QStringView marker, qsizetype start);
    std::optional<QString> mid(qsizetype start, qsizetype length) const
    {
        return MarkerSearch::mid(m_text, start, length);
    }
    std::optional<QString> upTo(qsizetype start, QStringView closing)
    {
        const std::optional<qsizetype> end = find(closing, start);
        if (!end)
            return std::nullopt;
        return mid(start, *end - start);
    }

private:
    struct Known
    {
        QStringView marker;
        bool ascii;
        qsizetype searchedFrom; // the search began here ...
        qsizetype found;        // ... and found this position (0: none up to the end)
    };
    QStringView m_text;
    QVarLengthArray<Known, 8> m_known;
};

} // namespace MarkerSearch
