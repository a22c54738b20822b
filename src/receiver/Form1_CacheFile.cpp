// The bouquet list saved after every fill and loaded again at start-up.
#include "app/Form1.h"
#include "app/ListBox.h"

#include "receiver/BouquetCache.h"
#include "receiver/NoticeKinds.h"

#include <QComboBox>
#include <QFileInfo>
#include <QListWidget>

namespace {
// Any text other than "Enigma1", an empty one included, is logged as "Enigma2 selected!".
QString firmwareLine(const QString &firmware)
{
    return firmware == QLatin1String("Enigma1") ? QStringLiteral("Enigma1 selected!")
                                                : QStringLiteral("Enigma2 selected!");
}
} // namespace

void Form1::Write_To_File()
{
    Debug_log(QStringLiteral("****"));
    Debug_log(QStringLiteral("Calling Write data to file!"));
    const QString firmware = Combo1->currentText();
    Debug_log(firmwareLine(firmware));
    // The file name comes from the firmware text, so the path follows whatever Combo1 shows at the
    // time of the call.
    const QString path = m_files.cacheFolder + QLatin1Char('/') + BouquetCache::fileName(firmware);

    auto errorPath = [this](const QString &why) {
        Debug_log(QStringLiteral("ERROR: An unexpected error occured.. Check settings.."));
        Debug_log(QStringLiteral("End of Write data to file..!"));
        Debug_log(QStringLiteral("****"));
        showNotice(QStringLiteral("The bouquet list could not be saved (") + why +
                       QStringLiteral("); the list saved before is kept."),
                   NoticeKind::BouquetCache);
    };

    // The old file is replaced only by a complete new one; until then it stays as it was.
    Debug_log(QStringLiteral("Checking if file exist!"));
    // The check only picks the log line; nothing is deleted here, and the writer takes care of the
    // file.
    Debug_log(QFileInfo::exists(path) ? QStringLiteral("Old file found and deleted!")
                                      : QStringLiteral("No file found, continuing.."));
    BouquetCache::Writer writer(path);
    // When the file cannot be opened, nothing is written and the writer's error text goes into the
    // notice.
    if (!writer.open()) {
        errorPath(writer.errorString());
        return;
    }
    for (int i = 0; i < List2->count(); ++i) {
        // Pairs each List2 row with List1 at the same index; QList::value gives an empty reference
        // if List1 is shorter.
        const ListEntry entry{List2->item(i)->text(), List1.value(i)};
        writer.add(entry);
        Debug_log(QStringLiteral("Bouquet name written to file: ") + entry.name);
        Debug_log(QStringLiteral("Bouquet referance written to file: ") + entry.reference);
    }
    // Only the result of commit is checked, not each add; a failure shows the writer's error text.
    if (!writer.commit()) {
        errorPath(writer.errorString());
        return;
    }
    // The cache notice is cleared only after a successful commit.
    clearNotice(NoticeKind::BouquetCache);
    Debug_log(QStringLiteral("End of Write data to file..!"));
    Debug_log(QStringLiteral("****"));
}

// Loads the saved bouquets for the firmware in Combo1 into List2 and List1, clearing all four
// lists first only when the file exists.
void Form1::Read_From_File()
{
    Debug_log(QStringLiteral("****"));
    Debug_log(QStringLiteral("Calling Read data from file!"));
    const QString firmware = Combo1->currentText();
    Debug_log(firmwareLine(firmware));
    const QString path = m_files.cacheFolder + QLatin1Char('/') + BouquetCache::fileName(firmware);
    Debug_log(QStringLiteral("Checking if file exist!"));
    // Returns before the clearing below, so without a file the lists keep what they show.
    if (!QFileInfo::exists(path)) {
        Debug_log(QStringLiteral("No Bouquet file found, continuing.."));
        Debug_log(QStringLiteral("End of Read data to file..!"));
        Debug_log(QStringLiteral("****"));
        return;
    }

    Debug_log(QStringLiteral("Old Bouquet file found, reading it.."));
    List1.clear();
    List2->clear();
    List3.clear();
    List4->clear();
    Debug_log(QStringLiteral("Cleanup lists done!"));
    // A file that cannot be read leaves the lists empty; one with an odd number of lines loses
    // only its last name, which has no reference.
    const BouquetCache::ReadResult read = BouquetCache::read(path);
    QStringList names;
    names.reserve(read.entries.size());
    for (const ListEntry &entry : read.entries) {
        names.append(entry.name);
        // References go to List1 in the order the names are collected, keeping row i of List2
        // paired with List1 index i.
        List1.append(entry.reference);
        Debug_log(QStringLiteral("Found Bouquet in file: ") + entry.name);
        Debug_log(QStringLiteral("Found Bouquet referance in file: ") + entry.reference);
    }
    // The names are added in one call after the loop.
    List2->addItems(names);
    Debug_log(QStringLiteral("End of Read data from file..!"));
    Debug_log(QStringLiteral("****"));
}
