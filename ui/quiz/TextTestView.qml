import QtQuick
import QtQuick.Controls.Basic
import Sorimo

// A kana, and its romaji typed in a focused field; Return submits as sure.
FocusScope {
    id: view
    objectName: "textTestView"
    property TestScreenModel screen
    focus: true

    TextTestModel {
        id: vm
        screen: view.screen
    }
    property alias viewModel: vm

    Component.onCompleted: field.forceActiveFocus()

    QuestionText {
        id: question
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        text: vm.questionText
        style: vm.questionStyle
        onLongPressed: vm.showDebug()
    }

    Flickable {
        id: scroller
        anchors.top: question.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: body.height + 12
        clip: true

        Column {
            id: body
            x: 16
            width: scroller.width - 32

            TextField {
                id: field
                objectName: "romajiField"
                width: parent.width
                focus: true
                enabled: !vm.answered
                text: vm.input
                onTextEdited: vm.input = text
                placeholderText: qsTr("Your answer in romaji")
                font.pixelSize: Math.round(20 * Theme.textScale)
                horizontalAlignment: Text.AlignHCenter
                inputMethodHints: Qt.ImhLatinOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                EnterKey.type: Qt.EnterKeyGo
                padding: 12
                color: Theme.label
                background: Rectangle {
                    radius: 10
                    color: vm.answered ? Theme.wrongAnswerBg : Theme.secondaryBackground
                }
            }

            Item { width: 1; height: 12; visible: vm.answered }
            Rectangle {
                objectName: "resultBox"
                visible: vm.answered
                width: parent.width
                height: resultRow.implicitHeight + 20
                radius: 10
                color: Theme.correctAnswerBg
                border.width: 2
                border.color: Qt.rgba(52 / 255, 199 / 255, 89 / 255, 0.45)
                Row {
                    id: resultRow
                    anchors.centerIn: parent
                    spacing: 8
                    Icon { name: "checkmark.circle.fill"; color: Theme.green; size: 18; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        objectName: "expectedRomaji"
                        text: vm.expected
                        font.pixelSize: Math.round(20 * Theme.textScale)
                        font.weight: Font.Medium
                        color: Theme.label
                    }
                }
            }

            Item { width: 1; height: 12 }
            ActionButton {
                objectName: "nextButton"
                visible: vm.answered
                width: parent.width
                text: qsTr("Next")
                background: Theme.backgroundDontKnow
                onClicked: vm.next()
            }
            Column {
                visible: !vm.answered
                width: parent.width
                spacing: 8
                Row {
                    width: parent.width
                    spacing: 8
                    ActionButton {
                        objectName: "notSureButton"
                        width: (parent.width - 8) / 2
                        //: A certainty button: the learner picks this answer but is not sure of it.
                        text: qsTr("Not sure")
                        background: Theme.backgroundMaybe
                        textColor: Theme.label
                        onClicked: vm.submit(TextTestModel.NotSure)
                    }
                    ActionButton {
                        objectName: "sureButton"
                        width: (parent.width - 8) / 2
                        //: A certainty button: the learner picks this answer and is sure of it.
                        text: qsTr("Sure")
                        background: Theme.backgroundSure
                        textColor: Theme.label
                        onClicked: vm.submit(TextTestModel.Sure)
                    }
                }
                ActionButton {
                    objectName: "dontKnowButton"
                    width: parent.width
                    //: A button: the learner does not know the answer (it counts as wrong).
                    text: qsTr("Don't know")
                    background: Theme.backgroundDontKnow
                    onClicked: vm.submit(TextTestModel.DontKnow)
                }
            }
        }
    }
    // The field lets Return through: "Sure" while typing; once answered it moves on.
    Keys.onPressed: event => { if (vm.keyPressed(event.key, event.isAutoRepeat)) event.accepted = true }
}
