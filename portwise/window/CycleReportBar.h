#pragma once
// The row under each cycle page's list: "Identify" (ask the printers who they are before a run
// and how they are after it, for the report) and "Report..." (save the soak report of the
// current or last run), enabled once the page has started a run. Window thread only.

#include <QWidget>

class QCheckBox;
class QPushButton;

class CycleReportBar : public QWidget {
    Q_OBJECT
public:
    // identifyId, reportId: the controls' numbers (ControlIds.h).
    CycleReportBar(int identifyId, int reportId, QWidget* parent = nullptr);

    bool Identify() const;
    void SetIdentifyEnabled(bool on);
    void SetReportEnabled(bool on);

signals:
    void reportClicked();

private:
    QCheckBox* identify_;
    QPushButton* report_;
};
