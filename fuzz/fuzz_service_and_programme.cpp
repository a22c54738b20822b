// The current-service, stream-PID and now/next readers over arbitrary pages.
#include "FuzzSupport.h"
#include "receiver/PageText.h"
#include "receiver/ProgrammeInfo.h"
#include "receiver/ServiceInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);

    const QString decoded = asDecodedPage(bytes);
    const std::optional<QString> reference = ServiceInfo::currentServiceReference(decoded);
    FUZZ_CHECK(reference.has_value() ==
               decoded.contains(QStringLiteral("<e2servicereference>"), Qt::CaseInsensitive));

    const ServiceInfo::StreamPids pids = ServiceInfo::streamPids(asBytePage(bytes));
    for (const QString &pid : {pids.video, pids.audio, pids.pcr, pids.pmt})
        FUZZ_CHECK(pid.size() <= 4);

    const QString page = PageText::unescapeAmpersands(decoded);
    for (const ProgrammeInfo::NowNext &info :
         {ProgrammeInfo::enigma1(page), ProgrammeInfo::enigma2(page)}) {
        // A next programme only after a current one, except the emptied one of a page that
        // names a channel but no programme; tool tips begin with the text.
        FUZZ_CHECK(!info.next || info.now ||
                   (info.channel && info.next->text.isEmpty() && info.next->toolTip.isEmpty()));
        FUZZ_CHECK(info.next || (!info.channel && !info.now));
        for (const auto &panel : {info.channel, info.now, info.next})
            FUZZ_CHECK(!panel || panel->toolTip.startsWith(panel->text));
    }
    const ProgrammeInfo::NowNext e1 = ProgrammeInfo::enigma1(page);
    FUZZ_CHECK(!e1.now || e1.now->toolTip == e1.now->text);
    return 0;
}
