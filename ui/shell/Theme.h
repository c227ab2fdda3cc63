#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <qqmlintegration.h>

#include "settings/Choices.h"
#include "ui/shell/Palette.h"

namespace sorimo {

// The palette for QML, as the singleton Theme (QtQuick has a type of its own
// named Palette): the colours of the scheme in force and the text scale. The
// window binds `appearance` and `textSize` to the settings.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
#define SORIMO_COLOUR(name) Q_PROPERTY(QColor name READ name NOTIFY changed)
    SORIMO_COLOUR(primary)
    SORIMO_COLOUR(primaryDark)
    SORIMO_COLOUR(tint)
    SORIMO_COLOUR(tintStrong)
    SORIMO_COLOUR(itemBad)
    SORIMO_COLOUR(itemBad2)
    SORIMO_COLOUR(itemMeh)
    SORIMO_COLOUR(itemGood)
    SORIMO_COLOUR(wrongAnswerBg)
    SORIMO_COLOUR(correctAnswerBg)
    SORIMO_COLOUR(backgroundSure)
    SORIMO_COLOUR(backgroundMaybe)
    SORIMO_COLOUR(backgroundDontKnow)
    SORIMO_COLOUR(background)
    SORIMO_COLOUR(secondaryBackground)
    SORIMO_COLOUR(groupedBackground)
    SORIMO_COLOUR(label)
    SORIMO_COLOUR(secondaryLabel)
    SORIMO_COLOUR(tertiaryLabel)
    SORIMO_COLOUR(separator)
    SORIMO_COLOUR(gray3)
    SORIMO_COLOUR(gray4)
    SORIMO_COLOUR(gray5)
    SORIMO_COLOUR(gray6)
    SORIMO_COLOUR(green)
    SORIMO_COLOUR(red)
    SORIMO_COLOUR(greenText)
    SORIMO_COLOUR(redText)
    SORIMO_COLOUR(onPrimary)
    SORIMO_COLOUR(canvas)
    SORIMO_COLOUR(ink)
#undef SORIMO_COLOUR
    Q_PROPERTY(QString uiFont READ uiFont CONSTANT)
    Q_PROPERTY(sorimo::Choices::Appearance appearance READ appearance WRITE setAppearance NOTIFY changed)
    Q_PROPERTY(sorimo::Choices::TextSize textSize READ textSize WRITE setTextSize NOTIFY textScaleChanged)
    // The scheme in force: the chosen one, or the desktop's under System.
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    // Every text's size is its normal size times this.
    Q_PROPERTY(double textScale READ textScale NOTIFY textScaleChanged)

public:
    explicit Theme(QObject* parent = nullptr);

#define SORIMO_COLOUR(name) \
    QColor name() const { return Palette::current().name; }
    SORIMO_COLOUR(primary)
    SORIMO_COLOUR(primaryDark)
    SORIMO_COLOUR(tint)
    SORIMO_COLOUR(tintStrong)
    SORIMO_COLOUR(itemBad)
    SORIMO_COLOUR(itemBad2)
    SORIMO_COLOUR(itemMeh)
    SORIMO_COLOUR(itemGood)
    SORIMO_COLOUR(wrongAnswerBg)
    SORIMO_COLOUR(correctAnswerBg)
    SORIMO_COLOUR(backgroundSure)
    SORIMO_COLOUR(backgroundMaybe)
    SORIMO_COLOUR(backgroundDontKnow)
    SORIMO_COLOUR(background)
    SORIMO_COLOUR(secondaryBackground)
    SORIMO_COLOUR(groupedBackground)
    SORIMO_COLOUR(label)
    SORIMO_COLOUR(secondaryLabel)
    SORIMO_COLOUR(tertiaryLabel)
    SORIMO_COLOUR(separator)
    SORIMO_COLOUR(gray3)
    SORIMO_COLOUR(gray4)
    SORIMO_COLOUR(gray5)
    SORIMO_COLOUR(gray6)
    SORIMO_COLOUR(green)
    SORIMO_COLOUR(red)
    SORIMO_COLOUR(greenText)
    SORIMO_COLOUR(redText)
    SORIMO_COLOUR(onPrimary)
    SORIMO_COLOUR(canvas)
    SORIMO_COLOUR(ink)
#undef SORIMO_COLOUR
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
