#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <qqmlintegration.h>

#include "settings/Choices.h"
#include "ui/shell/Palette.h"

// Every colour a screen reads from the theme, named as in Colours.
#define SORIMO_THEME_COLOURS(X) \
    X(primary) \
    X(primaryDark) \
    X(tint) \
    X(tintStrong) \
    X(itemBad) \
    X(itemBad2) \
    X(itemMeh) \
    X(itemGood) \
    X(wrongAnswerBg) \
    X(correctAnswerBg) \
    X(backgroundSure) \
    X(backgroundMaybe) \
    X(backgroundDontKnow) \
    X(background) \
    X(secondaryBackground) \
    X(groupedBackground) \
    X(label) \
    X(secondaryLabel) \
    X(tertiaryLabel) \
    X(separator) \
    X(gray3) \
    X(gray4) \
    X(gray5) \
    X(gray6) \
    X(green) \
    X(red) \
    X(greenText) \
    X(redText) \
    X(onPrimary) \
    X(canvas) \
    X(ink)

namespace sorimo {

// The palette for QML, as the singleton Theme (QtQuick has a type of its own
// named Palette): the colours of the scheme in force and the text scale. The
// window binds `appearance` and `textSize` to the settings.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
#define SORIMO_COLOUR_PROPERTY(name) Q_PROPERTY(QColor name READ name NOTIFY changed)
    SORIMO_THEME_COLOURS(SORIMO_COLOUR_PROPERTY)
    Q_PROPERTY(QString uiFont READ uiFont CONSTANT)
    Q_PROPERTY(sorimo::Choices::Appearance appearance READ appearance WRITE setAppearance NOTIFY changed)
    Q_PROPERTY(sorimo::Choices::TextSize textSize READ textSize WRITE setTextSize NOTIFY textScaleChanged)
    // The scheme in force: the chosen one, or the desktop's under System.
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    // Every text's size is its normal size times this.
    Q_PROPERTY(double textScale READ textScale NOTIFY textScaleChanged)

public:
    explicit Theme(QObject* parent = nullptr);

#define SORIMO_COLOUR_GETTER(name) \
    QColor name() const { return Palette::current().name; }
    SORIMO_THEME_COLOURS(SORIMO_COLOUR_GETTER)
#undef SORIMO_COLOUR_GETTER
    QString uiFont() const { return QString::fromLatin1(kUiFontFamily); }

    Choices::Appearance appearance() const { return appearance_; }
    void setAppearance(Choices::Appearance a);
    Choices::TextSize textSize() const { return textSize_; }
    void setTextSize(Choices::TextSize t);
    bool dark() const { return Palette::isDark(); }
    double textScale() const;

    // The family of jpFont for a font choice.
    Q_INVOKABLE QString jpFamily(sorimo::Choices::Font fontType) const;

    // The desktop's preference as last read (false when it cannot be read);
    // tests set it to stand for the desktop.
    static void setSystemPrefersDark(bool dark);

signals:
    void changed();
    void textScaleChanged();

private:
    void apply();

    Choices::Appearance appearance_ = Choices::Appearance::System;
    Choices::TextSize textSize_ = Choices::TextSize::Normal;
};

}  // namespace sorimo
