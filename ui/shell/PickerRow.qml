pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Sorimo

// A labelled picker showing the current option; tapping opens the options.
Item {
    id: row
    property string label
    // [{text, value}]: each value a number (a model's enum, or a count).
    property var options: []
    property int value
    signal picked(int value)
    width: parent ? parent.width : 0
    // Label and value side by side while both fit; else the value goes under
    // the label (long words, larger text, a narrow window), nothing cut.
    readonly property bool stacked: labelText.implicitWidth + valueText.implicitWidth + 70 > width
    implicitHeight: stacked ? labelText.height + valueRow.height + 24 : Math.max(44, labelText.height + 20)
    // Disabled (a choice that does not apply now) reads as such.
    opacity: enabled ? 1 : 0.4

    readonly property string currentText: {
        for (let i = 0; i < options.length; ++i)
            if (options[i].value === value) return options[i].text
        return ""
    }

    Text {
        id: labelText
        anchors.left: parent.left
        anchors.leftMargin: 16
        y: row.stacked ? 10 : (row.height - height) / 2
        width: row.stacked ? row.width - 32 : implicitWidth
        wrapMode: Text.Wrap
        text: row.label
        font.pixelSize: Math.round(16 * Theme.textScale)
        color: Theme.label
    }
    Row {
        id: valueRow
        anchors.right: parent.right
        anchors.rightMargin: 14
        y: row.stacked ? labelText.y + labelText.height + 4 : (row.height - height) / 2
        spacing: 4
        Text {
            id: valueText
            objectName: "pickerValue"
            // Stacked, a value longer than the row takes a second line.
            width: Math.min(implicitWidth, row.width - 48)
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignRight
            text: row.currentText
            font.pixelSize: Math.round(16 * Theme.textScale)
            color: Theme.tint
        }
        Icon { name: "chevron.down"; size: 12; color: Theme.tint; anchors.verticalCenter: parent.verticalCenter }
    }
    TapHandler { onTapped: menu.open() }
    activeFocusOnTab: true
    Keys.onReturnPressed: menu.open()
    Keys.onSpacePressed: menu.open()
    Keys.onDownPressed: row.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
    Keys.onUpPressed: row.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
    FocusRing { inset: 1 }

    FontMetrics { id: metrics }
    Menu {
        id: menu
        // As wide as its longest option needs, within the row.
        readonly property real widest: {
            let w = 0
            for (let i = 0; i < row.options.length; ++i)
                w = Math.max(w, metrics.advanceWidth("✓ " + row.options[i].text))
            return w
        }
        width: Math.min(row.width - 16, Math.max(implicitWidth, widest + leftPadding + rightPadding + 40))
        y: valueRow.y + valueRow.height
        x: row.width - width - 8
        Repeater {
            model: row.options
            MenuItem {
                required property var modelData
                text: (modelData.value === row.value ? "✓ " : "    ") + modelData.text
                onTriggered: row.picked(modelData.value)
            }
        }
    }
    Accessible.role: Accessible.ComboBox
    Accessible.name: label + ": " + currentText
    Accessible.onPressAction: menu.open()
}
