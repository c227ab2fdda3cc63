import QtQuick
import QtQuick.Controls.Basic
import Sorimo

// Every control writes one field of the shared settings; the model saves at once.
Item {
    id: page
    objectName: "settingsScreen"
    property AppModel app
    property Router router
    readonly property string pageTitle: "Settings"

    // Says which languages show some meanings in English.
    MeaningsLanguages { id: languages }

    Rectangle { anchors.fill: parent; color: Theme.groupedBackground }

    NavBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: "Settings"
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
                title: "Dictionary language"
                PickerRow {
                    objectName: "localePicker"
                    label: "Meanings language"
                    value: page.app.meaningsLanguage
                    options: languages.options
                    onPicked: v => page.app.meaningsLanguage = v
                }
            }
            FormSection {
                title: "Appearance"
                PickerRow {
                    objectName: "themePicker"
                    label: "Theme"
                    value: page.app.appearance
                    options: [{ text: "System", value: Choices.System }, { text: "Light", value: Choices.Light },
                              { text: "Dark", value: Choices.Dark }]
                    onPicked: v => page.app.appearance = v
                }
                RowDivider {}
                PickerRow {
                    objectName: "textSizePicker"
                    label: "Text size"
                    value: page.app.textSize
                    options: [{ text: "Small", value: Choices.Small }, { text: "Normal", value: Choices.Normal },
                              { text: "Large", value: Choices.Large }, { text: "Larger", value: Choices.Larger }]
                    onPicked: v => page.app.textSize = v
                }
            }
            FormSection {
                title: "Speech"
                SwitchRow {
                    objectName: "speakAfterAnswerSwitch"
                    enabled: Speaker.available
                    label: "Play readings after an answer"
                    checked: page.app.speakAfterAnswer
                    onToggled: v => page.app.speakAfterAnswer = v
                }
                RowDivider {}
                PickerRow {
                    objectName: "speechSpeedPicker"
                    enabled: Speaker.available
                    label: "Speed"
                    value: page.app.speechSpeed
                    options: [{ text: "Slow", value: Choices.SlowSpeech }, { text: "Normal", value: Choices.NormalSpeech },
                              { text: "Fast", value: Choices.FastSpeech }]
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
                    text: Speaker.missingText !== "" ? Speaker.missingText : "No sound output was found: readings cannot be played."
                    font.pixelSize: Math.round(13 * Theme.textScale)
                    color: Theme.secondaryLabel
                }
            }
            FormSection {
                title: "Japanese font"
                PickerRow {
                    objectName: "fontPicker"
                    label: "Font"
                    value: page.app.fontType
                    options: [{ text: "Mincho (serif)", value: Choices.Mincho }, { text: "Gothic (sans-serif)", value: Choices.Gothic }]
                    onPicked: v => page.app.fontType = v
                }
            }
            FormSection {
                title: "Quizzes"
                SwitchRow {
                    objectName: "hideAnswersSwitch"
                    label: "Hide answers while thinking"
                    checked: page.app.hideAnswers
                    onToggled: v => page.app.hideAnswers = v
                }
                RowDivider {}
                SwitchRow {
                    objectName: "singleButtonSwitch"
                    label: "Single button mode (tap = Sure, hold = Not sure)"
                    checked: page.app.singleButtonMode
                    onToggled: v => page.app.singleButtonMode = v
                }
                RowDivider {}
                SwitchRow {
                    objectName: "kanaWordsSwitch"
                    label: "Include kana-only words in word tests"
                    footnote: "On: words usually written in kana alone are shown in kana and left out of the two reading quizzes."
                    checked: page.app.kanaWords
                    onToggled: v => page.app.kanaWords = v
                }
                RowDivider {}
                PickerRow {
                    objectName: "strokeCheckingPicker"
                    label: "Stroke checking"
                    value: page.app.strokeChecking
                    options: [{ text: "Lenient", value: Choices.Lenient }, { text: "Standard", value: Choices.Standard },
                              { text: "Strict", value: Choices.Strict }]
                    onPicked: v => page.app.strokeChecking = v
                }
            }
            FormSection {
                title: "Question choice"
                PickerRow {
                    objectName: "questionChoicePicker"
                    label: "Question choice"
                    value: page.app.questionChoice
                    options: [{ text: "Adaptive", value: Choices.Adaptive }, { text: "Spaced review", value: Choices.Spaced }]
                    onPicked: v => page.app.questionChoice = v
                }
                RowDivider {}
                PickerRow {
                    objectName: "targetRecallPicker"
                    label: "Target recall"
                    enabled: page.app.questionChoice === Choices.Spaced
                    value: page.app.targetRecall
                    options: [{ text: "80 %", value: 80 }, { text: "85 %", value: 85 }, { text: "88 %", value: 88 },
                              { text: "90 %", value: 90 }, { text: "92 %", value: 92 }, { text: "95 %", value: 95 },
                              { text: "97 %", value: 97 }]
                    onPicked: v => page.app.targetRecall = v
                }
                RowDivider {}
                PickerRow {
                    objectName: "newItemsPicker"
                    label: "New items a day"
                    enabled: page.app.questionChoice === Choices.Spaced
                    value: page.app.newItemsPerDay
                    options: [{ text: "Auto", value: 0 }, { text: "5", value: 5 }, { text: "10", value: 10 },
                              { text: "15", value: 15 }, { text: "20", value: 20 }, { text: "30", value: 30 },
                              { text: "50", value: 50 }]
                    onPicked: v => page.app.newItemsPerDay = v
                }
            }
            FormSection {
                title: "Default classification"
                PickerRow {
                    objectName: "classificationPicker"
                    label: "Kanji grouping"
                    value: page.app.classification
                    options: [{ text: "JLPT", value: Choices.Jlpt }, { text: "RTK", value: Choices.Rtk }, { text: "RTK6", value: Choices.Rtk6 }]
                    onPicked: v => page.app.classification = v
                }
            }
            FormSection {
                title: "Your progress"
                ListRow {
                    objectName: "backupsRow"
                    width: parent.width
                    text: "Backups"
                    onClicked: page.router.push(Menus.backupsRoute())
                }
            }
            FormSection {
                ListRow {
                    objectName: "aboutRow"
                    width: parent.width
                    text: "About Sorimo"
                    onClicked: page.router.push(Menus.aboutRoute())
                }
            }
        }
    }
}
