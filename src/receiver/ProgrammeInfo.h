#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The channel and the now/next programmes as the status bar shows them.
namespace ProgrammeInfo {

struct Panel
{
    QString text;
    QString toolTip;
    friend bool operator==(const Panel &, const Panel &) = default;
};

// What a page has for the status bar's panels 2 (channel), 4 (now) and 6 (next); a panel without
// a value keeps what it shows. A page with a channel or a current programme but no next one
// gives an empty next panel.
struct NowNext
{
    std::optional<Panel> channel;
    std::optional<Panel> now;
    std::optional<Panel> next;
};

// Enigma1 "/pda": the last "<h2>" heading is the channel, the first two bold items ("<B>") are
// the programmes.
NowNext enigma1(QStringView page);

// Enigma2 "/web/getcurrent": the last "<e2servicename>" is the channel, the first two
// "<e2eventname>" elements the programmes, each with its entities and character references
// decoded; their tool tips add " - " and the "<e2eventstart>" value exactly as the page has it.
NowNext enigma2(QStringView page);

} // namespace ProgrammeInfo
