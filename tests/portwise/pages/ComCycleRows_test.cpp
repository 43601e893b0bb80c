// The serial cycle page's rows over a real console core and socat ptys: what a row shows, and
// ticks, the selected port and settings that stay with their ports when the list changes.

#include "ComCycleRows.h"
#include "ConsoleBench.h"

#include <gtest/gtest.h>

namespace {

QString Cell(const ComCycleRows& rows, int row, int column, int role = Qt::DisplayRole) {
    return rows.data(rows.index(row, column), role).toString();
}

bool TickShown(const ComCycleRows& rows, int row) {
    return rows.data(rows.index(row, ComCycleRows::IndexColumn), Qt::CheckStateRole).toInt() ==
           Qt::Checked;
}

void ListPorts(ConsoleBench& b, const std::vector<std::string>& paths) {
    std::string extra;
    for (const std::string& p : paths)
        extra += (extra.empty() ? "" : ":") + p;
    b.extraPorts.reset();
    b.extraPorts = std::make_unique<ScopedEnv>("PORTWISE_EXTRA_PORTS", extra);
    b.core->OnDeviceChange(ConsoleCore::kDeviceChangeCode);
}

} // namespace

TEST(ComCycleRows, TicksSelectionAndSettingsStayWithTheirPortsWhenTheListChanges) {
    ConsoleBench b(3);
    ConsoleCore& c = b.Start();
    const std::string a = b.pairs[0]->a(), p = b.pairs[1]->a(), z = b.pairs[2]->a();
    ComCycleRows rows(c);
    rows.FillComPortRows(true);
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.columnCount(), 3);
    EXPECT_EQ(Cell(rows, 2, ComCycleRows::IndexColumn), "3");
    EXPECT_EQ(rows.data(rows.index(0, 0), Qt::TextAlignmentRole).toInt(), Qt::AlignCenter);
    EXPECT_EQ(Cell(rows, 1, ComCycleRows::ComColumn).toStdString(), p);
    EXPECT_EQ(Cell(rows, 1, ComCycleRows::ParamColumn), "9600,N,8,1");
    EXPECT_FALSE(TickShown(rows, 0));
    EXPECT_TRUE(rows.flags(rows.index(0, 0)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(rows.flags(rows.index(0, 1)) & Qt::ItemIsUserCheckable);

    // Ticks and the selection reach the console; its edits go to the selected port.
    rows.SetEnabled(true);
    rows.SetTicked(0, true);
    rows.SetTicked(2, true);
    EXPECT_TRUE(c.ComCycleHasChecked());
    rows.SelectRow(1);
    EXPECT_TRUE(c.ComCycleRowSelected());
    EXPECT_EQ(c.SettingsText(), "9600,N,8,1");
    c.SetSettingsText("19200,E,7,2, 0");
    rows.StoreSettingsOfSelectedPort();
    EXPECT_EQ(Cell(rows, 1, ComCycleRows::ParamColumn), "19200,E,7,2, 0");
    EXPECT_EQ(rows.CheckedPorts(), (std::vector<CyclePort>{{a, "9600,N,8,1"}, {z, "9600,N,8,1"}}));

    // The first port goes away: every row moves up, and everything follows the names, nothing
    // the positions.
    ListPorts(b, {p, z});
    rows.FillComPortRows(false);
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(Cell(rows, 0, ComCycleRows::ComColumn).toStdString(), p);
    EXPECT_EQ(Cell(rows, 0, ComCycleRows::IndexColumn), "1");
    EXPECT_FALSE(TickShown(rows, 0));
    EXPECT_TRUE(TickShown(rows, 1));
    EXPECT_EQ(Cell(rows, 0, ComCycleRows::ParamColumn), "19200,E,7,2, 0");
    EXPECT_EQ(Cell(rows, 1, ComCycleRows::ParamColumn), "9600,N,8,1");
    EXPECT_EQ(rows.SelectedRow(), 0);
    EXPECT_EQ(rows.CheckedPorts(), (std::vector<CyclePort>{{z, "9600,N,8,1"}}));
    EXPECT_EQ(c.SettingsText(), "19200,E,7,2, 0");

    // The port that was gone comes back without its tick.
    ListPorts(b, {a, p, z});
    rows.FillComPortRows(false);
    EXPECT_FALSE(TickShown(rows, 0));
    EXPECT_TRUE(TickShown(rows, 2));
    EXPECT_EQ(Cell(rows, 1, ComCycleRows::ParamColumn), "19200,E,7,2, 0");
    EXPECT_EQ(rows.SelectedRow(), 1);
}

TEST(ComCycleRows, TheConsoleHearsOfTicksOnlyWhileTheListIsEnabled) {
    ConsoleBench b(2);
    ConsoleCore& c = b.Start();
    ComCycleRows rows(c);
    rows.FillComPortRows(true);

    // Ticked while enabled; then Multiple "NO" (the console clears its flag) disables the list:
    // the rebuild keeps the tick and hands over nothing to send to.
    rows.SetEnabled(true);
    rows.SetTicked(1, true);
    EXPECT_TRUE(c.ComCycleHasChecked());
    c.SelectMultiple(0);
    rows.SetEnabled(false);
    rows.FillComPortRows(false);
    EXPECT_TRUE(TickShown(rows, 1));
    EXPECT_FALSE(c.ComCycleHasChecked());

    // Enabled again: the rebuild hands over the tick.
    rows.SetEnabled(true);
    rows.FillComPortRows(false);
    EXPECT_TRUE(c.ComCycleHasChecked());
    EXPECT_FALSE(c.ComCycleRowSelected());

    // A selection that goes away leaves the console editing the port last selected.
    rows.SelectRow(0);
    rows.SelectRow(-1);
    EXPECT_TRUE(c.ComCycleRowSelected());
    c.SetSettingsText("115200,O,8,1, 2");
    rows.StoreSettingsOfSelectedPort();
    EXPECT_EQ(rows.SettingsOf(b.pairs[0]->a()), "115200,O,8,1, 2");
    EXPECT_EQ(rows.SettingsOf(b.pairs[1]->a()), "9600,N,8,1");

    // No serial port at all: no rows, nothing to send to.
    b.pairs.clear();
    c.OnDeviceChange(ConsoleCore::kDeviceChangeCode);
    rows.FillComPortRows(false);
    EXPECT_EQ(rows.rowCount(), 0);
    EXPECT_TRUE(rows.CheckedPorts().empty());
    EXPECT_FALSE(c.ComCycleHasChecked());
}
