pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Sorimo

// Which items take part in quizzes: tabs by classification, search, the list
// with check boxes and swipe actions, all / none, and saved selections.
Item {
    id: page
    objectName: "selectionScreen"
    property AppModel app
    property Router router
    property alias table: selection.table
    property alias selection: selection
    readonly property string pageTitle: selection.title
    function focusSearch() {
        search.forceActiveFocus(Qt.ShortcutFocusReason)
        search.selectAll()
    }
    readonly property var keyHelp: [
        [qsTr("Ctrl+F"), qsTr("search")],
        [qsTr("Escape (in the search)"), qsTr("leave the search field")]
    ]

    SelectionScreenModel {
        id: selection
        app: page.app
    }

    Rectangle { anchors.fill: parent; color: Theme.background }

    NavBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: selection.title
        onBack: page.router.pop()
        trailing: [
            BarButton {
                objectName: "saveButton"
                visible: selection.hasClassifiers
                text: qsTr("Save")
                onClicked: selection.showSaveDialog = true
            },
            BarButton {
                objectName: "savedSelectionsButton"
                text: qsTr("Saved selections")
                onClicked: selection.showSaved = true
            }
        ]
    }

    Column {
        id: top
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right

        Item { width: 1; height: 8 }
        TextField {
            id: search
            objectName: "searchField"
            Keys.onEscapePressed: search.focus = false
            x: 16
            width: parent.width - 32
            placeholderText: qsTr("Search")
            font.pixelSize: Math.round(16 * Theme.textScale)
            leftPadding: 12
            rightPadding: 12
            inputMethodHints: Qt.ImhNoPredictiveText
            onTextEdited: selection.searchText = text
            background: Rectangle { radius: 10; color: Theme.secondaryBackground }
        }

        // Classification picker and tabs: kanji and word screens.
        Item { width: 1; height: 8; visible: selection.hasClassifiers }
        Rectangle {
            id: picker
            objectName: "classificationPicker"
            visible: selection.hasClassifiers
            x: 16
            width: parent.width - 32
            height: 32
            radius: 8
            color: Theme.gray6
            Row {
                anchors.fill: parent
                anchors.margins: 2
                Repeater {
                    model: [{ text: "JLPT", value: Choices.Jlpt, name: "jlpt" }, { text: "RTK", value: Choices.Rtk, name: "rtk" },
                            { text: "RTK6", value: Choices.Rtk6, name: "rtk6" }]
                    Rectangle {
                        id: segment
                        required property var modelData
                        objectName: "segment_" + modelData.name
                        width: (picker.width - 4) / 3
                        height: picker.height - 4
                        radius: 7
                        color: selection.classification === modelData.value ? Theme.background : "transparent"
                        border.width: selection.classification === modelData.value ? 0.5 : 0
                        border.color: Theme.gray4
                        Text {
                            anchors.centerIn: parent
                            text: segment.modelData.text
                            font.pixelSize: Math.round(13 * Theme.textScale)
                            font.weight: selection.classification === segment.modelData.value ? Font.DemiBold : Font.Normal
                            color: Theme.label
                        }
                        MouseArea { anchors.fill: parent; onClicked: selection.classification = segment.modelData.value }
                        activeFocusOnTab: true
                        Keys.onReturnPressed: selection.classification = segment.modelData.value
                        Keys.onSpacePressed: selection.classification = segment.modelData.value
                        FocusRing { radius: segment.radius }
                        Accessible.role: Accessible.RadioButton
                        Accessible.name: qsTr("Group by %1").arg(segment.modelData.text)
                        Accessible.checked: selection.classification === segment.modelData.value
                        Accessible.onPressAction: selection.classification = segment.modelData.value
                    }
                }
            }
            Accessible.role: Accessible.PageTabList
            Accessible.name: qsTr("Classification")
        }
        Item { width: 1; height: 4; visible: selection.hasClassifiers }
        ListView {
            id: tabs
            objectName: "tabs"
            visible: selection.hasClassifiers
            width: parent.width
            height: 56
            orientation: ListView.Horizontal
            spacing: 8
            leftMargin: 16
            rightMargin: 16
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: selection.classifiers
            delegate: Rectangle {
                id: tab
                required property var modelData
                required property int index
                objectName: "tab_" + index
                readonly property bool chosen: selection.selectedClassifierId === modelData.id
                y: 6
                width: tabColumn.implicitWidth + 20
                height: tabColumn.implicitHeight + 12
                radius: 8
                color: chosen ? Qt.rgba(Theme.tint.r, Theme.tint.g, Theme.tint.b, 0.15) : Theme.secondaryBackground
                Column {
                    id: tabColumn
                    anchors.centerIn: parent
                    spacing: 2
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: tab.modelData.label
                        font.pixelSize: Math.round(13 * Theme.textScale)
                        font.weight: tab.chosen ? Font.DemiBold : Font.Normal
                        color: tab.chosen ? Theme.tintStrong : Theme.label
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: tab.modelData.enabledCount
                        font.pixelSize: Math.round(11 * Theme.textScale)
                        color: Theme.secondaryLabel
                    }
                }
                MouseArea { anchors.fill: parent; onClicked: selection.chooseTab(tab.modelData.id) }
                activeFocusOnTab: true
                Keys.onReturnPressed: selection.chooseTab(tab.modelData.id)
                Keys.onSpacePressed: selection.chooseTab(tab.modelData.id)
                Keys.onRightPressed: tab.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                Keys.onLeftPressed: tab.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                FocusRing { radius: tab.radius }
                Accessible.role: Accessible.PageTab
                Accessible.name: qsTr("%1, %Ln selected", "", tab.modelData.enabledCount).arg(tab.modelData.label)
                Accessible.selected: tab.chosen
                Accessible.onPressAction: selection.chooseTab(tab.modelData.id)
            }
        }

        Item { width: 1; height: 4 }
        StatsBar {
            objectName: "selectionStats"
            x: 16
            width: parent.width - 32
            sections: selection.statsSections
            accessibleText: selection.statsAccessibleText
        }
        Text {
            objectName: "strokesNote"
            x: 16
            width: parent.width - 32
            visible: text !== ""
            text: selection.strokesNote
            wrapMode: Text.Wrap
            font.pixelSize: Math.round(12 * Theme.textScale)
            color: Theme.secondaryLabel
        }
        Item { width: 1; height: 4 }
    }

    ErrorBar {
        id: errorBar
        objectName: "selectionError"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: undoBar.top
        text: selection.errorText
        onRetry: selection.retry()
    }

    BusyIndicator {
        visible: selection.loading
        running: visible
        anchors.centerIn: list
    }

    ListView {
        id: list
        objectName: "selectionList"
        visible: !selection.loading
        anchors.top: top.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: errorBar.top
        clip: true
        model: selection.items
        // Only vertical: a sideways drag belongs to the row's swipe.
        flickableDirection: Flickable.VerticalFlick
        reuseItems: true
        cacheBuffer: 400
        ScrollBar.vertical: ScrollBar {}
        delegate: SelectionRow {
            width: list.width
            fontFamily: selection.fontFamily
            showFreq: selection.isWordScreen
            screen: selection
            onToggled: selection.toggle(index)
            onDetailRequested: selection.openDetail(index)
        }
        // Keyboard: the list takes the focus by Tab, the arrows move its current row.
        activeFocusOnTab: true
        keyNavigationEnabled: true
        highlightFollowsCurrentItem: true
        highlight: Rectangle { color: "transparent"; border.width: 2; border.color: Theme.tint; visible: list.activeFocus; z: 2 }
        Keys.onReturnPressed: selection.toggle(list.currentIndex)
        Keys.onSpacePressed: selection.toggle(list.currentIndex)
        Keys.onRightPressed: selection.openDetail(list.currentIndex)
        Accessible.role: Accessible.List
        Accessible.name: qsTr("%1: items").arg(selection.title)
    }

    // After a change of many rows: what it did, and the way back.
    Rectangle {
        id: undoBar
        objectName: "undoBar"
        visible: selection.undoText !== ""
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: buttons.top
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        height: visible ? Math.max(40, undoLabel.implicitHeight + 16) : 0
        radius: 10
        color: Theme.secondaryBackground
        Text {
            id: undoLabel
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.right: undoButton.left
            anchors.verticalCenter: parent.verticalCenter
            text: selection.undoText
            font.pixelSize: Math.round(14 * Theme.textScale)
            color: Theme.label
            wrapMode: Text.Wrap
        }
        BarButton {
            id: undoButton
            objectName: "undoButton"
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Undo")
            fontSize: 15
            onClicked: selection.undo()
        }
    }

    ConfirmDialog {
        objectName: "bulkConfirm"
        title: qsTr("Change many items")
        message: selection.confirmText
        confirmText: selection.confirmButton
        confirmObjectName: "confirmBulkButton"
        visible: selection.confirmText !== ""
        onConfirmed: selection.confirmSetAll()
        onCancelled: selection.cancelSetAll()
        onClosed: selection.cancelSetAll()
    }

    Row {
        id: buttons
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 8
        spacing: 8
        ActionButton {
            objectName: "selectAllButton"
            width: (parent.width - 8) / 2
            text: selection.selectAllLabel
            uppercase: false
            background: Theme.backgroundSure
            textColor: Theme.label
            onClicked: selection.requestSetAll(true)
        }
        ActionButton {
            objectName: "selectNoneButton"
            width: (parent.width - 8) / 2
            text: selection.selectNoneLabel
            uppercase: false
            background: Theme.backgroundDontKnow
            onClicked: selection.requestSetAll(false)
        }
    }

    Sheet {
        objectName: "savedSheet"
        visible: selection.showSaved
        onClosed: selection.showSaved = false
        Text {
            objectName: "noSavedSelections"
            visible: selection.savedSelections.length === 0
            x: 16
            y: 20
            text: qsTr("No saved selections yet")
            font.pixelSize: Math.round(15 * Theme.textScale)
            color: Theme.secondaryLabel
        }
        ListView {
            anchors.fill: parent
            anchors.topMargin: 8
            clip: true
            model: selection.savedSelections
            delegate: Item {
                id: itemRow
                required property var modelData
                required property int index
                width: ListView.view.width
                height: 56
                Column {
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Text { text: itemRow.modelData.name; font.pixelSize: Math.round(16 * Theme.textScale); color: Theme.label }
                    Text { text: itemRow.modelData.countText; font.pixelSize: Math.round(12 * Theme.textScale); color: Theme.secondaryLabel }
                }
                Row {
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 16
                    BarButton {
                        objectName: "loadSelection_" + itemRow.index
                        text: qsTr("Load selection")
                        onClicked: selection.loadSaved(itemRow.modelData.id)
                    }
                    BarButton {
                        objectName: "deleteSelection_" + itemRow.index
                        icon: "trash"
                        accessibleName: qsTr("Delete")
                        tint: Theme.redText
                        onClicked: selection.deleteSaved(itemRow.modelData.id)
                    }
                }
                Rectangle { anchors.bottom: parent.bottom; x: 16; width: parent.width - 16; height: 0.5; color: Theme.separator }
            }
        }
    }

    ConfirmDialog {
        id: saveDialog
        objectName: "saveDialog"
        visible: selection.showSaveDialog
        title: qsTr("Save selection")
        message: qsTr("Save current selection")
        cancelObjectName: "cancelSaveButton"
        confirmText: qsTr("Save")
        confirmObjectName: "confirmSaveButton"
        onClosed: if (selection.showSaveDialog) selection.cancelSave()
        onOpened: nameField.forceActiveFocus()
        onConfirmed: selection.save()
        onCancelled: selection.cancelSave()
        TextField {
            id: nameField
            objectName: "nameField"
            width: parent.width
            placeholderText: qsTr("Name")
            text: selection.saveName
            onTextEdited: selection.saveName = text
            font.pixelSize: Math.round(14 * Theme.textScale)
            background: Rectangle { radius: 6; color: Theme.secondaryBackground; border.color: Theme.gray4; border.width: 0.5 }
            Keys.onReturnPressed: selection.save()
        }
    }

    DetailSheet {
        objectName: "selectionDetailSheet"
        target: selection.detailTarget
        meaningsLocale: page.app ? page.app.locale : "en"
        onDismissed: selection.closeDetail()
    }
}
