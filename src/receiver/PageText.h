#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// How the receiver's replies become text.
namespace PageText {

// Each received byte as one character (Latin-1): how a reply reads before it is decoded, and how
// the stream-info page is kept.
QString asBytes(const QByteArray &body);

// The reply decoded as UTF-8; a byte sequence that is not valid UTF-8 becomes U+FFFD, the
// replacement character, so nothing is lost silently and nothing fails.
QString decodeUtf8(const QByteArray &body);

// Text that arrives in pieces (telnet): `pending` carries the bytes of a UTF-8 sequence that the
// chunk ends in the middle of over to the next chunk. Invalid bytes become U+FFFD.
QString decodeUtf8Chunk(QByteArray &pending, const QByteArray &chunk);

// Every "&amp;" replaced by "&" in one left-to-right pass, case-sensitively. Other entities stay,
// and a replacement is not scanned again, so "&amp;lt;" becomes "&lt;".
QString unescapeAmpersands(QString text);

// A value cut from an Enigma2 page (a name, a programme title) as the receiver means it: the
// five XML entities ("&lt;", "&gt;", "&amp;", "&quot;", "&apos;") and numeric character
// references ("&#60;", "&#x3C;") become their characters, in one left-to-right pass, so what
// a replacement produces is not read again. Anything else that begins with "&" (an unknown
// name, a reference to a character XML does not allow, a missing ";") stays as it is.
//
// Run on a value of the page after its "&amp;" pass, this undoes two levels of escaping of an
// "&": that is what the newer web interface sends for the current service's name, escaped once
// as HTML and once more as XML ("A&amp;amp;T" for "A&T"), while its lists and the older
// interface escape names once ("A&amp;T"). Both come out as the name the receiver shows.
QString decodeCharacterReferences(QString text);

// The entries <tag>...</tag> of a page in page order, each without its closing tag; a page
// cut short gives the entries it holds whole.
QList<QByteArrayView> wholeElements(QByteArrayView page, QByteArrayView tag);

// The text of <tag>...</tag> within one entry of an Enigma2 page (an event, a recording),
// as sent; empty when it is missing, written empty ("<e2eventcurrenttime/>") or not closed.
QByteArrayView elementValue(QByteArrayView entry, QByteArrayView tag);

// The same as the receiver means it: "&amp;" undone, then entities and character references.
QString elementText(QByteArrayView entry, QByteArrayView tag);

} // namespace PageText
