/*
 * Gives the cycle page interface an empty list that only follows the enable flag passed to Setup,
 * ignores the console and never sends.
 */
#include "PlaceholderCyclePage.h"

#include <QListWidget>
#include <QVBoxLayout>

PlaceholderCyclePage::PlaceholderCyclePage(QWidget* parent)
    : QWidget(parent), list_(new QListWidget(this)) {
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(list_);
    list_->setEnabled(false);
}

void PlaceholderCyclePage::Create(CycleConsole&) {
    // The list stays disabled until Setup enables it.
    list_->setEnabled(false);
}

void PlaceholderCyclePage::Setup(bool, bool enable) {
    list_->setEnabled(enable);
}

void PlaceholderCyclePage::Run(bool, bool) {}
