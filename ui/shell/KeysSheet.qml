pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Sorimo

// The keyboard's part in the quizzes, opened with F1 or "?".
Sheet {
    id: sheet
    objectName: "keysSheet"
    readonly property var rows: [
        ["1 \u2013 9", "pick that answer: Sure"],
        ["Shift + 1 \u2013 9", "pick that answer: Not sure"],
        ["Space, Return", "the bottom button: Show answers, Don't know, Next"],
        ["Return", "typed romaji: Sure; composition: DONE, then Next"],
        ["1 \u2013 9 (composition)", "select or unselect that part"],
        ["Space (drawing)", "a hint of the next stroke; Next when done"],
        ["Escape", "end the quiz (asks first)"],
        ["Return / Escape (a dialog)", "confirm / cancel"],
        ["Ctrl+Q", "quit"],
        ["F1, ?", "this list"]
    ]
    Column {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 10
        Text {
            text: "Keyboard"
            font.pixelSize: 17
            font.weight: Font.DemiBold
            color: Theme.label
        }
        Text {
            width: parent.width
            text: "A key that answers or moves on acts on a fresh press, not on a held key, nor within a moment of the screen changing."
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: Theme.secondaryLabel
        }
        Repeater {
            model: sheet.rows
            Row {
                id: keyRow
                required property var modelData
                width: parent.width
                spacing: 12
                Text {
                    width: 150
                    text: keyRow.modelData[0]
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: Theme.label
                }
                Text {
                    width: parent.width - 162
                    text: keyRow.modelData[1]
                    wrapMode: Text.Wrap
                    font.pixelSize: 14
                    color: Theme.label
                }
            }
        }
    }
}
