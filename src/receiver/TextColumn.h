#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>
#include <limits>

// Texts kept one after another in one buffer, for lists of thousands of entries (a bouquet's
// channels): adding a text makes no allocation of its own, and clearing frees two blocks rather
// than one per text.
class TextColumn
{
public:
    TextColumn() = default;
    TextColumn(std::initializer_list<QStringView> texts);

    qsizetype size() const { return m_ends.size(); }
    bool isEmpty() const { return m_ends.isEmpty(); }
    // Text `i`, which must exist; the view lasts until the column changes.
    QStringView at(qsizetype i) const;
    // Text `i` as a string of its own; empty for a text that does not exist.
    QString value(qsizetype i) const;
    QStringList toStringList() const;

    void append(QStringView text);
    void append(const TextColumn &texts);
    // Texts [first, first + count) of another column, copied in one piece.
    void append(const TextColumn &texts, qsizetype first, qsizetype count);
    TextColumn &operator<<(QStringView text)
    {
        append(text);
        return *this;
    }
    void clear();
    // Gives back the room kept for texts still to come (a list read in one go keeps it no
    // longer than its reading).
    void squeeze();

    // Adds texts written in place, many in a row, as a reader of a page does: `reserve` gives
    // room for at most `maxLength` characters, `commit` takes the end of what was written
    // there. The column is read only after the writer has ended, which trims the room left.
    class Writer
    {
    public:
        explicit Writer(TextColumn &column) : m_column(column) {}
        ~Writer();
        Writer(const Writer &) = delete;
        Writer &operator=(const Writer &) = delete;

        char16_t *reserve(qsizetype maxLength)
        {
            if (m_end - m_out < maxLength)
                grow(maxLength);
            return m_out;
        }
        void commit(char16_t *end)
        {
            m_out = end;
            m_column.appendEnd(m_out - m_begin);
        }

    private:
        void grow(qsizetype maxLength);

        TextColumn &m_column;
        // The column's buffer while it is written: its start, the end of the texts committed,
        // the end of the room made.
        char16_t *m_begin = nullptr;
        char16_t *m_out = nullptr;
        char16_t *m_end = nullptr;
    };

    friend bool operator==(const TextColumn &a, const TextColumn &b)
    {
        return a.m_ends == b.m_ends && a.m_text == b.m_text;
    }

private:
    friend class CompactTextColumn; // takes a whole column over in one piece
    void appendEnd(qsizetype end)
    {
        Q_ASSERT(end <= std::numeric_limits<qint32>::max());
        m_ends.append(qint32(end));
    }

    QString m_text;
    // Where each text ends in m_text. Four bytes each, a good part of what a list of thousands
    // of short names keeps per name; its texts come from pages of at most a few dozen MB.
    QList<qint32> m_ends;
};
