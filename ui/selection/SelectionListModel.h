#pragma once

#include <QAbstractListModel>
#include <qqmlintegration.h>
#include <vector>

#include "engine/Selection.h"

namespace sorimo {

// The rows of the selection list, read lazily by the view: 30,000 words are
// one model, not 30,000 objects.
class SelectionListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the selection screen")

public:
    // A word with a known pitch accent shows its reading drawn with the pitch
    // (reading, accent) above the rest of its description (restText).
    enum Role { IdRole = Qt::UserRole + 1, TextRole, DescriptionRole, EnabledRole, FreqRole, JlptRole, ReadingRole,
                AccentRole, RestTextRole };
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setItems(std::vector<SelectionItem> items);
    const std::vector<SelectionItem>& items() const { return items_; }
    // Replaces the first row with this id; false when there is none.
    bool replaceItem(const SelectionItem& item);

private:
    std::vector<SelectionItem> items_;
};

}  // namespace sorimo
