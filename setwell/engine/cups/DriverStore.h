#pragma once
// The driver store: the PPD files Setwell put into model/setwell/ under CUPS's data folder
// (CUPS_DATADIR, default /usr/share/cups), where lpadmin -m finds them.

#include "PrintSystem.h"

#include <QString>
#include <QStringList>
#include <optional>

class DriverStore {
public:
    // The folder from CUPS_DATADIR (read now), or dataDir when given.
    explicit DriverStore(const QString& dataDir = {});

    const QString& Folder() const { return folder_; }

    // Copies the driver file into the store unless a file of that name with the same ModelName
    // and the same or a later FileVersion is there (a foreign file of that name is replaced:
    // counting and removal key on the ModelName; so is an earlier version of the driver).
    // Written to a temporary file and renamed, so lpadmin never sees half a file. A file it
    // replaces is kept aside (a hidden name beside it) until Keep or Discard.
    // The model argument is "setwell/FILE.ppd".
    std::optional<StagedDriver> Stage(const QString& driverPath);
    // Takes the staged file back: the file it replaced returns, else it is removed.
    bool Discard(const QString& driverPath);
    // The staged file stays: the file it replaced is let go.
    bool Keep(const QString& driverPath);

    // Whether this process may write the store (or create it), and why not.
    DriverStoreAccess Access() const;

    // Model names of the PPD files in the store, in file-name order.
    std::optional<QStringList> Models() const;
    // Removes every PPD of the store whose ModelName is modelName; false when none matched or
    // a file could not be removed.
    bool Remove(const QString& modelName);

    const QString& LastError() const { return lastError_; }

    // The ModelName and the FileVersion of a PPD text; empty when it has none.
    static QString ModelNameOf(const QByteArray& ppd);
    static QString FileVersionOf(const QByteArray& ppd);

private:
    QString PathOf(const QString& driverPath) const;
    // Where a replaced file waits: a hidden name that neither the store nor CUPS lists.
    QString AsidePathOf(const QString& driverPath) const;

    QString folder_;
    QString lastError_;
};
