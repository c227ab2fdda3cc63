#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <qqmlintegration.h>

#include "dictionary/ItemTypes.h"

namespace sorimo {

// An item as QML holds it: its texts for display, and the record itself so
// that it can be handed back to C++ (to open its detail, for instance).
struct ItemHandle {
    Q_GADGET
    QML_VALUE_TYPE(itemHandle)
    Q_PROPERTY(bool valid READ valid)
    Q_PROPERTY(qint64 itemId READ itemId)
    Q_PROPERTY(int typeCode READ typeCode)
    Q_PROPERTY(QString kind READ kind)
    Q_PROPERTY(QString glyph READ glyph)
    Q_PROPERTY(QString description READ description)
    Q_PROPERTY(QString caption READ caption)
    Q_PROPERTY(QString key READ key)
    Q_PROPERTY(QStringList drawnStrokes READ drawnStrokes)

public:
    ItemHandle() = default;
    explicit ItemHandle(ItemData d) : data(std::move(d)), isValid(true) {}

    bool valid() const { return isValid; }
    qint64 itemId() const { return isValid ? data.id() : 0; }
    int typeCode() const { return isValid ? static_cast<int>(data.itemTypeCode()) : 0; }
    QString kind() const;
    // Kana or kanji character, or the word as displayed (its reading when usually kana).
    QString glyph() const;
    QString description() const;
    // The small text under a chip: romaji, first meaning, or reading.
    QString caption() const;
    // The strokes to draw the glyph by when no font has its character.
    QStringList drawnStrokes() const;
    // Identity of a detail sheet: item type code, ":" and id.
    QString key() const;

    bool operator==(const ItemHandle& o) const { return isValid == o.isValid && data == o.data; }

    ItemData data;
    bool isValid = false;
};

// The item a QML value holds, or an invalid handle.
ItemHandle handleOf(const QVariant& v);

}  // namespace sorimo
