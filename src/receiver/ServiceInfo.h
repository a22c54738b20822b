#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// What the receiver is showing now.
namespace ServiceInfo {

// Enigma2 "/web/subservices": the first "<e2servicereference>" element is the current service.
// No value when the page has no such element; empty text when its closing tag is missing.
std::optional<QString> currentServiceReference(QStringView page);

// Enigma1 "/cgi-bin/streaminfo": each PID is the 4 characters after the table cell that follows
// its label cell ("<td>VPID:</td><td>0065h ..." gives "0065"). A label that is missing reads the
// characters at its offset from the start of the page instead, as the program always has.
struct StreamPids
{
    QString video; // VPID
    QString audio; // APID
    QString pcr;   // PCRPID
    QString pmt;   // PMT
    friend bool operator==(const StreamPids &, const StreamPids &) = default;
};
StreamPids streamPids(QStringView page);

} // namespace ServiceInfo
