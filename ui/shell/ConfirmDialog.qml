import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Sorimo

// An alert: a title (the dialog's own), a message, optional content (a text field), and two
// buttons. It decides nothing: it shows what it is given and forwards taps.
Dialog {
    id: dialog
    property string message
    property string cancelText: qsTr("Cancel")
    property string confirmText: qsTr("OK")
    property color confirmTint: Theme.tint
    property bool confirmBold: true
    // While the confirmed action runs: the buttons take no more taps.
    property bool busy: false
    property string cancelObjectName: "cancelButton"
    property string confirmObjectName: "confirmButton"
    default property alias content: extra.data
    signal confirmed()
    signal cancelled()

    // Keys: Return confirms (the dialog's answer to what was asked), Escape
    // cancels as the close it is; taken only while the buttons take taps.
    focus: true
    // A dialog with content of its own (a name field) gives that the focus itself.
    onOpened: if (extra.children.length === 0) keyTarget.forceActiveFocus()

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(300, parent ? parent.width - 40 : 300)
    modal: true
    padding: 0
    // The title is drawn in the content, centred: the style's own header would show it twice.
    header: null
    background: Rectangle { radius: 14; color: Theme.background }
    // The extra content is given by id (the default property): made at once
    // rather than deferred, which a dialog of a few lines does not notice.
    contentItem: Column { // qmllint disable deferred-property-id
        id: keyTarget
        width: dialog.width
        Keys.onReturnPressed: event => { event.accepted = true; if (!dialog.busy) dialog.confirmed() }
        Keys.onEnterPressed: event => { event.accepted = true; if (!dialog.busy) dialog.confirmed() }
        Column {
            width: parent.width
            padding: 18
            spacing: 6
            Text {
                width: parent.width - 36
                horizontalAlignment: Text.AlignHCenter
                text: dialog.title
                font.pixelSize: Math.round(17 * Theme.textScale)
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                color: Theme.label
            }
            Text {
                width: parent.width - 36
                horizontalAlignment: Text.AlignHCenter
                text: dialog.message
                font.pixelSize: Math.round(13 * Theme.textScale)
                wrapMode: Text.Wrap
                color: Theme.label
            }
            Column {
                id: extra
                width: parent.width - 36
                spacing: 8
            }
        }
        Rectangle { width: parent.width; height: 0.5; color: Theme.separator }
        Row {
            width: parent.width
            BarButton {
                objectName: dialog.cancelObjectName
                width: parent.width / 2
                height: 44
                text: dialog.cancelText
                fontSize: 17
                enabled: !dialog.busy
                onClicked: dialog.cancelled()
            }
            Rectangle { width: 0.5; height: 44; color: Theme.separator }
            BarButton {
                objectName: dialog.confirmObjectName
                width: parent.width / 2 - 0.5
                height: 44
                text: dialog.confirmText
                fontSize: 17
                bold: dialog.confirmBold
                tint: dialog.confirmTint
                enabled: !dialog.busy
                onClicked: dialog.confirmed()
            }
        }
    }
}
