#pragma once

// Pages in the formats the receivers send, kept in tests/receiver/data.
#include "receiver/PageText.h"

#include <QFile>
#include <QTest>

inline QByteArray fixtureBytes(const char *name)
{
    QFile file(QStringLiteral(RECEIVER_TEST_DATA "/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s missing", name);
    return file.readAll();
}

// A page as the list and programme readers get it: decoded, "&amp;" replaced.
inline QString decodedFixture(const char *name)
{
    return PageText::unescapeAmpersands(PageText::decodeUtf8(fixtureBytes(name)));
}
