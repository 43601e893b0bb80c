/*
 * Keeps the serial cycle list as a table model whose rows hold only a port name and a tick, while
 * ticks, settings and the remembered selection are looked up by name so they survive a rebuild.
 * FillComPortRows rebuilds the rows from the console and then collects. Ticks arrive through
 * setData and selections through SelectRow, and both collect again only while the list is enabled
 * and no rebuild runs. CollectCheckedPorts is the only place here that pushes flags and the
 * selected port's settings to the console.
 */
#include "ComCycleRows.h"

#include <QFile>

#include <algorithm>

ComCycleRows::ComCycleRows(CycleConsole& console, QObject* parent)
    : QAbstractTableModel(parent), console_(console) {}

// Linear search by name; -1 when the port is not in the current rows, for example after it left
// the console's list.
int ComCycleRows::RowOf(const std::string& name) const {
    const auto it =
        std::find_if(rows_.begin(), rows_.end(), [&](const Row& r) { return r.name == name; });
    return it == rows_.end() ? -1 : static_cast<int>(it - rows_.begin());
}

void ComCycleRows::FillComPortRows(bool initial) {
    // filling_ stops SelectRow and setData from collecting while the rows are half built; the
    // rebuild does its one collection at the end.
    filling_ = true;
    beginResetModel();
    rows_.clear();
    for (const std::string& name : console_.ComPortNames()) {
        Row row{name, false};
        // On the first fill each listed port gets the default settings and no tick. Later fills
        // take the tick from checkedPorts_, the names ticked at the last collection, so a port
        // comes back ticked only if it was ticked then.
        if (initial)
            portSettings_[name] = kDefaultSettings;
        else
            row.ticked =
                std::find(checkedPorts_.begin(), checkedPorts_.end(), name) != checkedPorts_.end();
        rows_.push_back(row);
    }
    // The old row index means nothing for the new rows, so it is cleared before the reset ends and
    // then looked up again by name.
    selectedRow_ = -1;
    endResetModel();
    // The view lost its selection with the old rows; the port the console edits shows again.
    if (enabled_ && !selectedPort_.empty())
        selectedRow_ = RowOf(selectedPort_);
    // Emitted with -1 as well, so the view clears its selection when the list is disabled or the
    // port is gone.
    emit selectionRestored(selectedRow_);
    // Runs even while disabled, so the console's flags follow a rebuild; with enabled_ false the
    // console is told that nothing is ticked.
    CollectCheckedPorts();
    filling_ = false;
}

void ComCycleRows::CollectCheckedPorts() {
    checkedPorts_.clear();
    for (const Row& r : rows_)
        if (r.ticked)
            checkedPorts_.push_back(r.name);
    // Skips the console when the tick state already matches and nothing is selected. For example,
    // ticking a second row while one is already ticked and none is selected changes no flag.
    const bool anyChecked = !checkedPorts_.empty();
    const bool rowSelected = selectedRow_ >= 0;
    if (anyChecked == console_.ComCycleHasChecked() && !rowSelected)
        return;
    console_.SetComCycleHasChecked(anyChecked && enabled_);
    console_.SetComCycleRowSelected(rowSelected);
    if (rowSelected) {
        // The selected port's stored settings (the default when it has none) become the console's
        // text and are applied, so the editor shows the selected row.
        console_.SetSettingsText(SettingsOf(selectedPort_));
        console_.ApplySettingsText();
    }
    console_.UpdateControls();
}

void ComCycleRows::StoreSettingsOfSelectedPort() {
    if (selectedPort_.empty())
        return;
    portSettings_[selectedPort_] = console_.SettingsText();
    // Only that row's parameter cell repaints; nothing is emitted when the port has no row now.
    if (const int row = RowOf(selectedPort_); row >= 0)
        emit dataChanged(index(row, ParamColumn), index(row, ParamColumn));
}

void ComCycleRows::SelectRow(int row) {
    // A row out of range counts as no selection. selectedPort_ keeps the last real port, so
    // deselecting does not lose track of whose settings are being edited.
    selectedRow_ = row >= 0 && row < static_cast<int>(rows_.size()) ? row : -1;
    if (selectedRow_ >= 0)
        selectedPort_ = rows_[static_cast<std::size_t>(selectedRow_)].name;
    if (!filling_ && enabled_)
        CollectCheckedPorts();
}

// Reads the live ticks in rows_, not checkedPorts_, so the result is current even when a
// collection was skipped while disabled.
std::vector<CyclePort> ComCycleRows::CheckedPorts() const {
    std::vector<CyclePort> ports;
    for (const Row& r : rows_)
        if (r.ticked)
            ports.push_back({r.name, SettingsOf(r.name)});
    return ports;
}

std::string ComCycleRows::SettingsOf(const std::string& port) const {
    const auto it = portSettings_.find(port);
    // A port that was never given settings falls back to kDefaultSettings without being stored.
    return it != portSettings_.end() ? it->second : kDefaultSettings;
}

bool ComCycleRows::Ticked(int row) const {
    return row >= 0 && row < static_cast<int>(rows_.size()) &&
           rows_[static_cast<std::size_t>(row)].ticked;
}

void ComCycleRows::SetTicked(int row, bool on) {
    // Goes through setData, so the view is notified and the console collects exactly as it does
    // for a click.
    setData(index(row, IndexColumn), static_cast<int>(on ? Qt::Checked : Qt::Unchecked),
            Qt::CheckStateRole);
}

int ComCycleRows::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ComCycleRows::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ComCycleRows::data(const QModelIndex& index, int role) const {
    // Turns away indexes of another model and child indexes before rows_ is indexed.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& r = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case IndexColumn:
            // Row numbers are one-based: row 0 shows 1.
            return QString::number(index.row() + 1);
        case ComColumn:
            return QFile::decodeName(r.name.c_str());
        default:
            return QString::fromStdString(SettingsOf(r.name));
        }
    case Qt::ToolTipRole:
        if (index.column() == ComColumn)
            return QFile::decodeName(r.name.c_str()); // a long path shows in full
        return {};
    case Qt::CheckStateRole:
        // Only the number column carries the check box, and only it is centred.
        if (index.column() == IndexColumn)
            return r.ticked ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        return index.column() == IndexColumn ? Qt::AlignCenter
                                             : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

bool ComCycleRows::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only the number column's check state can be set; any other role or column is refused with
    // false.
    if (role != Qt::CheckStateRole || index.column() != IndexColumn ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    // Any value other than Qt::Checked, including a partial check, unticks the row.
    rows_[static_cast<std::size_t>(index.row())].ticked = value.toInt() == Qt::Checked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    if (!filling_ && enabled_)
        CollectCheckedPorts();
    return true;
}

// Every valid cell is enabled and selectable, and only the number column can also be checked by
// the user.
Qt::ItemFlags ComCycleRows::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() == IndexColumn)
        f |= Qt::ItemIsUserCheckable;
    return f;
}
