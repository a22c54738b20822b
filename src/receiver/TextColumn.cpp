#include "receiver/TextColumn.h"

#include <limits>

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

void TextColumn::appendEnd(qsizetype end)
{
    Q_ASSERT(end <= std::numeric_limits<qint32>::max());
    m_ends.append(qint32(end));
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

char16_t *TextColumn::reserveText(qsizetype maxLength)
{
    const qsizetype start = m_text.size();
    m_text.resize(start + maxLength); // grows the buffer by more than asked, as appending does
    return reinterpret_cast<char16_t *>(m_text.data()) + start;
}

void TextColumn::commitText(const char16_t *end)
{
    m_text.truncate(end - reinterpret_cast<const char16_t *>(m_text.constData()));
    appendEnd(m_text.size());
}
