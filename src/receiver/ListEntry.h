#pragma once

#include "receiver/TextColumn.h"

#include <QList>
#include <QString>

// One line of a bouquet or channel list: the name the user sees and the receiver's reference
// kept in the hidden twin list at the same index.
struct ListEntry
{
    QString name;
    QString reference;
    friend bool operator==(const ListEntry &, const ListEntry &) = default;
};

// A long list as the window keeps it: the names shown and, at the same index, the references
// of the hidden twin list. A bouquet of thousands of channels is read straight into these.
struct ListColumns
{
    TextColumn names;
    TextColumn references;
    friend bool operator==(const ListColumns &, const ListColumns &) = default;
};

// What a bouquet fill found. A fill stops at the first entry it cannot read (`failed`); the
// entries before it are complete, so the name and reference lists stay aligned.
struct ListParse
{
    QList<ListEntry> entries;
    bool failed = false;
};
