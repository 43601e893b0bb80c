#pragma once
// Stands in for a cycle-send page until it is built: an empty list that is enabled while the
// console hands it sending (Multiple "YES" with a port of its kind) and sends nothing. See
// CyclePage.h for what a real page does.

#include "CyclePage.h"

#include <QWidget>

class QListWidget;

class PlaceholderCyclePage : public QWidget, public CyclePage {
    Q_OBJECT
public:
    explicit PlaceholderCyclePage(QWidget* parent = nullptr);

    void Create(CycleConsole& console) override;
    void Setup(bool rebuild, bool enable) override;
    void Run(bool start, bool repeat) override;

private:
    QListWidget* list_;
};
