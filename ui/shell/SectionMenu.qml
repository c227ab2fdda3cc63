pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Sorimo

// The tests of one section, then its selection screen.
Item {
    id: page
    objectName: "sectionMenu"
    property AppModel app
    property Router router
    property string section
    readonly property string pageTitle: page.sectionTitle
    // The section's texts, in the interface language.
    readonly property sectionRows menu: Menus.sections[section]
    readonly property string sectionTitle: menu.title

    DueCounts {
        id: due
        app: page.app
    }
    StackView.onActivated: due.reload()

    NavBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: page.sectionTitle
        onBack: page.router.pop()
    }

    // The line takes no room when nothing is due (its text sets its height,
    // never the other way round).
    Item {
        id: dueLine
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        height: dueText.text !== "" ? dueText.implicitHeight + 12 : 0
        Text {
            id: dueText
            objectName: "sectionDue"
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            visible: text !== ""
            text: due.texts[page.section] ?? ""
            font.pixelSize: Math.round(13 * Theme.textScale)
            font.weight: Font.DemiBold
            color: Theme.tint
        }
    }

    // The word after a quiz: what it came to and what falls due next.
    Rectangle {
        id: summaryCard
        objectName: "quizSummary"
        readonly property quizSummary summary: page.router ? page.router.summary : Menus.noSummary()
        visible: summary.valid
        anchors.top: dueLine.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: visible ? 12 : 0
        height: visible ? summaryColumn.implicitHeight + 24 : 0
        radius: 12
        color: Theme.secondaryBackground
        Column {
            id: summaryColumn
            x: 14
            y: 12
            width: parent.width - 28 - 36
            spacing: 4
            Text {
                width: parent.width
                text: summaryCard.summary.title
                font.pixelSize: Math.round(15 * Theme.textScale)
                font.weight: Font.DemiBold
                color: Theme.label
                wrapMode: Text.Wrap
            }
            Repeater {
                model: summaryCard.summary.lines
                Text {
                    required property string modelData
                    width: summaryColumn.width
                    text: modelData
                    font.pixelSize: Math.round(14 * Theme.textScale)
                    color: Theme.secondaryLabel
                    wrapMode: Text.Wrap
                }
            }
        }
        BarButton {
            objectName: "dismissSummary"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 6
            icon: "xmark"
            accessibleName: qsTr("Dismiss the summary")
            onClicked: page.router.dismissSummary()
        }
        Accessible.role: Accessible.StaticText
        Accessible.name: summary.spoken
    }

    // The quizzes, then the selection: few rows, scrolled together when the
    // window is short.
    Flickable {
        id: list
        anchors.top: summaryCard.bottom
        anchors.topMargin: summaryCard.visible ? 8 : 0
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        contentHeight: rows.height
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: rows
            width: list.width
            Repeater {
                model: page.menu.entries
                ListRow {
                    required property var modelData
                    required property int index
                    objectName: "entry_" + index
                    width: list.width
                    text: modelData.label
                    onClicked: page.router.push(modelData.route)
                }
            }
            ListRow {
                readonly property entryRow entry: page.menu.selection
                objectName: "selectionRow"
                width: list.width
                text: entry.label
                textColor: Theme.tintStrong
                onClicked: page.router.push(entry.route)
            }
        }
    }
}
