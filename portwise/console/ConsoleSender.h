#pragma once
// The console's sending side: the send pane's two texts (ASCII and HEX), Send, the printer
// commands (Print Test, cut, cash drawer), keys typed into the receive pane, Auto Send with its
// interval, and sending a whole file. What it sends goes through the console's port; with no
// port open, Send and Auto Send go to the cycle page of the selected kind.
//
// Thread: the window's. It shares the console's controls and changes only its own parts of
// them (the send pane, the send options' availability while a file goes out, the file line).

#include "ConsoleControls.h"
#include "ConsoleHost.h"
#include "CyclePage.h"
#include "SendData.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class ConsoleSender {
public:
    static constexpr int kSendNoticeMs = 3000; // "Send completed" shows this long
    static constexpr int kDefaultCycleMs = 1000;

    // What the sending side asks of the console.
    class Host {
    public:
        virtual ~Host() = default;
        virtual bool PortOpen() const = 0;
        // Queues bytes on the console's port; false when nothing was queued.
        virtual bool Queue(const Bytes& bytes) = 0;
        virtual CyclePage* PageOfSelectedKind() const = 0;
        virtual void Message(const QString& text) = 0;
        virtual void UpdateControls() = 0;
        virtual void Changed(unsigned what) = 0; // ConsoleChange bits
        // Bytes queued on the open port so far (where the next request's bytes begin).
        virtual uint64_t QueuedBytes() const = 0;
    };

    // codePage: iconv name for typed text. All references must outlive the sender.
    ConsoleSender(Host& host, ConsoleControls& controls, ConsolePrompts& prompts,
                  ConsoleTimers& timers, const std::string& codePage);

    void SendAction();
    void ClearSendPane();
    void HexSendClicked(bool ticked);
    void PrintTest();
    void ConsoleCommand(int code); // 1 cut the paper, 2 open the cash drawer
    void PaneKey(QChar key);       // a character typed into the receive pane
    // The interval field's text: its leading number of milliseconds (0 without digits). A
    // number larger than the interval can hold (2147483647) is refused, never cut.
    void SetIntervalText(const QString& text);
    static std::optional<int> IntervalOf(const QString& text);
    void AutoSendClicked(bool ticked);
    void RequestCycleStop();
    void Browse();
    void SendFile();

    // The auto-send timer fired.
    void AutoSendDue() { SendAction(); }
    // A write of count bytes was reported: true when it ended a file send (it counts for
    // nothing else).
    bool WriteReported(uint32_t count);
    // The port has closed: Auto Send goes off, a file send in progress ends, saying how far it
    // got when it was cut short. passed: where the port's writer got (CommonUtils::PassedBytes).
    void PortClosed(uint64_t passed);
    // Shows the chosen file again after "Send completed".
    void ShowFilePath();
    // The send pane's text is kept for its mode and as the last send text (the window closes).
    void KeepSendPaneText();

    // Settings.
    void SetSendData(const QString& ascii, const QString& hex);
    void ShowSendData(); // the pane shows the text of the current mode
    const QString& AsciiSendData() const { return asciiSendData_; }
    const QString& HexSendData() const { return hexSendData_; }
    const QString& LastSendText() const { return lastSendText_; }
    int CycleMs() const { return cycleMs_; }
    bool AutoSendOn() const { return autoSendOn_; }
    bool FileSending() const { return fileSending_; }
    const QString& SendFilePath() const { return sendFilePath_; }

private:
    void AutoSendHandler();
    // Converts and queues; false when nothing was queued (invalid HEX text).
    bool SendText(const std::string& data, bool hex, bool fromFile, bool raw, bool typed);
    void SendTyped(const QString& text, bool hex);
    void StartFileSendDisplay(std::size_t length);
    void EndFileSend(uint64_t sent);

    Host& host_;
    ConsoleControls& controls_;
    ConsolePrompts& prompts_;
    ConsoleTimers& timers_;
    const std::string& codePage_;
    QString asciiSendData_;
    QString hexSendData_;
    QString lastSendText_;
    bool autoSendOn_ = false;
    bool fileSending_ = false;
    uint64_t fileStart_ = 0;  // the port's queued bytes when the file was queued
    uint64_t fileLength_ = 0; // the file's bytes as queued
    int cycleMs_ = kDefaultCycleMs;
    QString sendFilePath_; // empty: no file chosen
};
