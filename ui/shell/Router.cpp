#include "ui/shell/Router.h"

namespace sorimo {

void Router::push(const Route& r) {
    path_.push_back(r);
    emit pushed(r);
    emit depthChanged();
}

void Router::pop() {
    if (path_.empty()) return;
    path_.pop_back();
    emit popped();
    emit depthChanged();
}

void Router::exitTest() { pop(); }

}  // namespace sorimo
