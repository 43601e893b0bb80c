<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>PortwiseTexts</name>
    <message>
        <location filename="../console/PortwiseTexts.cpp" line="22"/>
        <source>%1 Open failed.</source>
        <translation>%1打开失败！</translation>
    </message>
    <message>
        <location filename="../console/PortwiseTexts.cpp" line="23"/>
        <source>Port closed.</source>
        <translation>端口关闭！</translation>
    </message>
    <message>
        <location filename="../console/PortwiseTexts.cpp" line="25"/>
        <source>%1 OPENED,%2,%3,%4,%5;</source>
        <translation>%1 打开,%2,%3,%4,%5;</translation>
    </message>
    <message>
        <location filename="../console/PortwiseTexts.cpp" line="32"/>
        <source>%1 OPENED.</source>
        <translation>%1 打开！</translation>
    </message>
    <message>
        <location filename="../console/PortwiseTexts.cpp" line="33"/>
        <source>Can not convert send data to HEX model.</source>
        <translation>发送数据超出十六进制范围,无法以HEX格式发送！</translation>
    </message>
    <message>
        <location filename="../console/PortwiseTexts.cpp" line="34"/>
        <source>Ethernet</source>
        <translation>以太网</translation>
    </message>
    <message>
        <location filename="../console/PortwiseTexts.cpp" line="35"/>
        <source>Connection has been broken!</source>
        <translation>连接已经断开！</translation>
    </message>
    <message>
        <location filename="../console/PortwiseTexts.cpp" line="37"/>
        <source>%1 Creat connection failed.</source>
        <translation>%1创建连接失败！</translation>
    </message>
    <message>
        <location filename="../console/PortwiseTexts.cpp" line="39"/>
        <source>Open file failed!</source>
        <translation>文件打开失败！</translation>
    </message>
    <message>
        <location filename="../console/PortwiseTexts.cpp" line="42"/>
        <source>usage:
  portwise-cli send PORT [--settings TEXT] [--hex] [--newline] [--chinese]
                    [--file F] [--repeat N --interval MS] [--reply MS] [TEXT]
  portwise-cli listen PORT [--settings TEXT] [--hex] [--count N] [--seconds S]
  portwise-cli ports
  portwise-cli probe ADDRESS
  portwise-cli cycle (--serial P1,P2,... [--settings TEXT] | --net A1,A2,... [--port N])
                     [--hex] [--newline] [--chinese] [--repeat N | --forever]
                     [--interval MS] [--log-dir DIR] TEXT
  portwise-cli demo

PORT is a serial device path (/dev/ttyUSB0), a parallel device path (/dev/lp0),
usbN or a USB identity text, or tcp:ADDRESS[:PORT] (default port 9100).
--settings takes &quot;BAUD,PARITY,DATA,STOP, FLOW&quot;, default &quot;9600,N,8,1, 0&quot;
(parity N/O/E, flow 0 none, 1 XON/XOFF, 2 RTS/CTS).
cycle sends TEXT to every port or address in turn: once, or N times (or until
Ctrl-C) every MS milliseconds (default 1000) with a numbered header; failures to
connect after a first complete cycle go to the daily log (&quot;YYYY-MM-DD.txt&quot; in
DIR, default the current directory).
</source>
        <translation>用法：
  portwise-cli send PORT [--settings TEXT] [--hex] [--newline] [--chinese]
                    [--file F] [--repeat N --interval MS] [--reply MS] [TEXT]
  portwise-cli listen PORT [--settings TEXT] [--hex] [--count N] [--seconds S]
  portwise-cli ports
  portwise-cli probe ADDRESS
  portwise-cli cycle (--serial P1,P2,... [--settings TEXT] | --net A1,A2,... [--port N])
                     [--hex] [--newline] [--chinese] [--repeat N | --forever]
                     [--interval MS] [--log-dir DIR] TEXT
  portwise-cli demo

PORT 为串口设备路径 (/dev/ttyUSB0), 并口设备路径 (/dev/lp0),
usbN 或 USB 标识文本，或 tcp:地址[:端口]（默认端口 9100）。
--settings 取值 "BAUD,PARITY,DATA,STOP, FLOW", 默认 "9600,N,8,1, 0"
（校验 N/O/E，流控 0 无，1 XON/XOFF，2 RTS/CTS）。
cycle 依次向每个端口或地址发送 TEXT：发送一次，或每隔 MS 毫秒（默认 1000）发送 N 次
（或直到 Ctrl-C），每次前加编号的标题行；第一次完整循环之后的连接失败写入每日记录
（DIR 中的 &quot;YYYY-MM-DD.txt&quot;，默认为当前目录）。
</translation>
    </message>
    <message>
        <location filename="../console/PortwiseTexts.cpp" line="56"/>
        <source>No port given: showing portwise-cli on a virtual serial pair made with socat.</source>
        <translation>未指定端口：用 socat 建立的虚拟串口对演示 portwise-cli。</translation>
    </message>
    <message>
        <location filename="../console/PortwiseTexts.cpp" line="59"/>
        <source>Unknown command &quot;%1&quot;.</source>
        <translation>未知命令“%1”。</translation>
    </message>
    <message>
        <location filename="../console/PortwiseTexts.cpp" line="61"/>
        <source>Unknown option &quot;%1&quot;.</source>
        <translation>未知选项“%1”。</translation>
    </message>
    <message>
        <location filename="../console/PortwiseTexts.cpp" line="63"/>
        <source>Option &quot;%1&quot; needs a value.</source>
        <translation>选项“%1”需要一个值。</translation>
    </message>
    <message>
        <location filename="../console/PortwiseTexts.cpp" line="66"/>
        <source>Option &quot;%1&quot; takes a whole number, not &quot;%2&quot;.</source>
        <translation>选项“%1”需要整数，而不是“%2”。</translation>
    </message>
    <message>
        <location filename="../console/PortwiseTexts.cpp" line="68"/>
        <source>No port given.</source>
        <translation>未指定端口。</translation>
    </message>
    <message>
        <location filename="../console/PortwiseTexts.cpp" line="69"/>
        <source>Nothing to send: give TEXT or --file.</source>
        <translation>没有要发送的数据：请给出文本或 --file。</translation>
    </message>
    <message>
        <location filename="../console/PortwiseTexts.cpp" line="71"/>
        <source>Unexpected argument &quot;%1&quot;.</source>
        <translation>多余的参数“%1”。</translation>
    </message>
    <message>
        <location filename="../console/PortwiseTexts.cpp" line="74"/>
        <source>Open file failed! %1: %2</source>
        <translation>文件打开失败！%1：%2</translation>
    </message>
    <message>
        <location filename="../console/PortwiseTexts.cpp" line="77"/>
        <source>%1 is not a serial device.</source>
        <translation>%1 不是串口设备。</translation>
    </message>
    <message>
        <location filename="../console/PortwiseTexts.cpp" line="79"/>
        <source>Not every send was written to the port.</source>
        <translation>有发送数据未写入端口。</translation>
    </message>
    <message>
        <location filename="../console/PortwiseTexts.cpp" line="81"/>
        <source>Serial settings &quot;%1&quot; are not valid (baud, parity N/O/E, data bits 5-8, stop bits 1 or 2, flow 0-2).</source>
        <translation>串口参数“%1”无效（波特率，校验 N/O/E，数据位 5-8，停止位 1 或 2，流控 0-2）。</translation>
    </message>
    <message>
        <location filename="../console/PortwiseTexts.cpp" line="86"/>
        <source>No USB printer %1 is present.</source>
        <translation>USB 打印机 %1 不存在。</translation>
    </message>
    <message>
        <location filename="../console/PortwiseTexts.cpp" line="88"/>
        <source>HTTP status %1</source>
        <translation>HTTP 状态 %1</translation>
    </message>
    <message>
        <location filename="../console/PortwiseTexts.cpp" line="89"/>
        <source>No answer: %1</source>
        <translation>无应答：%1</translation>
    </message>
    <message>
        <location filename="../console/PortwiseTexts.cpp" line="91"/>
        <source>&quot;%1&quot; is not a dotted IPv4 address.</source>
        <translation>“%1”不是点分十进制 IPv4 地址。</translation>
    </message>
    <message>
        <location filename="../console/PortwiseTexts.cpp" line="93"/>
        <source>The demonstration failed: %1</source>
        <translation>演示失败：%1</translation>
    </message>
    <message>
        <source>Give either --serial PORTS or --net ADDRESSES.</source>
        <translation>请给出 --serial 端口 或 --net 地址（二者选一）。</translation>
    </message>
    <message>
        <source>Option &quot;%1&quot; goes with %2.</source>
        <translation>选项“%1”需与 %2 一起使用。</translation>
    </message>
    <message>
        <source>Cycle %1: %2 of %3 reached.</source>
        <translation>第 %1 次循环：%3 个目标中 %2 个已送达。</translation>
    </message>
    <message>
        <source>(written to %1)</source>
        <translation>（已写入 %1）</translation>
    </message>
    <message>
        <source>(could not be written to %1)</source>
        <translation>（无法写入 %1）</translation>
    </message>
</context>
</TS>
