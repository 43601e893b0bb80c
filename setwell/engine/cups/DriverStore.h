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
    // Written to a temporary file and renamed, so lpadmin never sees half a file.
    // The model argument is "setwell/FILE.ppd".
    std::optional<StagedDriver> Stage(const QString& driverPath);
    // Removes the store's copy of that driver file.
    bool Discard(const QString& driverPath);

    // Whether this process may write the store (or create it).
    bool Writable() const;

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
    QString folder_;
    QString lastError_;
};
