import QtQuick
import Sorimo

// What went wrong, under what is still shown, with "Retry". Hidden while the
// text is empty.
Rectangle {
    id: bar
    property string text
    signal retry()
    visible: text !== ""
    height: visible ? Math.max(44, message.implicitHeight + 16) : 0
    color: Theme.wrongAnswerBg
    Text {
        id: message
        objectName: "errorMessage"
        anchors.left: parent.left
        anchors.right: retryButton.left
        anchors.leftMargin: 16
        anchors.rightMargin: 8
        anchors.top: parent.top
        anchors.topMargin: Math.max(8, (44 - implicitHeight) / 2)
        text: bar.text
        wrapMode: Text.Wrap
        font.pixelSize: Math.round(13 * Theme.textScale)
        color: Theme.label
    }
    BarButton {
        id: retryButton
        objectName: "errorRetryButton"
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("Retry")
        onClicked: bar.retry()
    }
}
