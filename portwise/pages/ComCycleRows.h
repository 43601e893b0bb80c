#pragma once
// The serial cycle page's list as an item model: one row per serial port of the console, in its
// order: a check box with the row number, the port's name (its device path) and the serial
// settings text the port is sent with. Ticks, the selected port and each port's settings belong
// to the port's name, never to a position: a rebuild after the port list changed keeps them
// with their ports, and a port that is gone takes its tick with it.
//
// It also does the page's part with the console: after every change of a tick or of the
// selection while the list is enabled, and after every rebuild, it tells the console whether a
// row is ticked and whether one is selected, hands it the selected port's settings to show and
// edit, and asks it to update its controls.
//
// Window thread only; Qt Core.

#include "ConsoleSnapshot.h"
#include "CyclePage.h"

#include <QAbstractTableModel>

#include <map>
#include <string>
#include <vector>

class ComCycleRows : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { IndexColumn, ComColumn, ParamColumn, ColumnCount };
    // What every port is sent with until its settings are edited.
    static constexpr const char* kDefaultSettings = "9600,N,8,1";

    // console must outlive this object.
    explicit ComCycleRows(CycleConsole& console, QObject* parent = nullptr);

    // Rebuilds the rows from the console's serial port names, then collects. initial (when the
    // page is made): every port starts from the default settings. Otherwise each port shows its
    // own settings (the default when it has none yet), its tick comes back when it had one, and
    // the selected port is selected again while the list is enabled.
    void FillComPortRows(bool initial);
    // Hands the ticks and the selection to the console (see above). When nothing ticked changed
    // and no row is selected, the console's flags stay as they are.
    void CollectCheckedPorts();
    // The console's serial settings were edited: they become the last selected port's settings
    // (also while its row is not selected, or gone).
    void StoreSettingsOfSelectedPort();

    // Ticks and selections count only while the list is enabled (the page is in charge and no
    // repeat run goes on).
    void SetEnabled(bool on) { enabled_ = on; }
    bool Enabled() const { return enabled_; }
    // The view's selection: a row, or -1 for none.
    void SelectRow(int row);
    int SelectedRow() const { return selectedRow_; }
    const std::string& SelectedPort() const { return selectedPort_; }

    // The ticked rows, top to bottom, each with the settings it is sent with.
    std::vector<CyclePort> CheckedPorts() const;
    std::string SettingsOf(const std::string& port) const;
    bool Ticked(int row) const;
    void SetTicked(int row, bool on); // as a click on the row's check box

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // After a rebuild: the row the view shows selected (-1: none).
    void selectionRestored(int row);

private:
    struct Row {
        std::string name;
        bool ticked = false;
    };
    int RowOf(const std::string& name) const;

    CycleConsole& console_;
    std::vector<Row> rows_;
    std::vector<std::string> checkedPorts_;           // ticked names at the last collection
    std::map<std::string, std::string> portSettings_; // by port name, for the page's life
    std::string selectedPort_;                        // the port last selected
    int selectedRow_ = -1;                            // the row selected now
    bool enabled_ = false;
    bool filling_ = false;
};
