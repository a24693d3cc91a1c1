#pragma once

#include <QPointer>
#include <QWidget>

namespace ondaviva {

// Shows a secondary window that exists at most once: an open one is brought to the front;
// otherwise make() creates it and, when it has a load step that fails, it is dropped unseen.
template <typename Window, typename Make> void showSingleWindow(QPointer<Window> &window, Make make)
{
    if (!window) {
        Window *made = make();
        if constexpr (requires { made->load(); }) {
            if (!made->load()) {
                delete made;
                return;
            }
        }
        window = made;
    }
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace ondaviva
