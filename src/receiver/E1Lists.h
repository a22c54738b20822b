#pragma once

#include "receiver/ListEntry.h"

#include <QStringView>

// Enigma1 pages: HTML rows with links "<a href="/?mode=zap&path=REF">NAME</a>". The references
// kept are the links themselves, paths of the web interface that begin with "/".
namespace E1Lists {

// The bouquet list of "/?mode=zap&path=4097:7:0:6:0:0:0:0:0:0:". A reference runs from
// "/?mode=zap&path=4097:7:0:" up to and including the next "etv" (the end of the bouquet file's
// name); the name starts two characters after it (past the link's '">') and ends before the
// next "</a". Stops with `failed` at the first entry whose lengths come out negative.
ListParse bouquets(QStringView page);

// The channels of a bouquet page: links beginning "/?mode=zap&path=1:0:1:". The reference ends
// before the first '"', "'" or ">" after the link's start; the name is the text between the next
// ">" and "</a" without surrounding blanks. A value that cannot be cut out comes out empty.
QList<ListEntry> channels(QStringView page);

// A channel reference as the log shows it: from its 16th character to its end.
QString channelReferenceForLog(const QString &reference);

} // namespace E1Lists
