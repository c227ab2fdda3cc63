import QtQuick
import QtQuick.Controls.Basic
import Sorimo

// Shown before the app's screens only when the data file needs the user or
// takes a while: waiting for a command-line task to finish with the file, a
// dictionary update in progress, what it carried over, a damaged or missing
// file and the way out of it.
Window {
    id: win
    objectName: "startWindow"
    required property StartupModel startup
    width: 560
    height: 380
    title: "Sorimo"
    visible: true
    color: Theme.groupedBackground

    Column {
        anchors.centerIn: parent
        width: parent.width - 64
        spacing: 16

        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            running: win.startup.working
            visible: running
        }
        Text {
            objectName: "startTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: Math.round(18 * Theme.textScale)
            font.weight: Font.DemiBold
            color: Theme.label
            text: win.startup.title
        }
        Text {
            objectName: "startMessage"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: Math.round(13 * Theme.textScale)
            color: Theme.secondaryLabel
            text: win.startup.shownMessage
            visible: text !== ""
        }
        Button {
            objectName: "restoreBackupButton"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: win.startup.choosing && win.startup.hasBackup
            enabled: !win.startup.busy
            text: win.startup.backupText
            onClicked: win.startup.restoreBackup()
        }
        Button {
            objectName: "startFreshButton"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: win.startup.choosing
            enabled: !win.startup.busy
            text: win.startup.freshText
            onClicked: win.startup.startFresh()
        }
        Button {
            objectName: "quitButton"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: win.startup.canQuit
            text: qsTr("Quit")
            onClicked: Qt.quit()
        }
        Button {
            objectName: "continueButton"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: win.startup.canContinue
            text: qsTr("Continue")
            onClicked: win.startup.proceed()
        }
    }
}
