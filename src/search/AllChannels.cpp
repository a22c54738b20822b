#include "search/AllChannels.h"

#include "receiver/BouquetCache.h"
#include "receiver/E2Lists.h"
#include "receiver/MarkerSearch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringEncoder>

#include <algorithm>

QString AllChannels::bouquet(qsizetype row) const
{
    return row >= 0 && row < m_bouquetOf.size() ? m_bouquets.value(m_bouquetOf.at(row))
                                                 : QString();
}

TextColumn AllChannels::listTexts() const
{
    // Written straight into a buffer of the right size, without a string for each text.
    constexpr std::u16string_view Separator(u" - ");
    auto lengthOf = [&](qsizetype row) {
        return m_names.at(row).size() + qsizetype(Separator.size()) +
               m_bouquets.at(m_bouquetOf.at(row)).size();
    };
    qsizetype length = 0;
    for (qsizetype row = 0; row < size(); ++row)
        length += lengthOf(row);
    auto write = [](char16_t *out, QStringView text) {
        return std::copy_n(text.utf16(), text.size(), out);
    };
    TextColumn texts;
    {
        TextColumn::Writer writer(texts);
        writer.reserve(length);
        for (qsizetype row = 0; row < size(); ++row) {
            char16_t *out = writer.reserve(lengthOf(row));
            out = write(out, m_names.at(row));
            out = std::copy_n(Separator.data(), Separator.size(), out);
            writer.commit(write(out, m_bouquets.at(m_bouquetOf.at(row))));
        }
    }
    return texts;
}

void AllChannels::addBouquet(const QString &bouquetName, const ListColumns &entries)
{
    const int bouquet = int(m_bouquets.size());
    m_bouquets.append(bouquetName);
    // The channels between markers go over in one piece each.
    const qsizetype rows = qMin(entries.references.size(), entries.names.size());
    qsizetype first = 0;
    auto takeRun = [&](qsizetype end) {
        m_names.append(entries.names, first, end - first);
        m_references.append(entries.references, first, end - first);
        m_bouquetOf.insert(m_bouquetOf.size(), end - first, bouquet);
    };
    for (qsizetype row = 0; row < rows; ++row) {
        const QStringView reference = entries.references.at(row);
        if (reference.isEmpty() || E2Lists::isMarker(reference)) {
            takeRun(row);
            first = row + 1;
        }
    }
    takeRun(rows);
}

void AllChannels::readBouquet(const QString &bouquetName, QByteArrayView entries)
{
    const int bouquet = int(m_bouquets.size());
    m_bouquets.append(bouquetName);
    const qsizetype added = E2Lists::appendChannels(entries, m_names, m_references);
    m_bouquetOf.insert(m_bouquetOf.size(), added, bouquet);
}

void AllChannels::squeeze()
{
    m_names.squeeze();
    m_references.squeeze();
    m_bouquetOf.squeeze();
}

namespace AllChannelsFile {

QString fileName(const QString &firmware)
{
    return firmware == QLatin1String("Enigma1") ? QStringLiteral("all_ch_e1.lst")
                                                : QStringLiteral("all_ch_e2.lst");
}

AllChannels decode(const QByteArray &bytes)
{
    const QStringList lines = BouquetCache::decodeLines(bytes);
    AllChannels channels;
    // Rows of one bouquet follow each other in the file.
    ListColumns bouquet;
    QString bouquetName;
    for (qsizetype i = 0; i + 2 < lines.size(); i += 3) {
        if (lines.at(i + 2) != bouquetName && !bouquet.names.isEmpty()) {
            channels.addBouquet(bouquetName, bouquet);
            bouquet = {};
        }
        bouquetName = lines.at(i + 2);
        bouquet.names.append(lines.at(i));
        bouquet.references.append(lines.at(i + 1));
    }
    if (!bouquet.names.isEmpty())
        channels.addBouquet(bouquetName, bouquet);
    return channels;
}

namespace {

// The file's bytes in one piece: a list of 13,000 channels is 39,000 lines, too many to write
// one by one.
QByteArray encode(const AllChannels &channels)
{
    QStringEncoder utf8(QStringEncoder::Utf8);
    QByteArray bytes;
    qsizetype used = 0;
    auto add = [&](QStringView value) {
        bytes.resize(used + utf8.requiredSpace(value.size()) + 2);
        char *const start = bytes.data() + used;
        char *end = utf8.appendToBuffer(start, value);
        // A line break inside a value would split the entry: it is written as a blank.
        if (value.contains(u'\n') || value.contains(u'\r'))
            std::replace_if(start, end, [](char c) { return c == '\r' || c == '\n'; }, ' ');
        *end++ = '\r';
        *end++ = '\n';
        used = end - bytes.data();
    };
    bytes.reserve(channels.size() * 96);
    for (qsizetype row = 0; row < channels.size(); ++row) {
        add(channels.nameAt(row));
        add(channels.referenceAt(row));
        add(channels.bouquetAt(row));
    }
    bytes.truncate(used);
    return bytes;
}

} // namespace

bool save(const QString &path, const AllChannels &channels, QString *failure)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(encode(channels)) >= 0 && file.commit())
        return true;
    *failure = file.errorString();
    return false;
}

AllChannels load(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? decode(file.readAll()) : AllChannels();
}

} // namespace AllChannelsFile

namespace E2AllServices {

namespace {

constexpr QByteArrayView ListStart("<e2servicelistrecursive>");
constexpr QByteArrayView ListEnd("</e2servicelistrecursive>");
constexpr QByteArrayView BouquetStart("<e2bouquet>");
constexpr QByteArrayView ServicesStart("<e2servicelist>");
constexpr QByteArrayView Quote("&quot;");

// Where `marker` begins at or after `from` in what has come of a page; -1 while it has not
// come. `searched` keeps how far a search found nothing, so that none reads the same bytes
// twice as more of the page comes.
qsizetype findArrived(QByteArrayView received, QByteArrayView marker, qsizetype from,
                      qsizetype &searched)
{
    const qsizetype at = MarkerSearch::indexOfExact(received, marker, qMax(from, searched));
    searched = at >= 0 ? 0 : qMax(from, received.size() - marker.size() + 1);
    return at;
}

} // namespace

std::optional<AllChannels> read(QByteArrayView page)
{
    Reader reader;
    return reader.finish(page);
}

void Reader::readArrived(QByteArrayView received)
{
    readBouquets(received, false);
}

std::optional<AllChannels> Reader::finish(QByteArrayView page)
{
    readBouquets(page, true);
    if (m_listStart < 0 || page.lastIndexOf(ListEnd) < m_listStart)
        return std::nullopt;
    m_channels.squeeze();
    return std::move(m_channels);
}

void Reader::readBouquets(QByteArrayView received, bool whole)
{
    if (m_listStart < 0) {
        m_listStart = findArrived(received, ListStart, 0, m_searched);
        if (m_listStart < 0)
            return;
        m_next = m_listStart;
    }
    // Each bouquet runs up to the next one's start, the last to the end of the page.
    while (m_next >= 0) {
        if (m_at < 0) {
            m_at = findArrived(received, BouquetStart, m_next, m_searched);
            if (m_at < 0) {
                if (whole)
                    m_next = -1;
                return;
            }
        }
        const qsizetype next =
            findArrived(received, BouquetStart, m_at + BouquetStart.size(), m_searched);
        if (next < 0 && !whole)
            return;
        readBouquet(received.sliced(m_at, (next < 0 ? received.size() : next) - m_at));
        m_at = next;
        m_next = next;
    }
}

void Reader::readBouquet(QByteArrayView bouquet)
{
    // The older web interface writes '"' as "&quot;" in this page, where the bouquet's own page
    // writes it as it is; "&amp;quot;" does not hold "&quot;": this undoes only the entity.
    QByteArray unquoted;
    if (MarkerSearch::indexOfExact(bouquet, Quote) >= 0) {
        unquoted = bouquet.toByteArray().replace(Quote, "\"");
        bouquet = unquoted;
    }
    const qsizetype services = MarkerSearch::indexOfExact(bouquet, ServicesStart);
    const ListColumns header = E2Lists::channels(services < 0 ? bouquet : bouquet.first(services));
    m_channels.readBouquet(header.names.value(0),
                           services < 0 ? QByteArrayView() : bouquet.sliced(services));
}

} // namespace E2AllServices
