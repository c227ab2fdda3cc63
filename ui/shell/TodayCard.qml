pragma ComponentBehavior: Bound

import QtQuick
import Sorimo

// The start page's card above the main menu: what is next today. On a first
// start it welcomes and points at Hiragana.
Rectangle {
    id: card
    objectName: "todayCard"
    required property TodayModel today
    required property Router router
    implicitHeight: column.implicitHeight + 28
    radius: 12
    color: Theme.secondaryBackground
    visible: today.loaded

    Column {
        id: column
        x: 14
        y: 14
        width: card.width - 28
        spacing: 8

        // First start: two lines and the way in.
        Text {
            visible: card.today.firstStart
            width: parent.width
            text: qsTr("Welcome to Sorimo")
            font.pixelSize: Math.round(20 * Theme.textScale)
            font.weight: Font.DemiBold
            color: Theme.label
            wrapMode: Text.Wrap
        }
        Text {
            visible: card.today.firstStart
            width: parent.width
            text: qsTr("Start with Hiragana: the quizzes ask a few kana at a time and bring back the ones you miss.")
            font.pixelSize: Math.round(14 * Theme.textScale)
            color: Theme.secondaryLabel
            wrapMode: Text.Wrap
        }
        ActionButton {
            objectName: "startHiragana"
            visible: card.today.firstStart
            width: parent.width
            uppercase: false
            text: qsTr("Start with Hiragana")
            background: Theme.primary
            textColor: Theme.onPrimary
            onClicked: card.router.push(Menus.mainRows[0].route)
        }

        // Returning: the streak and today's answers.
        Text {
            visible: !card.today.firstStart
            text: qsTr("TODAY")
            font.pixelSize: Math.round(12 * Theme.textScale)
            font.weight: Font.DemiBold
            font.letterSpacing: 1.2
            color: Theme.secondaryLabel
        }
        // The streak's length large, the rest on its baseline; a long rest wraps
        // under itself and the card makes room for it.
        Item {
            visible: !card.today.firstStart
            width: parent.width
            height: Math.max(streakNumber.height, todayAnswers.y + todayAnswers.height)
            Text {
                id: streakNumber
                objectName: "todayStreak"
                text: card.today.streakText
                font.pixelSize: Math.round(22 * Theme.textScale)
                font.weight: Font.DemiBold
                color: Theme.label
                Accessible.name: qsTr("Streak: %1").arg(text)
            }
            Text {
                id: todayAnswers
                objectName: "todayAnswers"
                anchors.baseline: streakNumber.baseline
                x: streakNumber.width + 16
                width: parent.width - x
                wrapMode: Text.Wrap
                //: Beside the streak's length ("3 days"): the word "streak", then today's answers.
                text: qsTr("streak · %1").arg(card.today.answersText)
                font.pixelSize: Math.round(14 * Theme.textScale)
                color: Theme.secondaryLabel
            }
        }
        Text {
            objectName: "todayStreakNote"
            visible: !card.today.firstStart
            width: parent.width
            text: card.today.streakNote
            font.pixelSize: Math.round(14 * Theme.textScale)
            color: card.today.practisedToday ? Theme.greenText : Theme.label
            wrapMode: Text.Wrap
        }
        // The reviews due now, a chip per section: a tap opens the section.
        Flow {
            visible: card.today.dueRows.length > 0
            width: parent.width
            spacing: 8
            Repeater {
                model: card.today.dueRows
                Rectangle {
                    id: chip
                    required property var modelData
                    objectName: "due_" + modelData.key
                    width: chipText.implicitWidth + 20
                    height: chipText.implicitHeight + 12
                    radius: height / 2
                    color: Theme.background
                    border.width: 1
                    border.color: Theme.tint
                    activeFocusOnTab: true
                    Text {
                        id: chipText
                        anchors.centerIn: parent
                        text: chip.modelData.title + " · " + chip.modelData.count
                        font.pixelSize: Math.round(13 * Theme.textScale)
                        font.weight: Font.DemiBold
                        color: Theme.tint
                    }
                    FocusRing { inset: -3; radius: chip.radius + 3 }
                    TapHandler { onTapped: card.router.push(chip.modelData.route) }
                    Keys.onReturnPressed: card.router.push(chip.modelData.route)
                    Keys.onSpacePressed: card.router.push(chip.modelData.route)
                    Accessible.role: Accessible.Button
                    Accessible.name: chip.modelData.title + ", " + chip.modelData.count
                    Accessible.onPressAction: card.router.push(chip.modelData.route)
                }
            }
        }
        Text {
            visible: card.today.dueNote !== ""
            width: parent.width
            text: card.today.dueNote
            font.pixelSize: Math.round(13 * Theme.textScale)
            color: Theme.secondaryLabel
            wrapMode: Text.Wrap
        }
        ActionButton {
            objectName: "continueQuiz"
            visible: card.today.hasContinue && !card.today.firstStart
            width: parent.width
            uppercase: false
            //: The start page's button into the quiz last started: "Continue: Kanji to reading (日→ひ)".
            text: qsTr("Continue: %1").arg(card.today.continueLabel)
            background: Theme.primary
            textColor: Theme.onPrimary
            onClicked: {
                // Through its section, so that ending the quiz lands there.
                card.router.push(card.today.continueSection)
                card.router.push(card.today.continueTest)
            }
        }
        Text {
            visible: card.today.errorText !== ""
            width: parent.width
            text: card.today.errorText
            font.pixelSize: Math.round(12 * Theme.textScale)
            color: Theme.redText
            wrapMode: Text.Wrap
        }
    }
}
