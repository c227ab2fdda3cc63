#include "ui/selection/SelectionListModel.h"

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
    case FreqRole: return it.freq ? "freq " + QString::number(*it.freq) : QString();
    case JlptRole: return QVariant::fromValue<qint64>(it.jlptLevel);
    default: return {};
    }
}

QHash<int, QByteArray> SelectionListModel::roleNames() const {
    return {{IdRole, "itemId"},       {TextRole, "glyph"}, {DescriptionRole, "description"},
            {EnabledRole, "itemEnabled"}, {FreqRole, "freqText"}, {JlptRole, "jlpt"}};
}

void SelectionListModel::setItems(std::vector<SelectionItem> items) {
    beginResetModel();
    items_ = std::move(items);
    endResetModel();
}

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
