#pragma once

#include <QColor>
#include <QObject>
#include <QQmlParserStatus>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>
#include <qqmlintegration.h>
#include <vector>

#include "ui/shell/ItemHandle.h"
#include "engine/ItemDetail.h"

namespace sorimo {

// A word that contains the kanji shown.
struct ContainingWordRow {
    Q_GADGET
    Q_PROPERTY(sorimo::ItemHandle item MEMBER item)
    Q_PROPERTY(QString word MEMBER word)
    Q_PROPERTY(QString reading MEMBER reading)
    Q_PROPERTY(QString meanings MEMBER meanings)
    Q_PROPERTY(QString accent MEMBER accent)

public:
    ItemHandle item;
    QString word, reading, meanings, accent;
};

// One past answer concerning the item.
struct AnswerHistoryRow {
    Q_GADGET
    Q_PROPERTY(QString time MEMBER time)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(QString identity MEMBER identity)

public:
    QString time, label;
    QColor color;
    QString identity;
};

// Everything about one item: loaded once in the background when the screen
// is first shown, then shown in sections.
// Order: one read on the read pool per opening (again on "Retry"); a result
// that arrives for an item no longer shown is dropped.
class ItemDetailModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QVariant item READ item WRITE setItem NOTIFY itemChanged)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY itemChanged)
    Q_PROPERTY(QString title READ title NOTIFY itemChanged)
    Q_PROPERTY(QString glyph READ glyph NOTIFY itemChanged)
    Q_PROPERTY(QStringList drawnStrokes READ drawnStrokes NOTIFY itemChanged)
    Q_PROPERTY(QString description READ description NOTIFY itemChanged)
    // A word's reading and pitch accent, drawn together above the description
    // (which then leaves the reading out); "" for kana and kanji.
    Q_PROPERTY(QString wordReading READ wordReading NOTIFY itemChanged)
    Q_PROPERTY(QString wordAccent READ wordAccent NOTIFY itemChanged)
    Q_PROPERTY(QString metaLine READ metaLine NOTIFY loadedChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(QStringList strokes READ strokes NOTIFY loadedChanged)
    Q_PROPERTY(QVariantList wordKanji READ wordKanji NOTIFY loadedChanged)
    Q_PROPERTY(QVariantList parts READ parts NOTIFY loadedChanged)
    Q_PROPERTY(QVariantList similar READ similar NOTIFY loadedChanged)
    Q_PROPERTY(QVariantList containingWords READ containingWords NOTIFY loadedChanged)
    Q_PROPERTY(QVariantList history READ history NOTIFY loadedChanged)
    Q_PROPERTY(QVariant drillTarget READ drillTarget NOTIFY drillTargetChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY loadedChanged)

public:
    static constexpr int kHistoryShown = 30;

    using Loaded = ItemDetail;

    explicit ItemDetailModel(QObject* parent = nullptr);

    QVariant item() const { return handle_.valid() ? QVariant::fromValue(handle_) : QVariant(); }
    void setItem(const QVariant& v);
    QString locale() const;
    void setLocale(const QString& l);
    QString title() const;
    QString glyph() const;
    QStringList drawnStrokes() const { return handle_.drawnStrokes(); }
    QString description() const;
    QString wordReading() const;
    QString wordAccent() const;
    QString metaLine() const;
    bool loaded() const { return loaded_; }
    QStringList strokes() const;
    QVariantList wordKanji() const { return handles(data_.wordKanji); }
    QVariantList parts() const { return handles(data_.parts); }
    QVariantList similar() const { return handles(data_.similar); }
    QVariantList containingWords() const;  // of ContainingWordRow
    QVariantList history() const;          // of AnswerHistoryRow
    QVariant drillTarget() const { return drill_ ? QVariant::fromValue(ItemHandle(*drill_)) : QVariant(); }

    // Starts the load (once per item): made by QML, when the component is
    // complete and whenever the item changes after that.
    void start();
    void classBegin() override {}
    void componentComplete() override;
    Q_INVOKABLE void retry();
    QString errorText() const { return errorText_; }
    Q_INVOKABLE void openDetail(const QVariant& item);
    Q_INVOKABLE void closeDetail();

    void apply(Loaded data);
    const Loaded& data() const { return data_; }

signals:
    void itemChanged();
    void loadedChanged();
    void drillTargetChanged();

private:
    static QVariantList handles(const std::vector<ItemData>& items);
    ItemHandle handle_;
    DictLocale locale_ = DictLocale::en;
    bool started_ = false;
    bool complete_ = false;  // made by QML and its properties set
    bool loaded_ = false;
    QString errorText_;
    std::uint64_t loadSerial_ = 0;
    Loaded data_;
    std::optional<ItemData> drill_;
};

}  // namespace sorimo
