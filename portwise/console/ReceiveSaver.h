#pragma once
// Saving the received data: a new numbered file Rec00.txt, Rec01.txt, ... in the save folder,
// holding the line "%Y-%m-%d..%H:%M:%S\r\n" of the moment, then the transcript byte for byte.
// An existing file is never overwritten: after Rec99.txt come Rec100.txt, Rec101.txt, ...
// The process's current directory is not touched. Qt Core only.

#include <QDateTime>
#include <QString>

#include <string>

// "Rec%02d.txt"
QString RecordFileName(int number);

struct SaveResult {
    bool ok = false;
    QString fileName; // the name written, without the folder
};

// Creates the folder (and its parents) when missing, then writes the first free name.
SaveResult SaveReceivedData(const QString& folder, const std::string& transcript,
                            const QDateTime& when);
