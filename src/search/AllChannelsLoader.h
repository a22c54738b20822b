#pragma once

#include "receiver/HttpTransfer.h"
#include "receiver/ListEntry.h"
#include "search/AllChannels.h"

#include <functional>

// Reads every channel of every bouquet from the receiver. Enigma2 gives them all in one page
// where its web interface has it; an older one, and Enigma1, bouquet by bouquet, one request
// after the other (never one per channel: older receivers slow down badly under many requests).
namespace AllChannelsLoader {

// GETs a path and query of the receiver's web interface and waits for the answer, showing
// `arriving` (when set) what has come of the page so far, as HttpTransfer::OpenURL does.
using Fetch =
    std::function<HttpResult(const QString &pathAndQuery, const HttpTransfer::Arriving &arriving)>;
// After each bouquet read one by one: how many are done, of how many.
using Progress = std::function<void(int done, int total)>;

struct Result
{
    bool ok = false;
    bool cancelled = false; // a request was cancelled: nothing to tell the user
    QString failure;        // why not, in the user's words
    AllChannels channels;
};

// `bouquets` as the bouquet list holds them (names, references).
Result loadEnigma2(const QList<ListEntry> &bouquets, const Fetch &fetch, const Progress &progress);
Result loadEnigma1(const QList<ListEntry> &bouquets, const Fetch &fetch, const Progress &progress);

} // namespace AllChannelsLoader
