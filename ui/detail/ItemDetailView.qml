pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Sorimo

// Everything about one item, in sections; any item shown opens its own detail on top.
Item {
    id: view
    objectName: "itemDetailView"
    property var item
    property string locale: "en"
    signal done()
    property alias detail: vm

    ItemDetailModel {
        id: vm
        item: view.item
        locale: view.locale
    }

    readonly property string mincho: Theme.jpFamily(Choices.Mincho)

    Rectangle { anchors.fill: parent; color: Theme.groupedBackground }

    NavBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: vm.title
        showBack: false
        color: Theme.groupedBackground
        trailing: [
            BarButton {
                objectName: "doneButton"
                text: qsTr("Done")
                fontSize: 17
                onClicked: view.done()
            }
        ]
    }

    ErrorBar {
        id: errorBar
        objectName: "detailError"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        text: vm.errorText
        onRetry: vm.retry()
    }

    Flickable {
        id: scroller
        objectName: "detailScroller"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: errorBar.top
        contentHeight: sections.height + 32
        clip: true

        Column {
            id: sections
            x: 16
            y: 16
            width: scroller.width - 32
            spacing: 20

            // Header
            Rectangle {
                width: parent.width
                height: header.height + 16
                radius: 10
                color: Theme.background
                BarButton {
                    objectName: "detailSpeak"
                    z: 1
                    visible: Speaker.available
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 8
                    icon: "speaker"
                    accessibleName: qsTr("Say it")
                    onClicked: Speaker.sayItem(view.item)
                }
                Column {
                    id: header
                    y: 8
                    width: parent.width
                    spacing: 8
                    StrokeGlyph {
                        objectName: "detailDrawnGlyph"
                        visible: vm.drawnStrokes.length > 0
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 84
                        height: visible ? 100 : 0
                        strokes: vm.drawnStrokes
                        color: Theme.label
                    }
                    Text {
                        objectName: "detailGlyph"
                        visible: vm.drawnStrokes.length === 0
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: vm.glyph
                        font.family: view.mincho
                        font.pixelSize: Math.round(84 * Theme.textScale)
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 30
                        color: Theme.label
                    }
                    PitchReading {
                        objectName: "detailPitch"
                        visible: vm.wordReading !== ""
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(implicitWidth, parent.width - 24)
                        height: visible ? implicitHeight : 0
                        reading: vm.wordReading
                        accent: vm.wordAccent
                        fontFamily: view.mincho
                        pixelSize: Math.round(22 * Theme.textScale)
                        color: Theme.label
                        lineColor: Theme.tint
                        Accessible.role: Accessible.StaticText
                        Accessible.name: qsTr("Reading %1").arg(description)
                    }
                    Text {
                        width: parent.width - 24
                        x: 12
                        horizontalAlignment: Text.AlignHCenter
                        text: vm.description
                        font.pixelSize: Math.round(14 * Theme.textScale)
                        wrapMode: Text.Wrap
                        color: Theme.secondaryLabel
                    }
                    Text {
                        objectName: "detailMeta"
                        visible: text !== ""
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: vm.metaLine
                        font.pixelSize: Math.round(11 * Theme.textScale)
                        color: Theme.tertiaryLabel
                    }
                }
            }

            GlyphRow { objectName: "kanjiSection"; title: qsTr("Kanji"); items: vm.wordKanji; fontFamily: view.mincho; onOpen: item => vm.openDetail(item) }

            Column {
                objectName: "strokesSection"
                visible: vm.strokes.length > 0
                width: parent.width
                spacing: 6
                Text { x: 16; text: qsTr("STROKES (%1)").arg(vm.strokes.length); font.pixelSize: Math.round(13 * Theme.textScale); color: Theme.secondaryLabel }
                Rectangle {
                    width: parent.width
                    height: 268
                    radius: 10
                    color: Theme.background
                    Rectangle {
                        anchors.centerIn: parent
                        width: 260
                        height: 260
                        radius: 10
                        color: Theme.secondaryBackground
                        clip: true
                        StrokeOrderView {
                            id: strokeOrder
                            objectName: "strokeOrder"
                            anchors.fill: parent
                            strokes: vm.strokes
                            accent: Theme.tint
                            foreground: Theme.label
                            Accessible.role: Accessible.Animation
                            Accessible.name: qsTr("Stroke order")
                            TapHandler { onTapped: strokeOrder.restart() }
                            FrameAnimation {
                                running: strokeOrder.visible && strokeOrder.strokes.length > 0
                                onTriggered: strokeOrder.tick()
                            }
                        }
                        Text {
                            anchors.top: parent.top
                            anchors.right: parent.right
                            anchors.margins: 6
                            text: strokeOrder.counter
                            font.pixelSize: Math.round(11 * Theme.textScale)
                            font.weight: Font.DemiBold
                            color: Theme.secondaryLabel
                        }
                    }
                }
            }

            GlyphRow { objectName: "partsSection"; title: qsTr("Parts"); items: vm.parts; fontFamily: view.mincho; onOpen: item => vm.openDetail(item) }
            GlyphRow { objectName: "similarSection"; title: qsTr("Similar"); items: vm.similar; fontFamily: view.mincho; onOpen: item => vm.openDetail(item) }

            Column {
                objectName: "wordsSection"
                visible: vm.containingWords.length > 0
                width: parent.width
                spacing: 6
                Text { x: 16; text: qsTr("WORDS"); font.pixelSize: Math.round(13 * Theme.textScale); color: Theme.secondaryLabel }
                Rectangle {
                    width: parent.width
                    height: wordList.height
                    radius: 10
                    color: Theme.background
                    Column {
                        id: wordList
                        width: parent.width
                        Repeater {
                            model: vm.containingWords
                            Item {
                                id: wordRow
                                required property var modelData
                                required property int index
                                width: wordList.width
                                height: wordColumn.height + 16
                                Column {
                                    id: wordColumn
                                    x: 16
                                    y: 8
                                    width: parent.width - 48
                                    spacing: 2
                                    Text { text: wordRow.modelData.word; font.family: view.mincho; font.pixelSize: Math.round(20 * Theme.textScale); color: Theme.label }
                                    PitchReading {
                                        width: Math.min(implicitWidth, parent.width)
                                        height: implicitHeight
                                        reading: wordRow.modelData.reading
                                        accent: wordRow.modelData.accent
                                        fontFamily: Theme.uiFont
                                        pixelSize: Math.round(13 * Theme.textScale)
                                        color: Theme.secondaryLabel
                                        lineColor: Theme.tint
                                    }
                                    Text { width: parent.width; text: wordRow.modelData.meanings; font.pixelSize: Math.round(13 * Theme.textScale); color: Theme.secondaryLabel; wrapMode: Text.Wrap }
                                }
                                Icon { anchors.right: parent.right; anchors.rightMargin: 16; anchors.verticalCenter: parent.verticalCenter; name: "chevron.right"; size: 12; color: Theme.tertiaryLabel }
                                Rectangle { visible: wordRow.index > 0; x: 16; width: parent.width - 16; height: 0.5; color: Theme.separator }
                                MouseArea { anchors.fill: parent; onClicked: vm.openDetail(wordRow.modelData.item) }
                                activeFocusOnTab: true
                                Keys.onReturnPressed: vm.openDetail(wordRow.modelData.item)
                                Keys.onSpacePressed: vm.openDetail(wordRow.modelData.item)
                                FocusRing { radius: 4 }
                                Accessible.role: Accessible.Button
                                Accessible.name: wordRow.modelData.word + ", " + wordRow.modelData.reading + ", " + wordRow.modelData.meanings
                                Accessible.onPressAction: vm.openDetail(wordRow.modelData.item)
                            }
                        }
                    }
                }
            }

            Column {
                objectName: "historySection"
                visible: vm.history.length > 0
                width: parent.width
                spacing: 6
                Text { x: 16; text: qsTr("HISTORY"); font.pixelSize: Math.round(13 * Theme.textScale); color: Theme.secondaryLabel }
                Rectangle {
                    width: parent.width
                    height: historyList.height
                    radius: 10
                    color: Theme.background
                    Column {
                        id: historyList
                        width: parent.width
                        Repeater {
                            model: vm.history
                            Item {
                                id: historyRow
                                required property var modelData
                                required property int index
                                width: historyList.width
                                height: 40
                                Text { x: 16; anchors.verticalCenter: parent.verticalCenter; text: historyRow.modelData.time; font.pixelSize: Math.round(13 * Theme.textScale); color: Theme.label }
                                Rectangle {
                                    anchors.right: parent.right
                                    anchors.rightMargin: 16
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: label.implicitWidth + 16
                                    height: label.implicitHeight + 6
                                    radius: 5
                                    color: historyRow.modelData.color
                                    Text { id: label; anchors.centerIn: parent; text: historyRow.modelData.label; font.pixelSize: Math.round(12 * Theme.textScale); font.weight: Font.DemiBold; color: Theme.label }
                                }
                                Rectangle { visible: historyRow.index > 0; x: 16; width: parent.width - 16; height: 0.5; color: Theme.separator }
                            }
                        }
                    }
                }
            }
        }
    }

    DetailSheet {
        objectName: "drillSheet"
        target: vm.drillTarget
        meaningsLocale: view.locale
        onDismissed: vm.closeDetail()
    }
}
