#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace livrana::test {

// Runs `step` on the next modal window of type T once it is shown (the code
// under test is then blocked in its exec()). Gives up after about five seconds.
template<typename T>
void whenModalShows(std::function<void(T *)> step, int triesLeft = 500)
{
    QTimer::singleShot(10, qApp, [step = std::move(step), triesLeft]() mutable {
        if (auto *window = qobject_cast<T *>(QApplication::activeModalWidget());
            window && window->isVisible()) {
            step(window);
            return;
        }
        if (triesLeft > 0)
            whenModalShows<T>(std::move(step), triesLeft - 1);
    });
}

} // namespace livrana::test
