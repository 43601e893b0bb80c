#pragma once
// "Network printer...": the address of a receipt printer on the network (IPv4, port 9100 unless
// another is typed). OK connects to it first; only a printer that answers closes the window,
// else it says why and waits for another address. A thin layer over NetworkPrinterEntry.

#include "NetworkPrinterEntry.h"

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QSpinBox;

class NetworkPrinterDlg : public QDialog {
    Q_OBJECT
public:
    explicit NetworkPrinterDlg(QWidget* parent);

    // After an accepted showing: the port URI of the printer (socket://ADDRESS:PORT).
    QString Uri() const { return entry_.Uri(); }

    QLineEdit* AddressEdit() const { return address_; }
    QSpinBox* PortBox() const { return port_; }
    QLabel* StatusLabel() const { return status_; }

public slots:
    void accept() override;

private:
    NetworkPrinterEntry entry_;
    QLineEdit* address_;
    QSpinBox* port_;
    QLabel* status_;
    QDialogButtonBox* buttons_;
};
