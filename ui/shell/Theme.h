#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <qqmlintegration.h>

#include "settings/Choices.h"
#include "ui/shell/Palette.h"

namespace sorimo {

// The palette for QML, as the singleton Theme (QtQuick has a type of its own
// named Palette).
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor primary READ primary CONSTANT)
    Q_PROPERTY(QColor primaryDark READ primaryDark CONSTANT)
    Q_PROPERTY(QColor itemBad READ itemBad CONSTANT)
    Q_PROPERTY(QColor itemBad2 READ itemBad2 CONSTANT)
    Q_PROPERTY(QColor itemMeh READ itemMeh CONSTANT)
    Q_PROPERTY(QColor itemGood READ itemGood CONSTANT)
    Q_PROPERTY(QColor wrongAnswerBg READ wrongAnswerBg CONSTANT)
    Q_PROPERTY(QColor correctAnswerBg READ correctAnswerBg CONSTANT)
    Q_PROPERTY(QColor backgroundSure READ backgroundSure CONSTANT)
    Q_PROPERTY(QColor backgroundMaybe READ backgroundMaybe CONSTANT)
    Q_PROPERTY(QColor backgroundDontKnow READ backgroundDontKnow CONSTANT)
    // System colours of the light appearance.
    Q_PROPERTY(QColor background READ background CONSTANT)
    Q_PROPERTY(QColor secondaryBackground READ secondaryBackground CONSTANT)
    Q_PROPERTY(QColor groupedBackground READ groupedBackground CONSTANT)
    Q_PROPERTY(QColor label READ label CONSTANT)
    Q_PROPERTY(QColor secondaryLabel READ secondaryLabel CONSTANT)
    Q_PROPERTY(QColor tertiaryLabel READ tertiaryLabel CONSTANT)
    Q_PROPERTY(QColor separator READ separator CONSTANT)
    Q_PROPERTY(QColor gray3 READ gray3 CONSTANT)
    Q_PROPERTY(QColor gray4 READ gray4 CONSTANT)
    Q_PROPERTY(QColor gray5 READ gray5 CONSTANT)
    Q_PROPERTY(QColor gray6 READ gray6 CONSTANT)
    Q_PROPERTY(QColor green READ green CONSTANT)
    Q_PROPERTY(QColor red READ red CONSTANT)
    Q_PROPERTY(QString uiFont READ uiFont CONSTANT)

public:
    explicit Theme(QObject* parent = nullptr) : QObject(parent) {}
    QColor primary() const { return Palette::primary(); }
    QColor primaryDark() const { return Palette::primaryDark(); }
    QColor itemBad() const { return Palette::itemBad(); }
    QColor itemBad2() const { return Palette::itemBad2(); }
    QColor itemMeh() const { return Palette::itemMeh(); }
    QColor itemGood() const { return Palette::itemGood(); }
    QColor wrongAnswerBg() const { return Palette::wrongAnswerBg(); }
    QColor correctAnswerBg() const { return Palette::correctAnswerBg(); }
    QColor backgroundSure() const { return Palette::backgroundSure(); }
    QColor backgroundMaybe() const { return Palette::backgroundMaybe(); }
    QColor backgroundDontKnow() const { return Palette::backgroundDontKnow(); }
    QColor background() const { return QColor(255, 255, 255); }
    QColor secondaryBackground() const { return QColor(242, 242, 247); }
    QColor groupedBackground() const { return QColor(242, 242, 247); }
    QColor label() const { return QColor(0, 0, 0); }
    QColor secondaryLabel() const { return QColor(60, 60, 67, 153); }
    QColor tertiaryLabel() const { return QColor(60, 60, 67, 76); }
    QColor separator() const { return QColor(60, 60, 67, 73); }
    QColor gray3() const { return QColor(199, 199, 204); }
    QColor gray4() const { return QColor(209, 209, 214); }
    QColor gray5() const { return QColor(229, 229, 234); }
    QColor gray6() const { return QColor(242, 242, 247); }
    QColor green() const { return QColor(52, 199, 89); }
    QColor red() const { return QColor(255, 59, 48); }
    QString uiFont() const { return QString::fromLatin1(kUiFontFamily); }

    // The family of jpFont for a font choice.
    Q_INVOKABLE QString jpFamily(sorimo::Choices::Font fontType) const;
};

}  // namespace sorimo
