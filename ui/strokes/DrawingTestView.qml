import QtQuick
import Sorimo

FocusScope {
    id: view
    property TestScreenModel screen
    signal itemTap(var item)
}
