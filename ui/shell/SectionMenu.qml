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
    readonly property string sectionTitle: Menus.sectionTitle(section)

    NavBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: page.sectionTitle
        onBack: page.router.pop()
    }

    ListView {
        id: list
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        model: Menus.sectionEntries(page.section)
        delegate: ListRow {
            required property var modelData
            required property int index
            objectName: "entry_" + index
            width: list.width
            text: modelData.label
            onClicked: page.router.pushTest(modelData.label, modelData.testTypes)
        }
        footer: ListRow {
            objectName: "selectionRow"
            width: list.width
            text: page.sectionTitle + " selection"
            textColor: Theme.primaryDark
            onClicked: page.router.pushSelection(Menus.selectionTable(page.section))
        }
    }
}
