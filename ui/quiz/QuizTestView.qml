pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Sorimo

// Multiple choice. Keys: 1-9 answer "Sure" (Shift: "Not sure"), Space or
// Return is the bottom button.
FocusScope {
    id: view
    objectName: "quizTestView"
    property TestScreenModel screen
    focus: true

    QuizTestModel {
        id: vm
        screen: view.screen
    }
    property alias viewModel: vm

    Keys.onPressed: event => {
        if (vm.keyPressed(event.key, (event.modifiers & Qt.ShiftModifier) !== 0, event.isAutoRepeat)) event.accepted = true
    }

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

            Item { width: 1; height: 8; visible: vm.answersVisible }
            Grid {
                id: grid
                visible: vm.answersVisible
                width: parent.width
                columns: vm.columns
                columnSpacing: 8
                rowSpacing: 8
                Repeater {
                    model: vm.cells
                    AnswerCell {
                        required property var modelData
                        required property int index
                        objectName: "answerCell_" + index
                        width: (grid.width - (grid.columns - 1) * grid.columnSpacing) / grid.columns
                        answerText: modelData.text
                        mark: modelData.mark
                        enabledLook: modelData.enabled
                        digit: modelData.digit
                        isProse: vm.isProse
                        isJapaneseGlyph: vm.isJapaneseGlyph
                        fontFamily: vm.fontFamily
                        singleButton: vm.singleButton
                        onAnswer: pick => vm.submit(index, pick)
                    }
                }
            }
            Item { width: 1; height: 8; visible: vm.answersVisible }
            ActionButton {
                objectName: "bottomButton"
                visible: vm.answersVisible
                width: parent.width
                text: vm.bottomLabel
                background: Theme.backgroundDontKnow
                textColor: Theme.label
                onClicked: vm.bottomTap()
            }

            Item { width: 1; height: 24; visible: !vm.answersVisible }
            ActionButton {
                objectName: "showAnswersButton"
                visible: !vm.answersVisible
                width: parent.width
                text: qsTr("Show answers")
                background: Theme.backgroundDontKnow
                textColor: Theme.tintStrong
                onClicked: vm.reveal()
            }
        }
    }
}
