import QtQuick
import QtQuick.Controls.Basic
import Sorimo

// Every control writes one field of the shared settings; the model saves at once.
Item {
    id: page
    objectName: "settingsScreen"
    property AppModel app
    property Router router
    readonly property string pageTitle: qsTr("Settings")

    // Says which languages show some meanings in English.
    MeaningsLanguages { id: languages }

    Rectangle { anchors.fill: parent; color: Theme.groupedBackground }

    NavBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: qsTr("Settings")
        onBack: page.router.pop()
    }

    ErrorBar {
        id: errorBar
        objectName: "settingsError"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        text: page.app.saveError
        onRetry: page.app.retrySave()
    }

    Flickable {
        anchors.top: errorBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: form.height + 40
        clip: true

        Column {
            id: form
            y: 20
            width: Math.min(parent.width - 32, 600)
            x: (parent.width - width) / 2
            spacing: 24

            FormSection {
                title: qsTr("Language")
                PickerRow {
                    objectName: "interfaceLanguagePicker"
                    label: qsTr("Interface language")
                    value: page.app.interfaceLanguage
                    // Each language by its own name; System follows the desktop.
                    //: The interface follows the desktop's language, named in brackets ("System (Deutsch)").
                    options: [{ text: qsTr("System (%1)").arg(page.app.systemLanguageName), value: Choices.SystemLanguage },
                              { text: "English", value: Choices.EnglishInterface },
                              { text: "Français", value: Choices.FrenchInterface },
                              { text: "Español", value: Choices.SpanishInterface },
                              { text: "Deutsch", value: Choices.GermanInterface }]
                    onPicked: v => page.app.interfaceLanguage = v
                }
            }
            FormSection {
                title: qsTr("Dictionary language")
                PickerRow {
                    objectName: "localePicker"
                    label: qsTr("Meanings language")
                    value: page.app.meaningsLanguage
                    options: languages.options
                    onPicked: v => page.app.meaningsLanguage = v
                }
            }
            FormSection {
                title: qsTr("Appearance")
                PickerRow {
                    objectName: "themePicker"
                    label: qsTr("Theme")
                    value: page.app.appearance
                    options: [{ text: qsTr("System", "appearance"), value: Choices.System }, { text: qsTr("Light"), value: Choices.Light },
                              { text: qsTr("Dark"), value: Choices.Dark }]
                    onPicked: v => page.app.appearance = v
                }
                RowDivider {}
                PickerRow {
                    objectName: "textSizePicker"
                    label: qsTr("Text size")
                    value: page.app.textSize
                    options: [{ text: qsTr("Small"), value: Choices.Small }, { text: qsTr("Normal", "text size"), value: Choices.Normal },
                              { text: qsTr("Large"), value: Choices.Large }, { text: qsTr("Larger"), value: Choices.Larger }]
                    onPicked: v => page.app.textSize = v
                }
            }
            FormSection {
                title: qsTr("Speech")
                SwitchRow {
                    objectName: "speakAfterAnswerSwitch"
                    enabled: Speaker.available
                    label: qsTr("Play readings after an answer")
                    checked: page.app.speakAfterAnswer
                    onToggled: v => page.app.speakAfterAnswer = v
                }
                RowDivider {}
                PickerRow {
                    objectName: "speechSpeedPicker"
                    enabled: Speaker.available
                    label: qsTr("Speed")
                    value: page.app.speechSpeed
                    options: [{ text: qsTr("Slow", "speech speed"), value: Choices.SlowSpeech },
                              { text: qsTr("Normal", "speech speed"), value: Choices.NormalSpeech },
                              { text: qsTr("Fast", "speech speed"), value: Choices.FastSpeech }]
                    onPicked: v => page.app.speechSpeed = v
                }
                Text {
                    objectName: "speechMissing"
                    visible: !Speaker.available
                    x: 16
                    width: parent.width - 32
                    topPadding: 4
                    bottomPadding: 10
                    wrapMode: Text.Wrap
                    text: Speaker.missingText !== "" ? Speaker.missingText : qsTr("No sound output was found: readings cannot be played.")
                    font.pixelSize: Math.round(13 * Theme.textScale)
                    color: Theme.secondaryLabel
                }
            }
            FormSection {
                title: qsTr("Japanese font")
                PickerRow {
                    objectName: "fontPicker"
                    label: qsTr("Font")
                    value: page.app.fontType
                    options: [{ text: qsTr("Mincho (serif)"), value: Choices.Mincho }, { text: qsTr("Gothic (sans-serif)"), value: Choices.Gothic }]
                    onPicked: v => page.app.fontType = v
                }
            }
            FormSection {
                title: qsTr("Quizzes")
                SwitchRow {
                    objectName: "hideAnswersSwitch"
                    label: qsTr("Hide answers while thinking")
                    checked: page.app.hideAnswers
                    onToggled: v => page.app.hideAnswers = v
                }
                RowDivider {}
                SwitchRow {
                    objectName: "singleButtonSwitch"
                    label: qsTr("Single button mode (tap = Sure, hold = Not sure)")
                    checked: page.app.singleButtonMode
                    onToggled: v => page.app.singleButtonMode = v
                }
                RowDivider {}
                SwitchRow {
                    objectName: "kanaWordsSwitch"
                    label: qsTr("Include kana-only words in word tests")
                    footnote: qsTr("On: words usually written in kana alone are shown in kana and left out of the two reading quizzes.")
                    checked: page.app.kanaWords
                    onToggled: v => page.app.kanaWords = v
                }
                RowDivider {}
                PickerRow {
                    objectName: "strokeCheckingPicker"
                    label: qsTr("Stroke checking")
                    value: page.app.strokeChecking
                    options: [{ text: qsTr("Lenient"), value: Choices.Lenient }, { text: qsTr("Standard"), value: Choices.Standard },
                              { text: qsTr("Strict"), value: Choices.Strict }]
                    onPicked: v => page.app.strokeChecking = v
                }
            }
            FormSection {
                title: qsTr("Question choice")
                PickerRow {
                    objectName: "questionChoicePicker"
                    label: qsTr("Question choice")
                    value: page.app.questionChoice
                    options: [{ text: qsTr("Adaptive"), value: Choices.Adaptive }, { text: qsTr("Spaced review"), value: Choices.Spaced }]
                    onPicked: v => page.app.questionChoice = v
                }
                RowDivider {}
                PickerRow {
                    objectName: "targetRecallPicker"
                    label: qsTr("Target recall")
                    enabled: page.app.questionChoice === Choices.Spaced
                    value: page.app.targetRecall
                    options: [{ text: qsTranslate("Numbers", "%1 %").arg(80), value: 80 },
                              { text: qsTranslate("Numbers", "%1 %").arg(85), value: 85 },
                              { text: qsTranslate("Numbers", "%1 %").arg(88), value: 88 },
                              { text: qsTranslate("Numbers", "%1 %").arg(90), value: 90 },
                              { text: qsTranslate("Numbers", "%1 %").arg(92), value: 92 },
                              { text: qsTranslate("Numbers", "%1 %").arg(95), value: 95 },
                              { text: qsTranslate("Numbers", "%1 %").arg(97), value: 97 }]
                    onPicked: v => page.app.targetRecall = v
                }
                RowDivider {}
                PickerRow {
                    objectName: "newItemsPicker"
                    label: qsTr("New items a day")
                    enabled: page.app.questionChoice === Choices.Spaced
                    value: page.app.newItemsPerDay
                    options: [{ text: qsTr("Auto"), value: 0 }, { text: "5", value: 5 }, { text: "10", value: 10 },
                              { text: "15", value: 15 }, { text: "20", value: 20 }, { text: "30", value: 30 },
                              { text: "50", value: 50 }]
                    onPicked: v => page.app.newItemsPerDay = v
                }
            }
            FormSection {
                title: qsTr("Default classification")
                PickerRow {
                    objectName: "classificationPicker"
                    label: qsTr("Kanji grouping")
                    value: page.app.classification
                    options: [{ text: "JLPT", value: Choices.Jlpt }, { text: "RTK", value: Choices.Rtk }, { text: "RTK6", value: Choices.Rtk6 }]
                    onPicked: v => page.app.classification = v
                }
            }
            FormSection {
                title: qsTr("Your progress")
                ListRow {
                    objectName: "backupsRow"
                    width: parent.width
                    text: qsTr("Backups")
                    onClicked: page.router.push(Menus.backupsRoute())
                }
            }
            FormSection {
                ListRow {
                    objectName: "aboutRow"
                    width: parent.width
                    text: qsTr("About Sorimo")
                    onClicked: page.router.push(Menus.aboutRoute())
                }
            }
        }
    }
}
