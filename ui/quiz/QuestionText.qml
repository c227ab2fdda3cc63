import QtQuick
import Sorimo

// The question, styled by test type; a long press (0.5 s) opens the debug sheet.
Item {
    id: q
    property string text
    property questionStyle style
    signal longPressed()
    implicitHeight: Math.max(150, label.implicitHeight + 24)

    Text {
        id: label
        objectName: "questionText"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        height: Math.min(implicitHeight, q.height - 24)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: q.text
        font.family: q.style.family || Theme.uiFont
        font.pixelSize: Math.round(q.style.size * Theme.textScale)
        font.weight: q.style.japanese ? Font.Normal : Font.Medium
        wrapMode: q.style.lines > 1 ? Text.Wrap : Text.NoWrap
        maximumLineCount: q.style.lines
        fontSizeMode: q.style.lines > 1 ? Text.Fit : Text.HorizontalFit
        minimumPixelSize: Math.round(q.style.size * q.style.minimumScale)
        color: Theme.label
    }
    Accessible.role: Accessible.StaticText
    Accessible.name: q.text
    TapHandler {
        longPressThreshold: 0.5
        onLongPressed: q.longPressed()
    }
}
