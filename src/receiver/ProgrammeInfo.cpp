#include "receiver/ProgrammeInfo.h"

#include "receiver/MarkerSearch.h"
#include "receiver/PageText.h"

namespace {

struct Markers
{
    QString channel, channelEnd;
    QString programme, programmeEnd;
    // Enigma2: the page is XML, with names and titles escaped, and a programme's tool tip
    // carries the event's start value.
    bool enigma2;
};

const QString EventStart = QStringLiteral("<e2eventstart>"); // 14 characters
const QString EventStartEnd = QStringLiteral("</e2eventstart>");

// A value as the user reads it; one whose closing marker is missing is empty.
QString text(const std::optional<QString> &value, const Markers &markers)
{
    if (!value)
        return {};
    return markers.enigma2 ? PageText::decodeCharacterReferences(*value) : *value;
}

ProgrammeInfo::NowNext read(QStringView page, const Markers &markers)
{
    MarkerSearch::Finder at(page);
    ProgrammeInfo::NowNext result;

    // Every channel element is shown in turn; the last one stays. A value whose closing marker
    // is missing is shown empty.
    for (qsizetype p = 1; p != 0;) {
        const qsizetype m = *at.find(markers.channel, p);
        if (m == 0)
            break;
        const qsizetype s = m + markers.channel.size();
        const QString name = text(at.upTo(s, markers.channelEnd), markers);
        result.channel = ProgrammeInfo::Panel{name, name};
        p = s + 1;
    }

    int count = 0;
    for (qsizetype p = 1; p != 0;) {
        const qsizetype m = *at.find(markers.programme, p);
        if (m == 0)
            break;
        qsizetype s = m + markers.programme.size();
        const QString name = text(at.upTo(s, markers.programmeEnd), markers);
        if (count < 2) {
            QString toolTip = name;
            if (markers.enigma2) {
                // The start element is searched from where this pass began, and the next pass
                // continues just after its opening tag. Without one, the start is empty and
                // the next pass continues after the name's tag (never back at the top of the
                // page, which would show this programme once more as the next one).
                const qsizetype start = *at.find(EventStart, p);
                QString startValue;
                if (start != 0) {
                    s = start + EventStart.size();
                    startValue = at.upTo(s, EventStartEnd).value_or(QString());
                }
                toolTip += QStringLiteral(" - ") + startValue;
            }
            (count == 0 ? result.now : result.next) = ProgrammeInfo::Panel{name, toolTip};
            ++count;
        }
        p = s + 1;
    }

    // A page that names the channel or its programme but has no next one: what panel 6 showed
    // belongs to an earlier channel or an earlier hour, and goes.
    if (!result.next && (result.channel || result.now))
        result.next = ProgrammeInfo::Panel{};
    return result;
}

} // namespace

namespace ProgrammeInfo {

NowNext enigma1(QStringView page)
{
    static const Markers markers{QStringLiteral("<h2>"), QStringLiteral("</h2>"),
                                 QStringLiteral("<B>"), QStringLiteral("</B>"), false};
    return read(page, markers);
}

NowNext enigma2(QStringView page)
{
    static const Markers markers{
        QStringLiteral("<e2servicename>"), QStringLiteral("</e2servicename>"),
        QStringLiteral("<e2eventname>"), QStringLiteral("</e2eventname>"), true};
    return read(page, markers);
}

} // namespace ProgrammeInfo
