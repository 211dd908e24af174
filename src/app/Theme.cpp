/*
 * Puts the whole application into the Fusion style with a blue palette. Because main calls it
 * before any window is built, every widget takes these colours.
 */
#include "Theme.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

using namespace Qt::StringLiterals;

namespace livrana {

void applyBlueTheme(QApplication &app)
{
    app.setStyle(QStyleFactory::create(u"Fusion"_s));
    // A default-constructed palette is the starting point, so any role not set here keeps its
    // default colour.
    QPalette palette;
    const QColor window(0xDC, 0xE8, 0xF6);
    const QColor button(0xC5, 0xD9, 0xF1);
    const QColor highlight(0x1E, 0x5A, 0xA8);
    const QColor text(0x0B, 0x1F, 0x3A);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, QColor(0xEE, 0xF4, 0xFB));
    palette.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
    palette.setColor(QPalette::ToolTipText, Qt::black);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    // Links share the highlight blue, and the About window's site label takes its colour from this
    // role.
    palette.setColor(QPalette::Link, highlight);
    // A setColor call without a group changes all groups, so these disabled greys must come after
    // the calls above or they would be overwritten.
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x7A, 0x8A, 0xA0));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x7A, 0x8A, 0xA0));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x7A, 0x8A, 0xA0));
    app.setPalette(palette);
}

} // namespace livrana
