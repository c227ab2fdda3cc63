#pragma once

#include <QtQml/qqml.h>

#include "settings/AppModel.h"
#include "settings/Choices.h"

namespace sorimo {

// The settings library knows nothing of QML; the app's model is made known here.
struct AppModelForeign {
    Q_GADGET
    QML_FOREIGN(sorimo::AppModel)
    QML_NAMED_ELEMENT(AppModel)
    QML_UNCREATABLE("The application creates its one model")
};

// The settings' choices, as `Choices.Gothic`, `Choices.Spaced`, ...
namespace ChoicesForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(sorimo::Choices)
QML_NAMED_ELEMENT(Choices)
}  // namespace ChoicesForeign

}  // namespace sorimo
