pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Sorimo

// About Sorimo: version, the dictionary's build and size, the data sources
// with their licences and links (from NOTICE), the app's licence.
Item {
    id: page
    objectName: "aboutScreen"
    property AppModel app
    property Router router
    readonly property string pageTitle: qsTr("About Sorimo")

    AboutScreenModel { id: about }
    property alias about: about

    Rectangle { anchors.fill: parent; color: Theme.groupedBackground }

    NavBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: page.pageTitle
        onBack: page.router.pop()
    }

    Flickable {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: column.height + 40
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            x: 16
            y: 20
            width: parent.width - 32
            spacing: 24

            FormSection {
                Column {
                    width: parent.width
                    padding: 16
                    spacing: 6
                    Text {
                        text: qsTr("Sorimo %1").arg(about.version)
                        font.pixelSize: Math.round(20 * Theme.textScale)
                        font.weight: Font.DemiBold
                        color: Theme.label
                    }
                    Text {
                        objectName: "dictionaryText"
                        width: parent.width - 32
                        text: about.errorText !== "" ? about.errorText : about.dictionaryText
                        wrapMode: Text.Wrap
                        font.pixelSize: Math.round(13 * Theme.textScale)
                        color: Theme.secondaryLabel
                    }
                }
            }

            FormSection {
                title: qsTr("Data sources")
                Repeater {
                    model: about.sources
                    Column {
                        id: source
                        required property var modelData
                        required property int index
                        objectName: "source_" + index
                        width: parent.width
                        padding: 16
                        spacing: 4
                        Text {
                            objectName: "sourceName"
                            width: parent.width - 32
                            text: source.modelData.name
                            wrapMode: Text.Wrap
                            font.pixelSize: Math.round(16 * Theme.textScale)
                            font.weight: Font.DemiBold
                            color: Theme.label
                        }
                        Text {
                            width: parent.width - 32
                            text: source.modelData.licence
                            wrapMode: Text.Wrap
                            font.pixelSize: Math.round(13 * Theme.textScale)
                            color: Theme.label
                        }
                        Text {
                            width: parent.width - 32
                            text: "<a href=\"" + source.modelData.link + "\">" + modelData.link + "</a>"
                            textFormat: Text.StyledText
                            wrapMode: Text.WrapAnywhere  // an address has no spaces to break at
                            linkColor: Theme.tint
                            font.pixelSize: Math.round(13 * Theme.textScale)
                            onLinkActivated: link => Qt.openUrlExternally(link)
                            Accessible.role: Accessible.Link
                            Accessible.name: qsTr("%1 web page: %2").arg(source.modelData.name).arg(source.modelData.link)
                            Accessible.onPressAction: Qt.openUrlExternally(source.modelData.link)
                            MouseArea {
                                anchors.fill: parent
                                acceptedButtons: Qt.NoButton
                                cursorShape: parent.hoveredLink ? Qt.PointingHandCursor : Qt.ArrowCursor
                            }
                        }
                        Text {
                            width: parent.width - 32
                            text: source.modelData.description
                            wrapMode: Text.Wrap
                            font.pixelSize: Math.round(12 * Theme.textScale)
                            color: Theme.secondaryLabel
                        }
                    }
                }
            }

            FormSection {
                title: qsTr("Licence")
                Text {
                    width: parent.width - 32
                    x: 16
                    topPadding: 12
                    bottomPadding: 12
                    text: about.appLicence
                    wrapMode: Text.Wrap
                    font.pixelSize: Math.round(13 * Theme.textScale)
                    color: Theme.label
                }
            }
        }
    }
}
