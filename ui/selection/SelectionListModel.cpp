/*
 * Holds the selection rows and hands their fields to a Qt view one role at a time. setItems()
 * swaps the whole list in a model reset, while replaceItem() changes a single row and signals just
 * that one. Texts are converted from std::string at each read, so nothing is prepared for rows the
 * view has not asked about.
 */
#include "ui/selection/SelectionListModel.h"

#include "dictionary/Pitch.h"

namespace sorimo {

int SelectionListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

QVariant SelectionListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    const SelectionItem& it = items_[static_cast<size_t>(index.row())];
    switch (role) {
    case IdRole: return QVariant::fromValue<qint64>(it.id);
    case TextRole: return QString::fromStdString(it.text);
    case DescriptionRole: return QString::fromStdString(it.description);
    case EnabledRole: return it.enabled;
    //: A word's frequency rank ("freq 120": the 120th most frequent word).
    case FreqRole: return it.freq ? tr("freq %1").arg(*it.freq) : QString();
    case JlptRole: return QVariant::fromValue<qint64>(it.jlptLevel);
    case ReadingRole: return QString::fromStdString(it.reading);
    case AccentRole: return pitchPattern(it.reading, it.accent) ? QString::fromStdString(it.accent) : QString();
    case RestTextRole: {
        const QString all = QString::fromStdString(it.description);
        if (!pitchPattern(it.reading, it.accent)) return all;
        // indexOf gives -1 when there is no line break, and -1 + 1 = 0 keeps the whole text. With
        // a break at position 3, mid(4) drops the first line and the break itself.
        return all.mid(all.indexOf('\n') + 1);  // the reading line is drawn with its pitch
    }
    default: return {};
    }
}

QHash<int, QByteArray> SelectionListModel::roleNames() const {
    return {{IdRole, "itemId"},       {TextRole, "glyph"}, {DescriptionRole, "description"},
            {EnabledRole, "itemEnabled"}, {FreqRole, "freqText"}, {JlptRole, "jlpt"}, {ReadingRole, "reading"},
            {AccentRole, "accent"}, {RestTextRole, "restText"}};
}

void SelectionListModel::setItems(std::vector<SelectionItem> items) {
    beginResetModel();
    items_ = std::move(items);
    endResetModel();
}

// dataChanged names no roles, so the view reads them all again for this row. Unlike a reset, this
// leaves the other rows alone.
bool SelectionListModel::replaceItem(const SelectionItem& item) {
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].id != item.id) continue;
        items_[i] = item;
        QModelIndex idx = index(static_cast<int>(i));
        emit dataChanged(idx, idx);
        return true;
    }
    return false;
}

}  // namespace sorimo
