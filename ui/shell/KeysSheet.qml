pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Sorimo

// The keys of the screen on show, then those of every screen; F1 or "?".
Sheet {
    id: sheet
    objectName: "keysSheet"
    // The screen's own keys, [[keys, what they do]], and its name.
    property var screenRows: []
    property string screenName
    // Keys by the names on the keyboard of the language (Strg for Ctrl in German).
    readonly property var commonRows: [
        [qsTr("Tab, Shift+Tab"), qsTr("the next or previous control")],
        ["\u2191 \u2193", qsTr("step through a list's rows")],
        [qsTr("Return, Space"), qsTr("press the control with the focus ring")],
        [qsTr("Alt+\u2190, Backspace"), qsTr("back (outside a text field)")],
        [qsTr("Ctrl+,"), qsTr("Settings")],
        [qsTr("Return / Escape (a dialog)"), qsTr("confirm / cancel")],
        [qsTr("Ctrl+Q"), qsTr("quit")],
        [qsTr("F1, ?"), qsTr("this list")]
    ]
    readonly property var rows: screenRows.concat(commonRows)
    // The keys' column is as wide as its widest entry, up to a little under
    // half the sheet; a longer one wraps (key names are long in some languages).
    FontMetrics {
        id: keyMetrics
        font.pixelSize: Math.round(14 * Theme.textScale)
        font.weight: Font.DemiBold
    }
    readonly property real keyWidth: {
        let w = 0
        for (let i = 0; i < rows.length; ++i) w = Math.max(w, keyMetrics.advanceWidth(rows[i][0]))
        return Math.min(Math.ceil(w) + 2, (width - 32) * 0.45)
    }
    Column {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 10
        Text {
            text: sheet.screenName ? qsTr("Keyboard: %1").arg(sheet.screenName) : qsTr("Keyboard")
            font.pixelSize: Math.round(17 * Theme.textScale)
            font.weight: Font.DemiBold
            color: Theme.label
        }
        Text {
            width: parent.width
            text: qsTr("A key that answers or moves on acts on a fresh press, not on a held key, nor within a moment of the screen changing.")
            wrapMode: Text.Wrap
            font.pixelSize: Math.round(12 * Theme.textScale)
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
                    width: sheet.keyWidth
                    wrapMode: Text.Wrap
                    text: keyRow.modelData[0]
                    font.pixelSize: Math.round(14 * Theme.textScale)
                    font.weight: Font.DemiBold
                    color: Theme.label
                }
                Text {
                    width: parent.width - sheet.keyWidth - 12
                    text: keyRow.modelData[1]
                    wrapMode: Text.Wrap
                    font.pixelSize: Math.round(14 * Theme.textScale)
                    color: Theme.label
                }
            }
        }
    }
}
