import QtQuick
import Sorimo

Rectangle {
    width: parent ? parent.width - 16 : 0
    x: 16
    height: 0.5
    color: Theme.separator
}
