pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Sorimo

// "SRS debug": how the question on show was chosen.
Sheet {
    id: debugSheet
    objectName: "debugSheet"
    property TestScreenModel quiz
    visible: debugSheet.quiz.showDebug
    allowFull: true
    onClosed: debugSheet.quiz.closeDebug()
    Column {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 0
        Text {
            text: qsTr("SRS DEBUG")
            font.pixelSize: Math.round(13 * Theme.textScale)
            color: Theme.secondaryLabel
            bottomPadding: 8
        }
        Repeater {
            model: debugSheet.quiz.debugRows
            Item {
                id: debugRow
                required property var modelData
                width: parent.width
                height: 34
                Text {
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: debugRow.modelData.label
                    font.pixelSize: Math.round(15 * Theme.textScale)
                    color: Theme.label
                }
                Text {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: debugRow.modelData.value
                    font.pixelSize: Math.round(15 * Theme.textScale)
                    color: Theme.secondaryLabel
                }
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 0.5; color: Theme.separator }
            }
        }
    }
}
