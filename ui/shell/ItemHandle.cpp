/*
 * Derives an item's display texts and identity from its record on each call, with empty results
 * for an invalid handle.
 */
#include "ui/shell/ItemHandle.h"

#include "dictionary/ItemText.h"
#include "ui/shell/StrokeGlyph.h"

namespace sorimo {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

QString ItemHandle::kind() const {
    if (!isValid) return {};
    return data.isKana() ? QStringLiteral("kana") : data.isKanji() ? QStringLiteral("kanji") : QStringLiteral("word");
}

QString ItemHandle::glyph() const { return isValid ? q(chipText(data)) : QString(); }

QString ItemHandle::description() const { return isValid ? q(itemDescription(data)) : QString(); }

QString ItemHandle::caption() const {
    if (!isValid) return {};
    if (const KanaData* k = data.kana()) return q(k->romaji);
    if (const KanjiData* k = data.kanji()) return k->meanings.empty() ? QString() : q(k->meanings.front());
    // A valid item that is neither kana nor kanji must be a word, since word() is dereferenced
    // directly.
    return q(data.word()->reading);
}

QStringList ItemHandle::drawnStrokes() const { return isValid ? drawnStrokesOf(data) : QStringList(); }

QString ItemHandle::key() const {
    if (!isValid) return {};
    // The type code keeps equal ids of different types apart: code 2 with id 15 gives "2:15".
    return QString::number(data.itemTypeCode()) + ":" + QString::number(data.id());
}

ItemHandle handleOf(const QVariant& v) {
    // A variant of an unrelated type gives an invalid handle, so callers test valid() instead of
    // catching a failure.
    if (v.canConvert<ItemHandle>()) return v.value<ItemHandle>();
    return {};
}

}  // namespace sorimo
