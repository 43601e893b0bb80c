#pragma once
// The console's receiving side: what the console's port receives, counted (RX), shown in the
// receive pane (character or HEX display, with or without times, Pause, Clear, Help), read as
// the printer's answers to status queries, captured to a file when asked, and saved (Save, the
// save folder).
//
// Thread: the window's. It shares the console's controls and changes only its own parts of
// them (the receive options, the RX text, the save path line, the printer status, Capture).

#include "ConsoleControls.h"
#include "ConsoleHost.h"
#include "ReceiveCapture.h"
#include "ReceivePane.h"
#include "StatusQueries.h"

#include <QString>

#include <cstdint>
#include <string>

class ConsoleReceiver {
public:
    static constexpr int kSaveNoticeMs = 5000; // "OK, Rec00.txt saved" shows this long

    // What the receiving side asks of the console.
    class Host {
    public:
        virtual ~Host() = default;
        virtual bool PortOpen() const = 0;
        virtual void Message(const QString& text) = 0;
        virtual void Changed(unsigned what) = 0; // ConsoleChange bits
    };

    // codePage: iconv name for the character display. All references must outlive this.
    ConsoleReceiver(Host& host, ConsoleControls& controls, ConsolePrompts& prompts,
                    ConsoleTimers& timers, const std::string& codePage);

    // The bytes of one read of the console's port, arrived at msecs (since the epoch).
    void Receive(const uint8_t* data, std::size_t count, qint64 msecs);
    // Bytes that went to the printer (a status query among them is waited for).
    void Sent(const uint8_t* data, std::size_t count) { statusQueries_.Sent(data, count); }
    // Another port: earlier queries and their answer no longer count.
    void ForgetStatus();
    // The port closed: capturing ends.
    void PortClosed();

    // Receive pane options and actions.
    void SetPaneColumns(int columns);
    void HexShowClicked(bool ticked);
    void TimeClicked(bool ticked);
    void PauseClicked();
    void ClearReceive();
    void HelpClicked();
    void ResetCount();
    void CaptureClicked(bool ticked);

    // Saving.
    void ModifyFolder();
    void Save();
    void ShowSaveFolder(); // the save notice's time is up
    const QString& SaveDirectory() const { return saveDirectory_; }
    void SetSaveDirectory(const QString& folder);

    const ReceivePane& Pane() const { return pane_; }
    int64_t RxCount() const { return rxCount_; }
    bool Capturing() const { return capture_.Active(); }
    void Destroy() {
        pane_.Clear();
        capture_.Stop();
    }

private:
    void ShowCount();
    // Stops a capture, saying so when its file could not be closed whole.
    void EndCapture();
    // The capture box and its tool tip as the capture is.
    void ShowCapture();

    Host& host_;
    ConsoleControls& controls_;
    ConsolePrompts& prompts_;
    ConsoleTimers& timers_;
    ReceivePane pane_;
    StatusQueries statusQueries_;
    ReceiveCapture capture_;
    int64_t rxCount_ = 0;
    QString saveDirectory_;
};
