pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import QtCore
import Sorimo

// Settings > Backups: the daily copies of the progress file, "Back up now",
// restore (confirmed; the current state is backed up first), and export and
// import of progress through the platform's file dialog.
Item {
    id: page
    objectName: "backupsScreen"
    property AppModel app
    property Router router
    readonly property string pageTitle: qsTr("Backups")

    BackupsScreenModel { id: backups }
    property alias backups: backups
    property int restoreIndex: -1

    Rectangle { anchors.fill: parent; color: Theme.groupedBackground }

    NavBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: page.pageTitle
        onBack: page.router.pop()
    }

    ErrorBar {
        id: errorBar
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        text: backups.errorText
        onRetry: backups.reload()
    }

    Flickable {
        anchors.top: errorBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: form.height + 40
        clip: true
        ScrollBar.vertical: ScrollBar {}
        // A tap on the dialog's buttons must not reach the rows beneath it
        // (the rows' tap handlers see presses through the modal overlay).
        enabled: !confirmRestore.visible

        Column {
            id: form
            y: 20
            width: Math.min(parent.width - 32, 600)
            x: (parent.width - width) / 2
            spacing: 24

            Text {
                objectName: "backupsStatus"
                width: parent.width
                visible: text !== ""
                text: backups.statusText
                wrapMode: Text.Wrap
                font.pixelSize: Math.round(13 * Theme.textScale)
                color: Theme.secondaryLabel
            }

            FormSection {
                title: qsTr("Backups")
                ListRow {
                    objectName: "backUpNowRow"
                    width: parent.width
                    text: backups.busy ? qsTr("Working…") : qsTr("Back up now")
                    textColor: Theme.tint
                    chevron: false
                    enabled: !backups.busy
                    onClicked: backups.backUpNow()
                }
                Repeater {
                    model: backups.backups
                    Column {
                        id: backupRow
                        required property var modelData
                        required property int index
                        width: parent.width
                        RowDivider {}
                        Item {
                            objectName: "backup_" + backupRow.index
                            width: parent.width
                            height: Math.max(56, backupTexts.implicitHeight + 16)
                            Column {
                                id: backupTexts
                                anchors.left: parent.left
                                anchors.leftMargin: 20
                                anchors.right: restoreButton.left
                                anchors.rightMargin: 8
                                anchors.verticalCenter: parent.verticalCenter
                                Text {
                                    width: parent.width
                                    elide: Text.ElideRight
                                    text: backupRow.modelData.date
                                    font.pixelSize: Math.round(15 * Theme.textScale)
                                    color: Theme.label
                                }
                                Text {
                                    width: parent.width
                                    wrapMode: Text.Wrap
                                    text: backupRow.modelData.details
                                    font.pixelSize: Math.round(12 * Theme.textScale)
                                    color: Theme.secondaryLabel
                                }
                            }
                            Button {
                                id: restoreButton
                                objectName: "restoreButton"
                                anchors.right: parent.right
                                anchors.rightMargin: 16
                                anchors.verticalCenter: parent.verticalCenter
                                flat: true
                                text: qsTr("Restore")
                                contentItem: Text {
                                    text: qsTr("Restore")
                                    font.pixelSize: Math.round(15 * Theme.textScale)
                                    color: restoreButton.enabled ? Theme.tint : Theme.secondaryLabel
                                }
                                enabled: !backups.busy && backupRow.modelData.readable
                                onClicked: {
                                    page.restoreIndex = backupRow.index
                                    confirmRestore.message = qsTr("Your progress goes back to %1 (%2). What you have now is backed up first.")
                                        .arg(backupRow.modelData.date).arg(backupRow.modelData.answers)
                                    confirmRestore.open()
                                }
                            }
                        }
                    }
                }
                Text {
                    visible: backups.loaded && backups.backups.length === 0
                    width: parent.width
                    padding: 20
                    text: qsTr("No backups yet. One is made each day you use Sorimo.")
                    font.pixelSize: Math.round(13 * Theme.textScale)
                    color: Theme.secondaryLabel
                }
            }

            FormSection {
                title: qsTr("Move your progress")
                ListRow {
                    objectName: "exportRow"
                    width: parent.width
                    text: qsTr("Export progress…")
                    enabled: !backups.busy
                    onClicked: exportDialog.open()
                }
                RowDivider {}
                ListRow {
                    objectName: "importRow"
                    width: parent.width
                    text: qsTr("Import progress…")
                    enabled: !backups.busy
                    onClicked: importDialog.open()
                }
            }
        }
    }

    ConfirmDialog {
        id: confirmRestore
        objectName: "confirmRestore"
        title: qsTr("Restore this backup?")
        confirmText: qsTr("Restore")
        confirmTint: Theme.redText
        onConfirmed: { backups.restore(page.restoreIndex); close() }
        onCancelled: close()
    }

    FileDialog {
        id: exportDialog
        title: qsTr("Export progress")
        fileMode: FileDialog.SaveFile
        currentFolder: StandardPaths.writableLocation(StandardPaths.DocumentsLocation)
        nameFilters: [qsTr("Sorimo progress (*.sorimo)"), qsTr("All files (*)")]
        defaultSuffix: "sorimo"
        selectedFile: backups.suggestedExportName()
        onAccepted: backups.exportTo(selectedFile)
    }
    FileDialog {
        id: importDialog
        title: qsTr("Import progress")
        fileMode: FileDialog.OpenFile
        currentFolder: StandardPaths.writableLocation(StandardPaths.DocumentsLocation)
        nameFilters: [qsTr("Sorimo progress (*.sorimo)"), qsTr("All files (*)")]
        onAccepted: backups.importFrom(selectedFile)
    }
}
