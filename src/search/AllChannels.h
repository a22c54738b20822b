#pragma once

#include "receiver/ListEntry.h"
#include "receiver/TextColumn.h"

#include <QByteArrayView>
#include <QList>
#include <QStringList>

#include <optional>

// Every channel of every bouquet of the receiver, each with the bouquet it is listed in, for
// finding a channel without knowing its bouquet. Markers are left out: they are no channels. A
// channel listed in two bouquets is there twice, once with each.
class AllChannels
{
public:
    qsizetype size() const { return m_names.size(); }
    bool isEmpty() const { return m_names.isEmpty(); }
    int bouquetCount() const { return int(m_bouquets.size()); }

    QString name(qsizetype row) const { return m_names.value(row); }
    // The channel's reference as the channel list keeps it (what a click on it zaps to).
    QString reference(qsizetype row) const { return m_references.value(row); }
    QString bouquet(qsizetype row) const;
    // The same of a row that exists, without a copy; valid until the list changes.
    QStringView nameAt(qsizetype row) const { return m_names.at(row); }
    QStringView referenceAt(qsizetype row) const { return m_references.at(row); }
    QStringView bouquetAt(qsizetype row) const { return m_bouquets.at(m_bouquetOf.at(row)); }
    // What the list shows of every channel: "name - bouquet".
    TextColumn listTexts() const;

    // The entries of one bouquet as its channel list reads them; markers are passed over.
    void addBouquet(const QString &bouquetName, const ListColumns &entries);
    // The same read straight from Enigma2's list of the bouquet's entries (the bouquet's own
    // page, or its part of the page of all bouquets).
    void readBouquet(const QString &bouquetName, QByteArrayView entries);
    // Gives back the room kept for bouquets still to come, once the last one is in.
    void squeeze();

    friend bool operator==(const AllChannels &, const AllChannels &) = default;

private:
    TextColumn m_names;
    TextColumn m_references;
    QList<int> m_bouquetOf; // index into m_bouquets, by row
    QStringList m_bouquets;
};

namespace AllChannelsFile {

// Kept between runs next to the bouquet list, one file per firmware type: "all_ch_e1.lst"
// for the firmware text "Enigma1", "all_ch_e2.lst" for anything else.
QString fileName(const QString &firmware);
// Lines as the bouquet list's file has them, in threes: channel name, reference, bouquet name.
AllChannels decode(const QByteArray &bytes);
// Written whole next to the old file and put in its place only when complete.
bool save(const QString &path, const AllChannels &channels, QString *failure);
// Empty when there is no file.
AllChannels load(const QString &path);

} // namespace AllChannelsFile

namespace E2AllServices {

// Enigma2's "/web/getallservices" page: every bouquet with its entries. Nothing when the page
// is not such a list or is cut short (no closing tag). The older web interface writes '"' as
// "&quot;" there, where the bouquet's own page writes it as it is: references come out as
// that page gives them, so that a zap sends what it would.
std::optional<AllChannels> read(QByteArrayView page);

// The same reading of a page that is still arriving: each bouquet as soon as the next one
// begins, the last when the page is whole.
class Reader
{
public:
    // `received`: the page's first bytes, more of them at each call.
    void readArrived(QByteArrayView received);
    // `page`: the whole page, which begins with every part given before.
    std::optional<AllChannels> finish(QByteArrayView page);

private:
    void readBouquets(QByteArrayView received, bool whole);
    void readBouquet(QByteArrayView bouquet);

    AllChannels m_channels;
    qsizetype m_listStart = -1; // index of the list's start tag, -1 while it has not come
    qsizetype m_at = -1;        // index of the bouquet to be read next, -1 while not known
    qsizetype m_next = -1;      // where that bouquet's start is searched from; -1: all read
    qsizetype m_searched = 0;   // no marker searched for lies before this
};

} // namespace E2AllServices
