#pragma once
// Kinds of link and the notifications a link reports to its owner.
//
// Glossary. The programs began on Windows, and some of its words stayed where people and
// stored files know them:
//   WM_LINK_*   a link's notification ("window message"): what happened, reported to the
//               owner's LinkSink; numbered as the Windows messages were (0x402, ...).
//   wParam      the one number a notification carries (a byte, a count; 0 when none).
//   EV_*        serial events an owner asks to hear about (its event mask); 0x39 is the
//               console's mask: received characters and changes of CTS, DSR and RLSD.
//   MS_*_ON     modem line bits as ReadModemStatus gives them: CTS, DSR, RLSD (carrier).
//   RLSD        receive line signal detect: the carrier (DCD) line.
//   COMn, LPTn  serial and parallel ports; here device paths (/dev/ttyUSB0, /dev/lp0).
//   INF         a Windows driver description; Setwell's drivers are CUPS PPD files that keep
//               the INF files' names (VK300EN.ppd, ...).
//   CommonUtils the link object (one open port of any kind), named as the original's helper
//               class was; OpenComPort, ClosePort and SendAction keep its method names.
//   C...        the original's MFC classes: a C before a window or dialog's name
//               (CPortwiseDlg the main window, CPortwiseApp the program, CPushPinButton,
//               CSetwellDlg the wizard).
//   CDialog_*   the pages of the console's page area, named as their dialog resources were:
//               CDialog_ComCirculateSend and CDialog_NetCirculateSend the serial and network
//               cycle pages ("circulate": send again and again, a cycle run),
//               CDialog_OtherCommand the printer commands page.
//   SendData_ASC, SendData_HEX  the markers of the send text in Portwise.ini, as the original
//               wrote them.

#include <cstddef>
#include <cstdint>

enum class LinkKind : int32_t { None = 0, Serial = 1, Parallel = 2, Usb = 3, Network = 4 };

// Notification numbers; wParam meanings are given beside each.
constexpr uint32_t WM_LINK_LINE_EVENT = 0x402; // serial line event, wParam 0
constexpr uint32_t WM_LINK_RX_BYTE = 0x407;    // one received byte, wParam 0..255
constexpr uint32_t WM_LINK_TX_DONE = 0x409;    // bytes written for one send request, never 0
constexpr uint32_t WM_LINK_NET_CLOSED = 0x46B; // the peer closed the TCP connection, wParam 0
// The device or the connection is gone for good (unplugged, hung up, reset), reported once,
// the moment a worker meets it; wParam the errno that said so, 0 for a hang-up.
constexpr uint32_t WM_LINK_LOST = 0x46C;

// Comm event bits the owner may ask to hear about (Win32 values, kept so masks read the same).
constexpr uint32_t EV_RXCHAR = 0x01;
constexpr uint32_t EV_CTS = 0x08;
constexpr uint32_t EV_DSR = 0x10;
constexpr uint32_t EV_RLSD = 0x20;

// Modem status bits as the owner reads them back.
constexpr uint32_t MS_CTS_ON = 0x10;
constexpr uint32_t MS_DSR_ON = 0x20;
constexpr uint32_t MS_RLSD_ON = 0x80;

// Where a link reports. Called synchronously on a worker thread: the worker waits until the
// call returns, so bytes arrive in order. The implementation must not call back into a blocking
// wait on the worker; it may call any CommonUtils operation of the link (ClosePort never waits
// for a worker). It must not throw: a worker whose sink throws ends there (its link then moves
// no more data that way) and the exception goes no further.
class LinkSink {
public:
    virtual ~LinkSink() = default;
    virtual void OnLinkNotification(uint32_t msg, uint32_t wParam) = 0;
    // The bytes of one read, in arrival order (count >= 1). By default each becomes its own
    // WM_LINK_RX_BYTE. A sink may take them in one call instead (one hand-over per read rather
    // than per byte, e.g. an owner on another thread); it must then treat them exactly as that
    // many WM_LINK_RX_BYTE in order.
    virtual void OnLinkBytes(const uint8_t* data, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            OnLinkNotification(WM_LINK_RX_BYTE, data[i]);
    }
};
