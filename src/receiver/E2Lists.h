#pragma once

#include "receiver/ListEntry.h"

#include <QByteArrayView>
#include <QStringView>

// Enigma2 "/web/getservices" pages: "<e2servicereference>" and "<e2servicename>" elements.
namespace E2Lists {

// The bouquet list. A reference runs from its element's start up to and including the next
// "BY bouquet" (text after it inside the element is not part of it); the name is the next
// "<e2servicename>" element, its entities and character references decoded (the reference is
// kept as the page has it: it goes back to the receiver). Stops with `failed` at the first
// entry whose positions do not work out (no "BY bouquet" anywhere after it, no name element,
// no closing tag).
ListParse bouquets(QStringView page);

// The channels of one bouquet, every entry in page order, markers included, read from the page
// as the receiver sent it (UTF-8; a bouquet of thousands of channels makes a page of megabytes,
// and only its values need decoding). Values are decoded with "&amp;" undone, exactly as from
// the decoded page; names have their entities and character references decoded as well.
// References have each ":" written "%3A". A value whose closing tag is missing comes out empty.
ListColumns channels(QByteArrayView page);

// The same reading of a page that is still arriving: as much of it as reads the same as the
// whole page will, and the rest when it is whole. Gives what `channels` gives for the page.
class ChannelReader
{
public:
    // `received`: the page's first bytes, more of them at each call.
    void readArrived(QByteArrayView received);
    // `page`: the whole page, which begins with every part given before.
    ListColumns finish(QByteArrayView page);

private:
    ListColumns m_columns;
    qsizetype m_next = 1; // 1-based, as the page searches count
};

// The channels of a channel page added to the end of two columns, read as `channels` reads them
// but without the markers and the entries that have no reference: nothing of them plays.
// Returns how many were added.
qsizetype appendChannels(QByteArrayView page, TextColumn &names, TextColumn &references);

// A channel reference as the receiver writes it, in the form `channels` writes it: each ":"
// written "%3A" (as the channel list keeps it and the zap sends it).
QString listReference(QString reference);

// Whether a channel reference, as `channels` writes it, belongs to a marker: a heading between
// a bouquet's channels ("1:64:..."), which has no stream of its own.
bool isMarker(QStringView reference);

} // namespace E2Lists
