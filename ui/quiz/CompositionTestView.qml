pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Sorimo

// Pick the parts of a kanji; graded all at once. Keys: 1-9 toggle, only Return grades.
FocusScope {
    id: view
    objectName: "compositionTestView"
    property TestScreenModel screen
    focus: true

    CompositionTestModel {
        id: vm
        screen: view.screen
    }
    property alias viewModel: vm

    Keys.onPressed: event => { if (vm.keyPressed(event.key, event.isAutoRepeat)) event.accepted = true }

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

            Grid {
                id: grid
                width: parent.width
                columns: 3
                columnSpacing: 8
                rowSpacing: 8
                Repeater {
                    model: vm.candidates
                    Rectangle {
                        id: candidate
                        required property var modelData
                        required property int index
                        objectName: "candidate_" + index
                        width: (grid.width - 16) / 3
                        height: Math.max(64, glyph.implicitHeight + 12)
                        radius: 10
                        color: modelData.color
                        ItemGlyph {
                            id: glyph
                            anchors.fill: parent
                            text: candidate.modelData.text
                            strokes: candidate.modelData.strokes
                            fontFamily: vm.fontFamily
                            pixelSize: Math.round(34 * Theme.textScale)
                        }
                        Text {
                            anchors.left: parent.left
                            anchors.top: parent.top
                            anchors.margins: 5
                            text: candidate.modelData.digit
                            font.pixelSize: Math.round(9 * Theme.textScale)
                            color: Theme.tertiaryLabel
                        }
                        // After DONE each state has its mark: ✓ right, ✗ wrong pick, "missed" part.
                        Icon {
                            visible: candidate.modelData.mark === "right" || candidate.modelData.mark === "wrong"
                            anchors.right: parent.right
                            anchors.top: parent.top
                            anchors.margins: 5
                            name: candidate.modelData.mark === "right" ? "checkmark.circle.fill" : "xmark.circle.fill"
                            size: 16
                            color: candidate.modelData.mark === "right" ? Theme.greenText : Theme.redText
                        }
                        Rectangle {
                            objectName: "missedTag"
                            visible: candidate.modelData.mark === "missed"
                            anchors.right: parent.right
                            anchors.top: parent.top
                            anchors.margins: 4
                            width: missedText.implicitWidth + 8
                            height: missedText.implicitHeight + 2
                            radius: height / 2
                            color: Theme.background
                            border.width: 1
                            border.color: Theme.label
                            Text {
                                id: missedText
                                anchors.centerIn: parent
                                //: A tag on a part of the kanji the learner did not pick.
                                text: qsTr("missed")
                                font.pixelSize: Math.round(9 * Theme.textScale)
                                font.weight: Font.DemiBold
                                color: Theme.label
                            }
                        }
                        // A tap handler: two quick taps are two toggles, not a double click.
                        TapHandler {
                            onTapped: vm.toggle(candidate.index)
                        }
                        Accessible.role: Accessible.CheckBox
                        Accessible.name: modelData.mark === "" ? modelData.text
                                         : (modelData.mark === "right" ? qsTr("%1, right") : modelData.mark === "wrong" ? qsTr("%1, not a part")
                                                                                                    : qsTr("%1, a part you missed")).arg(modelData.text)
                        Accessible.checked: modelData.selected
                    }
                }
            }
            Item { width: 1; height: 8 }
            ActionButton {
                objectName: "nextButton"
                visible: vm.validated
                width: parent.width
                text: qsTr("Next")
                background: Theme.backgroundDontKnow
                onClicked: vm.next()
            }
            Row {
                visible: !vm.validated
                width: parent.width
                spacing: 8
                ActionButton {
                    objectName: "doneButton"
                    width: (parent.width - 8) / 2
                    text: qsTr("DONE")
                    background: Theme.backgroundSure
                    textColor: Theme.label
                    onClicked: vm.done()
                }
                ActionButton {
                    objectName: "dontKnowButton"
                    width: (parent.width - 8) / 2
                    text: qsTr("Don't know")
                    background: Theme.backgroundDontKnow
                    onClicked: vm.dontKnow()
                }
            }
        }
    }
}
