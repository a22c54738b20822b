#include "search/SearchText.h"

#include "receiver/TextColumn.h"

namespace {

bool isMark(QChar c)
{
    switch (c.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

bool isAscii(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

} // namespace

namespace SearchText {

QString folded(QStringView text)
{
    if (isAscii(text)) // most names: nothing to decompose
        return text.toString().toLower();
    QString decomposed = text.toString().normalized(QString::NormalizationForm_KD);
    decomposed.removeIf(isMark);
    // Qt folds one character to one: "ß" (and "ẞ", folded to it) is written out as people
    // type it.
    return decomposed.toCaseFolded().replace(u'\u00df', QStringLiteral("ss"));
}

QStringList words(QStringView query)
{
    // Folding turns a no-break space into a blank; simplified() makes every blank one space.
    return folded(query).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool containsAll(QStringView foldedText, const QStringList &foldedWords)
{
    for (const QString &word : foldedWords)
        if (!foldedText.contains(word))
            return false;
    return true;
}

} // namespace SearchText

void SearchIndex::setTexts(const TextColumn &texts)
{
    m_folded.clear();
    m_folded.reserve(texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i)
        m_folded << SearchText::folded(texts.at(i));
}

QList<int> SearchIndex::rowsMatching(QStringView query) const
{
    const QStringList wanted = SearchText::words(query);
    QList<int> rows;
    for (qsizetype i = 0; i < m_folded.size(); ++i)
        if (SearchText::containsAll(m_folded.at(i), wanted))
            rows << int(i);
    return rows;
}
