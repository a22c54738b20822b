#include "receiver/TextColumn.h"

#include <algorithm>

TextColumn::TextColumn(std::initializer_list<QStringView> texts)
{
    for (QStringView text : texts)
        append(text);
}

QStringView TextColumn::at(qsizetype i) const
{
    const qsizetype start = i == 0 ? 0 : m_ends.at(i - 1);
    return QStringView(m_text).sliced(start, m_ends.at(i) - start);
}

QString TextColumn::value(qsizetype i) const
{
    return i >= 0 && i < size() ? at(i).toString() : QString();
}

QStringList TextColumn::toStringList() const
{
    QStringList texts;
    texts.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        texts.append(at(i).toString());
    return texts;
}

void TextColumn::append(QStringView text)
{
    m_text.append(text);
    appendEnd(m_text.size());
}

void TextColumn::append(const TextColumn &texts)
{
    if (isEmpty()) {
        *this = texts; // shares the other column's buffers
        return;
    }
    const qsizetype offset = m_text.size();
    m_text.append(texts.m_text);
    m_ends.reserve(m_ends.size() + texts.m_ends.size());
    for (const qint32 end : texts.m_ends)
        appendEnd(offset + end);
}

void TextColumn::append(const TextColumn &texts, qsizetype first, qsizetype count)
{
    if (count <= 0)
        return;
    if (first == 0 && count == texts.size()) {
        append(texts);
        return;
    }
    const qsizetype from = first == 0 ? 0 : texts.m_ends.at(first - 1);
    const qsizetype offset = m_text.size() - from;
    m_text.append(QStringView(texts.m_text).sliced(from, texts.m_ends.at(first + count - 1) - from));
    m_ends.reserve(m_ends.size() + count);
    for (qsizetype i = first; i < first + count; ++i)
        appendEnd(offset + texts.m_ends.at(i));
}

void TextColumn::clear()
{
    m_text.clear();
    m_ends.clear();
}

void TextColumn::squeeze()
{
    m_text.squeeze();
    m_ends.squeeze();
}

TextColumn::Writer::~Writer()
{
    if (m_begin)
        m_column.m_text.truncate(m_out - m_begin);
}

void TextColumn::Writer::grow(qsizetype maxLength)
{
    // The buffer is made larger in steps that double it, so a page of thousands of texts makes
    // few of them; the texts committed stay where they are in it. A column written by one writer
    // after another (a page read as it arrives, bouquet after bouquet) first takes the room an
    // earlier writer left.
    const qsizetype written = m_begin ? m_out - m_begin : m_column.m_text.size();
    const qsizetype needed = written + maxLength;
    const qsizetype room = m_column.m_text.capacity();
    const qsizetype size =
        needed <= room ? room : std::max({needed, 2 * written, qsizetype(256)});
    m_column.m_text.resize(size);
    m_begin = reinterpret_cast<char16_t *>(m_column.m_text.data());
    m_out = m_begin + written;
    m_end = m_begin + size;
}
