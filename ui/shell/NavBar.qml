import QtQuick
import QtQuick.Layouts
import Sorimo

// The navigation bar of a screen: the title shown inline, a leading and a
// trailing area.
Rectangle {
    id: bar
    property string title
    property alias leading: leadingRow.data
    property alias trailing: trailingRow.data
    property bool showBack: true
    signal back()
    // A long title (large text, a narrow window) takes a second line; when
    // the buttons leave it too little room (long words in some languages) it
    // goes under them, across the whole bar.
    readonly property bool titleBelow: !titleText.centred && titleText.between < Math.min(titleText.implicitWidth, width * 0.45)
    readonly property real rowHeight: titleBelow ? 44 : Math.max(44, titleText.height + 12)
    implicitHeight: titleBelow ? rowHeight + titleText.height + 8 : rowHeight
    color: Theme.background

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 0.5
        color: Theme.separator
    }

    Row {
        id: leadingRow
        anchors.left: parent.left
        anchors.leftMargin: 8
        y: (bar.rowHeight - height) / 2
        spacing: 8

        BarButton {
            visible: bar.showBack
            icon: "chevron.left"
            accessibleName: qsTr("Back")
            onClicked: bar.back()
        }
    }

    // Centred when it fits between the two sides, else in the room left between them.
    Text {
        id: titleText
        readonly property real sideRoom: 2 * Math.max(leadingRow.width, trailingRow.width) + 32
        readonly property bool centred: implicitWidth <= parent.width - sideRoom
        readonly property real between: Math.max(0, parent.width - leadingRow.width - trailingRow.width - 40)
        x: centred ? (parent.width - width) / 2 : bar.titleBelow ? 16 : leadingRow.x + leadingRow.width + 8
        y: bar.titleBelow ? bar.rowHeight : (bar.rowHeight - height) / 2
        width: centred ? implicitWidth : bar.titleBelow ? parent.width - 32 : between
        horizontalAlignment: centred ? Text.AlignHCenter : Text.AlignLeft
        wrapMode: Text.Wrap
        maximumLineCount: 3
        elide: Text.ElideRight
        text: bar.title
        font.pixelSize: Math.round(17 * Theme.textScale)
        font.weight: Font.DemiBold
        color: Theme.label
        Accessible.role: Accessible.Heading
    }

    Row {
        id: trailingRow
        anchors.right: parent.right
        anchors.rightMargin: 12
        y: (bar.rowHeight - height) / 2
        spacing: 12
    }
}
