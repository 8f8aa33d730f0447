// A label placed as designed: its text at a point of its parent, sized to the text.
#pragma once

#include <QLabel>

// The text is shown as it is, never as markup: a label may show what the user typed (a report
// comment in the title), and "<b>&amp;</b>" must read as those characters.
inline QLabel* DesignLabel(const QString& text, QWidget* parent, QPoint at, const char* name = nullptr)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    if (name)
        label->setObjectName(QLatin1String(name));
    label->move(at);
    label->adjustSize();
    return label;
}
