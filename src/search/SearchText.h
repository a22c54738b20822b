#pragma once

#include "receiver/TextColumn.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// Matching typed words against names as people search: "koln" finds "WDR Köln", "бнт" finds
// "БНТ 2". Case and accents are ignored; every typed word must occur somewhere in the name.
namespace SearchText {

// The form both sides are compared in: compatibility-decomposed, marks dropped, case folded.
QString folded(QStringView text);

// The typed words in folded form; blanks of any kind separate them.
QStringList words(QStringView query);

// Whether the folded text holds every folded word (no words: every text matches).
bool containsAll(QStringView foldedText, const QStringList &foldedWords);

} // namespace SearchText

// The folded names of a list, made once, so that each typed character costs one pass of
// substring searches rather than folding thousands of names again.
class SearchIndex
{
public:
    void setTexts(const TextColumn &texts);
    // The rows whose text holds every word of `query`, in order.
    QList<int> rowsMatching(QStringView query) const;

private:
    TextColumn m_folded; // one block for all, not a string per row
};
