import QtQuick
import Sorimo

// One recent session: the quiz, when, how many right, and its bar.
Card {
    id: sessionRow
    required property var modelData  // a SessionStatRow

    Text {
        objectName: "sessionName"
        visible: text !== ""
        width: parent.width
        text: sessionRow.modelData.name
        font.pixelSize: Math.round(14 * Theme.textScale)
        font.weight: Font.DemiBold
        color: Theme.label
        elide: Text.ElideRight
    }
    Item {
        width: parent.width
        height: left.height
        Column {
            id: left
            spacing: 2
            Text { text: sessionRow.modelData.when; font.pixelSize: Math.round(14 * Theme.textScale); font.weight: Font.Medium; color: Theme.label }
            Text { text: sessionRow.modelData.correctText; font.pixelSize: Math.round(12 * Theme.textScale); color: Theme.secondaryLabel }
        }
        Text { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; text: sessionRow.modelData.uniqueText; font.pixelSize: Math.round(12 * Theme.textScale); color: Theme.secondaryLabel }
    }
    StatsBar { width: parent.width; sections: sessionRow.modelData.sections; accessibleText: sessionRow.modelData.accessible }
}
