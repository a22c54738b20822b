/*
 * Stores many texts end to end in one buffer, with m_ends holding each text's end offset, so text
 * i runs from the previous end to its own. The buffer is a Latin-1 byte array until a text outside
 * Latin-1 arrives. widen then converts everything to a QString once, and every later text goes
 * there; clear returns the column to the byte form. Each read builds a new QString from the stored
 * range.
 */
#include "receiver/CompactTextColumn.h"

#include <QLatin1StringView>

#include <algorithm>

CompactTextColumn::CompactTextColumn(std::initializer_list<QStringView> texts)
{
    for (QStringView text : texts)
        append(text);
}

QString CompactTextColumn::value(qsizetype i) const
{
    if (i < 0 || i >= size())
        return QString();
    // Example: texts "ab" and "cde" give ends 2 and 5, so text 1 starts at 2 with length 3.
    const qsizetype start = startOf(i);
    const qsizetype length = m_ends.at(i) - start;
    return m_wide ? QString(m_text.constData() + start, length)
                  : QString::fromLatin1(m_latin1.constData() + start, length);
}

bool CompactTextColumn::equals(qsizetype i, QStringView text) const
{
    if (i < 0 || i >= size())
        return false;
    const qsizetype start = startOf(i);
    const qsizetype length = m_ends.at(i) - start;
    // Compares in place against the stored form, without building a QString.
    return m_wide ? QStringView(m_text).sliced(start, length) == text
                  : QLatin1StringView(m_latin1.constData() + start, length) == text;
}

QStringList CompactTextColumn::toStringList() const
{
    QStringList texts;
    texts.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        texts.append(value(i));
    return texts;
}

void CompactTextColumn::append(QStringView text)
{
    // The check comes before anything is stored, so the byte buffer never holds a narrowed
    // character from outside Latin-1.
    if (!m_wide && !QtPrivate::isLatin1(text))
        widen();
    if (m_wide) {
        m_text.append(text);
        m_ends.append(qint32(m_text.size()));
        return;
    }
    const qsizetype start = m_latin1.size();
    m_latin1.resize(start + text.size());
    // Each character is kept as its low byte, which is exact because the text was checked to be
    // Latin-1.
    std::transform(text.begin(), text.end(), m_latin1.begin() + start,
                   [](QChar c) { return char(c.unicode()); });
    m_ends.append(qint32(m_latin1.size()));
}

void CompactTextColumn::append(const TextColumn &texts)
{
    // All texts in one piece: one check and one copy over the whole buffer, not one per text.
    if (texts.isEmpty())
        return;
    // Only the buffer up to the last text's end is taken; anything the other column holds past it
    // is not copied.
    const QStringView all = QStringView(texts.m_text).first(texts.m_ends.last());
    if (!m_wide && !QtPrivate::isLatin1(all))
        widen();
    // Taken after any widening, so the offset measures the buffer the new texts land in, and each
    // incoming end is shifted by it.
    const qsizetype offset = m_wide ? m_text.size() : m_latin1.size();
    if (m_wide) {
        m_text.append(all);
    } else if (m_latin1.isEmpty()) {
        m_latin1 = all.toLatin1(); // Qt's vectorised narrowing
    } else {
        m_latin1.append(all.toLatin1());
    }
    m_ends.reserve(m_ends.size() + texts.size());
    for (const qint32 end : texts.m_ends)
        m_ends.append(qint32(offset + end));
}

void CompactTextColumn::widen()
{
    // m_ends stays valid because Latin-1 and UTF-16 both use one unit per character here.
    m_text = QString::fromLatin1(m_latin1);
    m_latin1 = QByteArray();
    m_wide = true;
}

void CompactTextColumn::clear()
{
    m_latin1.clear();
    m_text.clear();
    m_ends.clear();
    m_wide = false;
}

void CompactTextColumn::squeeze()
{
    // Frees the room that was reserved ahead while appending.
    m_latin1.squeeze();
    m_text.squeeze();
    m_ends.squeeze();
}
