#include "search/AllChannels.h"

#include "receiver/BouquetCache.h"
#include "receiver/E2Lists.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringEncoder>

#include <algorithm>
#include <string_view>

QString AllChannels::bouquet(qsizetype row) const
{
    return row >= 0 && row < m_bouquetOf.size() ? m_bouquets.value(m_bouquetOf.at(row))
                                                 : QString();
}

TextColumn AllChannels::listTexts() const
{
    TextColumn texts;
    const QString separator = QStringLiteral(" - ");
    QString text;
    for (qsizetype row = 0; row < size(); ++row) {
        text = m_names.at(row) + separator + m_bouquets.at(m_bouquetOf.at(row));
        texts.append(text);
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

std::optional<AllChannels> read(QByteArrayView page)
{
    // Searched for with the standard library's search, which finds these several times faster
    // in a page of megabytes than QByteArrayView::indexOf.
    auto indexOf = [](QByteArrayView text, std::string_view what, qsizetype from = 0) {
        const size_t at = std::string_view(text.data(), size_t(text.size())).find(what, size_t(from));
        return at == std::string_view::npos ? qsizetype(-1) : qsizetype(at);
    };
    constexpr std::string_view ListStart("<e2servicelistrecursive>");
    constexpr QByteArrayView ListEnd("</e2servicelistrecursive>");
    constexpr std::string_view BouquetStart("<e2bouquet>");
    constexpr std::string_view ServicesStart("<e2servicelist>");
    const qsizetype start = indexOf(page, ListStart);
    const qsizetype end = page.lastIndexOf(ListEnd);
    if (start < 0 || end < start)
        return std::nullopt;

    QByteArray unquoted;
    if (indexOf(page, "&quot;") >= 0) {
        // "&amp;quot;" does not hold "&quot;": this undoes only the entity.
        unquoted = page.toByteArray().replace("&quot;", "\"");
        page = unquoted;
    }

    AllChannels channels;
    qsizetype at = indexOf(page, BouquetStart, start);
    while (at >= 0) {
        qsizetype next = indexOf(page, BouquetStart, at + qsizetype(BouquetStart.size()));
        const QByteArrayView bouquet = page.sliced(at, (next < 0 ? page.size() : next) - at);
        const qsizetype services = indexOf(bouquet, ServicesStart);
        const ListColumns header =
            E2Lists::channels(services < 0 ? bouquet : bouquet.first(services));
        const ListColumns entries =
            services < 0 ? ListColumns() : E2Lists::channels(bouquet.sliced(services));
        channels.addBouquet(header.names.value(0), entries);
        at = next;
    }
    return channels;
}

} // namespace E2AllServices
