#include "search/SearchText.h"

#include "receiver/TextColumn.h"

#include <algorithm>
#include <array>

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

// The full way: compatibility decomposition, marks dropped, case folded. Qt folds one character
// to one: "ß" (and "ẞ", folded to it) is written out as people type it.
QString foldFully(QStringView text)
{
    QString decomposed = text.toString().normalized(QString::NormalizationForm_KD);
    decomposed.removeIf(isMark);
    return decomposed.toCaseFolded().replace(u'\u00df', QStringLiteral("ss"));
}

// Each step of the full way goes character by character, so a text folds as its characters
// do. Below U+0800 (the Latin, Greek and Cyrillic letters of nearly every channel name and
// title, and a few alphabets more) each character's folded form is made the full way once and
// looked up after that: folding the names and titles of a list of thousands, as the first
// typed key does, then costs a look-up per character rather than a normalisation per text.
constexpr char16_t TableEnd = 0x800;

const std::array<QString, TableEnd> &foldedCharacters()
{
    static const std::array<QString, TableEnd> table = [] {
        std::array<QString, TableEnd> folded;
        for (char16_t c = 0; c < TableEnd; ++c)
            folded[c] = foldFully(QStringView(&c, 1));
        return folded;
    }();
    return table;
}

} // namespace

namespace SearchText {

QString folded(QStringView text)
{
    const auto beyondTable = [](QChar c) { return c.unicode() >= TableEnd; };
    if (std::any_of(text.begin(), text.end(), beyondTable))
        return foldFully(text);
    const std::array<QString, TableEnd> &table = foldedCharacters();
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() < 0x80) // most names: nothing to decompose
            result += c.toLower();
        else
            result += table[c.unicode()];
    }
    return result;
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
    for (qsizetype i = 0; i < texts.size(); ++i)
        m_folded << SearchText::folded(texts.at(i));
    m_folded.squeeze();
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
