pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Sorimo

// "Session history": the quiz's answers, newest first; a row opens the item's detail.
Sheet {
    id: historySheet
    property TestScreenModel quiz
    objectName: "historySheet"
    visible: historySheet.quiz.showHistory
    onClosed: historySheet.quiz.showHistory = false

    Text {
        id: historyHeading
        x: 16
        y: 16
        text: qsTr("Session history")
        font.pixelSize: Math.round(17 * Theme.textScale)
        font.weight: Font.DemiBold
        color: Theme.label
    }
    Text {
        visible: historySheet.quiz.historyEntries.length === 0
        anchors.top: historyHeading.bottom
        anchors.topMargin: 16
        x: 16
        text: qsTr("No history yet")
        font.pixelSize: Math.round(15 * Theme.textScale)
        color: Theme.secondaryLabel
    }
    ListView {
        id: historyList
        objectName: "historyList"
        anchors.top: historyHeading.bottom
        anchors.topMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.bottomMargin: 8
        clip: true
        model: historySheet.quiz.historyEntries
        delegate: Column {
            id: answerGroup
            required property var modelData
            required property int index
            width: historyList.width
            Rectangle {
                visible: answerGroup.index > 0
                x: 4
                width: parent.width - 4
                height: 0.5
                color: Theme.separator
            }
            Repeater {
                model: answerGroup.modelData.lines
                Item {
                    id: answerLine
                    required property var modelData
                    width: historyList.width
                    height: Math.max(48, desc.implicitHeight + 8)
                    Row {
                        anchors.fill: parent
                        anchors.margins: 4
                        spacing: 8
                        HistoryItemChip {
                            anchors.verticalCenter: parent.verticalCenter
                            item: answerLine.modelData.item
                            color: answerLine.modelData.color
                            fontFamily: historySheet.quiz.fontFamily
                        }
                        Text {
                            id: desc
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - x
                            text: answerLine.modelData.description
                            font.pixelSize: Math.round(11 * Theme.textScale)
                            color: Theme.secondaryLabel
                            maximumLineCount: 3
                            wrapMode: Text.Wrap
                            elide: Text.ElideRight
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: historySheet.quiz.openHistoryDetail(answerLine.modelData.item)
                    }
                }
            }
        }
    }
}
