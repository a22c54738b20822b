#pragma once

// What the fuzz targets share: the fuzzer's bytes as the two kinds of text the program makes of
// a reply, and a check that stops the run with a message when a property does not hold.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

inline QByteArray fuzzBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A decoded page (the list and programme readers) and a page kept byte for byte (stream info).
inline QString asDecodedPage(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes);
}
inline QString asBytePage(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes);
}

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
