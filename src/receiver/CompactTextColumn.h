#pragma once

#include "receiver/TextColumn.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>

// Texts kept one after another like TextColumn's, in one byte a character for as long as every
// text is Latin-1, which channel references always are and most programme titles are: half the
// memory of a column of thousands. Its texts are read as strings of their own, so it is for
// columns that are kept and looked up by row, not searched through at every key.
class CompactTextColumn
{
public:
    CompactTextColumn() = default;
    CompactTextColumn(std::initializer_list<QStringView> texts);

    qsizetype size() const { return m_ends.size(); }
    bool isEmpty() const { return m_ends.isEmpty(); }
    // Text `i`; empty for a text that does not exist.
    QString value(qsizetype i) const;
    bool equals(qsizetype i, QStringView text) const;
    QStringList toStringList() const;

    void append(QStringView text);
    void append(const TextColumn &texts);
    CompactTextColumn &operator<<(QStringView text)
    {
        append(text);
        return *this;
    }
    void clear();
    void squeeze();

private:
    qsizetype startOf(qsizetype i) const { return i == 0 ? 0 : m_ends.at(i - 1); }
    void widen();

    bool m_wide = false;
    QByteArray m_latin1; // the texts while all are Latin-1
    QString m_text;      // the texts from the first that is not
    QList<qint32> m_ends;
};
