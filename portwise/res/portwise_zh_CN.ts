<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>PortwiseTexts</name>
    <message>
        <source>%1 Open failed.</source>
        <translation>%1打开失败！</translation>
    </message>
    <message>
        <source>Port closed.</source>
        <translation>端口关闭！</translation>
    </message>
    <message>
        <source>%1 OPENED,%2,%3,%4,%5;</source>
        <translation>%1 打开,%2,%3,%4,%5;</translation>
    </message>
    <message>
        <source>%1 OPENED.</source>
        <translation>%1 打开！</translation>
    </message>
    <message>
        <source>Can not convert send data to HEX model.</source>
        <translation>发送数据超出十六进制范围,无法以HEX格式发送！</translation>
    </message>
    <message>
        <source>Ethernet</source>
        <translation>以太网</translation>
    </message>
    <message>
        <source>Connection has been broken!</source>
        <translation>连接已经断开！</translation>
    </message>
    <message>
        <source>%1 Creat connection failed.</source>
        <translation>%1创建连接失败！</translation>
    </message>
    <message>
        <source>Open file failed!</source>
        <translation>文件打开失败！</translation>
    </message>
    <message>
        <source>Portwise V%1</source>
        <translation>Portwise V%1 </translation>
    </message>
    <message>
        <source>Open
Port</source>
        <translation>打开
端口</translation>
    </message>
    <message>
        <source>Close
Port</source>
        <translation>关闭
端口</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>Cycle time must greater than 0.</source>
        <translation>间隔时间应大于0！</translation>
    </message>
    <message>
        <source>Create log file failed.</source>
        <translation>创建记录文件失败！</translation>
    </message>
    <message>
        <source>Main function is:</source>
        <translation>软件功能主要为:</translation>
    </message>
    <message>
        <source>1.Send data from COM,LPT,USB or NET.</source>
        <translation>1.通过串口,并口,USB以及网口发送数据.</translation>
    </message>
    <message>
        <source>2.Receive Data from COM,USB or NET. Then show it in the Receive area.</source>
        <translation>2.接收从串口,USB和网口返回的数据并在窗口显示.</translation>
    </message>
    <message>
        <source>3.Can choose model when send or receive data.</source>
        <translation>3.发送与接收的数据数据显示方式可以选择为字符方式或者HEX方式.</translation>
    </message>
    <message>
        <source>4.Auto updata the Port When computer find your printer.</source>
        <translation>4.自动更新端口列表,其中USB只列出连接的VELK打印机.</translation>
    </message>
    <message>
        <source>5.Click &quot;More&quot; to open the com cycle send, the net cycle send and the other commands.</source>
        <translation>5.点击&quot;更多&quot;会展开串口循环发送,网口循环发送与其他指令选项.</translation>
    </message>
    <message>
        <source>6.Add cycle send function. First choose port and select yes in multiple combo, choose com port or ip address(you can edit the com param in port param set area when you click a line), input param,then click auto send.</source>
        <translation>6.循环发送需要先选择端口,多台循环选择&quot;是&quot;,选择串口号或ip地址(串口循环中点击某一行可在端口设置中编辑串口参数).填写时间间隔,勾选自动发送.</translation>
    </message>
    <message>
        <source>More</source>
        <translation>更多</translation>
    </message>
    <message>
        <source>Hidden</source>
        <translation>隐藏</translation>
    </message>
    <message>
        <source>No File Selected.</source>
        <translation>未选择文件！</translation>
    </message>
    <message>
        <source>Com Cycle</source>
        <translation>串口循环</translation>
    </message>
    <message>
        <source>Net Cycle</source>
        <translation>网口循环</translation>
    </message>
    <message>
        <source>Others</source>
        <translation>其他</translation>
    </message>
    <message>
        <source>Sending...</source>
        <translation>正在发送...</translation>
    </message>
    <message>
        <source>Send Completed.</source>
        <translation>发送完成！</translation>
    </message>
    <message>
        <source>Nothing was sent: &quot;%1&quot; cannot be written in the code page %2. Remove it, or start Portwise in a language whose code page has it (GBK: zh_CN).</source>
        <translation>未发送：“%1”无法用代码页 %2 表示。请删除该字符，或以使用含此字符代码页的语言启动 Portwise（GBK：zh_CN）。</translation>
    </message>
    <message>
        <source>Cut short: %1 of %2 bytes sent.</source>
        <translation>发送中断：已发送 %1 / %2 字节。</translation>
    </message>
    <message>
        <source>Please choose save directory</source>
        <translation>请选择要保存接收数据的文件夹</translation>
    </message>
    <message>
        <source>OK, %1 saved</source>
        <translation>成功，已保存 %1</translation>
    </message>
    <message>
        <source>***The Length of the Text is too long, Emptied Automatically !!!***</source>
        <translation>***文本过长，已自动清空！！！***</translation>
    </message>
    <message>
        <source>HEX Show</source>
        <translation>HEX显示</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清空</translation>
    </message>
    <message>
        <source>Show Receive Data</source>
        <translation>接收区数据显示</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>更改</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Save Receive Data</source>
        <translation>接收区数据保存</translation>
    </message>
    <message>
        <source>Path:</source>
        <translation>路径:</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>端口:</translation>
    </message>
    <message>
        <source>Baud Rate:</source>
        <translation>波特率:</translation>
    </message>
    <message>
        <source>Check:</source>
        <translation>校验:</translation>
    </message>
    <message>
        <source>Data Bit:</source>
        <translation>数据位:</translation>
    </message>
    <message>
        <source>Stop Bit:</source>
        <translation>停止位:</translation>
    </message>
    <message>
        <source>Flow Control:</source>
        <translation>流控制:</translation>
    </message>
    <message>
        <source>IP Address:</source>
        <translation>IP地址:</translation>
    </message>
    <message>
        <source>Multiple:</source>
        <translation>多台循环:</translation>
    </message>
    <message>
        <source>Port Num:</source>
        <translation>端口号:</translation>
    </message>
    <message>
        <source>NO</source>
        <translation>否</translation>
    </message>
    <message>
        <source>YES</source>
        <translation>是</translation>
    </message>
    <message>
        <source>HEX Send</source>
        <translation>HEX发送</translation>
    </message>
    <message>
        <source>Send NewLine</source>
        <translation>发送新行</translation>
    </message>
    <message>
        <source>Chinese
Mode</source>
        <translation>汉字模式</translation>
    </message>
    <message>
        <source>Auto Send</source>
        <translation>自动发送</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>Print Test</source>
        <translation>打印测试</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>Send File</source>
        <translation>发送文件</translation>
    </message>
    <message>
        <source>ReCount</source>
        <translation>清零</translation>
    </message>
    <message>
        <source>Keep the window above all others</source>
        <translation>窗口置顶</translation>
    </message>
    <message>
        <source>The port is closed</source>
        <translation>端口已关闭</translation>
    </message>
    <message>
        <source>The port is open</source>
        <translation>端口已打开</translation>
    </message>
    <message>
        <source>Received data</source>
        <translation>接收数据</translation>
    </message>
    <message>
        <source>Data to send</source>
        <translation>发送数据</translation>
    </message>
    <message>
        <source>IP address, part %1 of 4</source>
        <translation>IP地址，第 %1 段（共 4 段）</translation>
    </message>
    <message>
        <source>Cut Paper</source>
        <translation>切刀</translation>
    </message>
    <message>
        <source>Open Cashbox</source>
        <translation>开钱箱</translation>
    </message>
    <message>
        <source>The demonstration: portwise-cli on a virtual serial pair made with socat.</source>
        <translation>演示：在 socat 建立的虚拟串口对上运行 portwise-cli。</translation>
    </message>
    <message>
        <source>PORT is a serial device path (/dev/ttyUSB0, a socat pty, ...), a parallel device
path (/dev/lp0), usbN (a USB printer as &quot;portwise-cli ports&quot; numbers it) or a
USB identity text, or tcp:ADDRESS[:PORT] for a network printer (port 9100 unless
given; its web server must answer GET / with 200 first).
</source>
        <translation>PORT 为串口设备路径（/dev/ttyUSB0、socat 伪终端等）、并口设备路径
(/dev/lp0)、usbN（&quot;portwise-cli ports&quot; 中编号的 USB 打印机）或 USB 标识文本，
或网络打印机的 tcp:地址[:端口]（默认端口 9100；其网页服务器须先对 GET / 回应 200）。
</translation>
    </message>
    <message>
        <source>  --settings TEXT   serial settings &quot;BAUD,PARITY,DATA,STOP, FLOW&quot;, default
                    &quot;9600,N,8,1, 0&quot; (parity N/O/E; flow 0 none, 1 XON/XOFF,
                    2 RTS/CTS); DTR and RTS are on
</source>
        <translation>  --settings TEXT   串口设置 &quot;BAUD,PARITY,DATA,STOP, FLOW&quot;，默认
                    &quot;9600,N,8,1, 0&quot;（校验 N/O/E；流控 0 无，1 XON/XOFF，
                    2 RTS/CTS）；DTR 和 RTS 打开
</translation>
    </message>
    <message>
        <source>usage: portwise-cli send PORT [OPTION...] [TEXT]

Sends TEXT (in the code page of the locale) or a file to PORT, and prints TX:n,
the bytes written.

</source>
        <translation>用法：portwise-cli send PORT [OPTION...] [TEXT]

向 PORT 发送 TEXT（按本地区的代码页）或文件，并显示 TX:n，即写出的字节数。

</translation>
    </message>
    <message>
        <source>  --hex             TEXT (or the file) is HEX text such as &quot;1B 40&quot; or &quot;1b40&quot;
  --newline         append CR LF (0D0A in HEX mode)
  --chinese         put 1C 26 before and 1C 2E after the text
  --file F          send the bytes of the regular file F unchanged
  --repeat N        send N times
  --interval MS     send each next time MS milliseconds after the last write
  --reply MS        listen MS milliseconds after the last write and print the
                    answer as HEX
  -h, --help        show this help

</source>
        <translation>  --hex             TEXT（或文件）为十六进制文本，如 &quot;1B 40&quot; 或 &quot;1b40&quot;
  --newline         追加 CR LF（十六进制模式下为 0D0A）
  --chinese         在文本前加 1C 26，文本后加 1C 2E
  --file F          原样发送普通文件 F 的字节
  --repeat N        发送 N 次
  --interval MS     每次发送在上次写出 MS 毫秒之后进行
  --reply MS        最后一次写出后接收 MS 毫秒，并以十六进制显示应答
  -h, --help        显示本帮助

</translation>
    </message>
    <message>
        <source>
Exit status: 0 every send was written, 1 the port did not open, a write did
not go out or the port was lost, 2 bad input (nothing was sent).
</source>
        <translation>
退出状态：0 每次发送都已写出，1 端口打不开、写出失败或端口丢失，
2 输入有误（未发送任何数据）。
</translation>
    </message>
    <message>
        <source>usage: portwise-cli listen PORT [OPTION...]

Writes what arrives on PORT to stdout until N bytes, S seconds, the peer&apos;s end
or Ctrl-C, then RX:n on stderr.

</source>
        <translation>用法：portwise-cli listen PORT [OPTION...]

把 PORT 收到的数据写到标准输出，直到 N 个字节、S 秒、对方结束或 Ctrl-C，
然后在标准错误输出 RX:n。

</translation>
    </message>
    <message>
        <source>  --hex             write the bytes as HEX text
  --count N         stop after N bytes
  --seconds S       stop after S seconds
  -h, --help        show this help

</source>
        <translation>  --hex             以十六进制文本写出字节
  --count N         收到 N 个字节后停止
  --seconds S       S 秒后停止
  -h, --help        显示本帮助

</translation>
    </message>
    <message>
        <source>
Exit status: 0, 1 when the port did not open or was lost, 2 bad input.
</source>
        <translation>
退出状态：0，1 端口打不开或丢失，2 输入有误。
</translation>
    </message>
    <message>
        <source>usage: portwise-cli ports

Lists the ports as the window does: serial device paths, parallel device
paths, &quot;USBn&lt;TAB&gt;identity&quot; for the maker&apos;s USB printers, and last Ethernet.
PORTWISE_EXTRA_PORTS adds paths (colon-separated) to the serial ports.
</source>
        <translation>用法：portwise-cli ports

按窗口中的顺序列出端口：串口设备路径、并口设备路径、厂家 USB 打印机的
&quot;USBn&lt;TAB&gt;标识&quot;，最后是 Ethernet。
PORTWISE_EXTRA_PORTS 可向串口列表添加路径（以冒号分隔）。
</translation>
    </message>
    <message>
        <source>usage: portwise-cli probe ADDRESS

Asks the web server of the network printer at ADDRESS (dotted IPv4) for
http://ADDRESS/ and prints the final HTTP status, or why there was none.
Exit status: 0 when it is 200, 1 otherwise, 2 for a bad address.
</source>
        <translation>用法：portwise-cli probe ADDRESS

向地址为 ADDRESS（点分 IPv4）的网络打印机的网页服务器请求 http://ADDRESS/，
并显示最终的 HTTP 状态，或没有状态的原因。
退出状态：200 时为 0，否则为 1，地址有误为 2。
</translation>
    </message>
    <message>
        <source>usage: portwise-cli demo

Shows portwise-cli on a virtual serial pair made with socat: a print test and
a paper cut go in on one end and come out of the other.
</source>
        <translation>用法：portwise-cli demo

在 socat 建立的虚拟串口对上演示 portwise-cli：打印测试和切纸命令从一端发出，
从另一端收到。
</translation>
    </message>
    <message>
        <source>Try &quot;%1&quot;.</source>
        <translation>请尝试 &quot;%1&quot;。</translation>
    </message>
    <message>
        <source>usage: portwise [--help] [--version] [Qt options such as -platform or -style]

The printer port test bench: open a serial, parallel, USB or network printer
port, send text or HEX bytes, and watch what the printer answers.
The language follows the locale (LANG=zh_CN.UTF-8 for Chinese).
</source>
        <translation>用法：portwise [--help] [--version] [Qt 选项，如 -platform 或 -style]

打印机端口测试工具：打开串口、并口、USB 或网络打印机端口，发送文本或十六进制
字节，并查看打印机的应答。
语言跟随本地区设置（中文为 LANG=zh_CN.UTF-8）。
</translation>
    </message>
    <message>
        <source>Printer status (DLE EOT %1, %2h): %3</source>
        <translation>打印机状态（DLE EOT %1，%2h）：%3</translation>
    </message>
    <message>
        <source>; </source>
        <translation>；</translation>
    </message>
    <message>
        <source>on-line</source>
        <translation>联机</translation>
    </message>
    <message>
        <source>off-line</source>
        <translation>脱机</translation>
    </message>
    <message>
        <source>drawer pin 3 high</source>
        <translation>钱箱接口第 3 脚高电平</translation>
    </message>
    <message>
        <source>drawer pin 3 low</source>
        <translation>钱箱接口第 3 脚低电平</translation>
    </message>
    <message>
        <source>waiting for on-line recovery</source>
        <translation>等待恢复联机</translation>
    </message>
    <message>
        <source>feed button pressed</source>
        <translation>走纸键被按下</translation>
    </message>
    <message>
        <source>cover open</source>
        <translation>上盖打开</translation>
    </message>
    <message>
        <source>cover closed</source>
        <translation>上盖关闭</translation>
    </message>
    <message>
        <source>paper fed by the feed button</source>
        <translation>正在用走纸键走纸</translation>
    </message>
    <message>
        <source>printing stopped by paper end</source>
        <translation>缺纸停止打印</translation>
    </message>
    <message>
        <source>an error occurred</source>
        <translation>发生错误</translation>
    </message>
    <message>
        <source>autocutter error</source>
        <translation>切刀错误</translation>
    </message>
    <message>
        <source>unrecoverable error</source>
        <translation>不可恢复的错误</translation>
    </message>
    <message>
        <source>automatically recoverable error</source>
        <translation>可自动恢复的错误</translation>
    </message>
    <message>
        <source>no error</source>
        <translation>无错误</translation>
    </message>
    <message>
        <source>paper near end</source>
        <translation>纸将尽</translation>
    </message>
    <message>
        <source>paper adequate</source>
        <translation>纸量充足</translation>
    </message>
    <message>
        <source>paper end</source>
        <translation>缺纸</translation>
    </message>
    <message>
        <source>paper present</source>
        <translation>有纸</translation>
    </message>
    <message>
        <source>Unknown command &quot;%1&quot;.</source>
        <translation>未知命令“%1”。</translation>
    </message>
    <message>
        <source>Unknown option &quot;%1&quot;.</source>
        <translation>未知选项“%1”。</translation>
    </message>
    <message>
        <source>Option &quot;%1&quot; needs a value.</source>
        <translation>选项“%1”需要一个值。</translation>
    </message>
    <message>
        <source>Option &quot;%1&quot; takes a whole number, not &quot;%2&quot;.</source>
        <translation>选项“%1”需要整数，而不是“%2”。</translation>
    </message>
    <message>
        <source>No port given.</source>
        <translation>未指定端口。</translation>
    </message>
    <message>
        <source>Nothing to send: give TEXT or --file.</source>
        <translation>没有要发送的数据：请给出文本或 --file。</translation>
    </message>
    <message>
        <source>Unexpected argument &quot;%1&quot;.</source>
        <translation>多余的参数“%1”。</translation>
    </message>
    <message>
        <source>Open file failed! %1: %2</source>
        <translation>文件打开失败！%1：%2</translation>
    </message>
    <message>
        <source>%1 is not a serial device.</source>
        <translation>%1 不是串口设备。</translation>
    </message>
    <message>
        <source>Not every send was written to the port.</source>
        <translation>有发送数据未写入端口。</translation>
    </message>
    <message>
        <source>Serial settings &quot;%1&quot; are not valid (baud, parity N/O/E, data bits 5-8, stop bits 1 or 2, flow 0-2).</source>
        <translation>串口参数“%1”无效（波特率，校验 N/O/E，数据位 5-8，停止位 1 或 2，流控 0-2）。</translation>
    </message>
    <message>
        <source>No USB printer %1 is present.</source>
        <translation>USB 打印机 %1 不存在。</translation>
    </message>
    <message>
        <source>HTTP status %1</source>
        <translation>HTTP 状态 %1</translation>
    </message>
    <message>
        <source>No answer: %1</source>
        <translation>无应答：%1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a dotted IPv4 address.</source>
        <translation>“%1”不是点分十进制 IPv4 地址。</translation>
    </message>
    <message>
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
    <message>
        <source>Option &quot;%1&quot; takes a whole number up to %2, not &quot;%3&quot;.</source>
        <translation>选项 &quot;%1&quot; 需要不大于 %2 的整数，而不是 &quot;%3&quot;。</translation>
    </message>
    <message>
        <source>%1 is not a parallel port device.</source>
        <translation>%1 不是并口设备。</translation>
    </message>
    <message>
        <source>%1 is not a USB printer device: %2 is not a device node.</source>
        <translation>%1 不是USB打印机设备：%2 不是设备节点。</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>不是普通文件</translation>
    </message>
    <message>
        <source>%1 is too large to send: %2 bytes (at most %3).</source>
        <translation>%1 太大，无法发送：%2 字节（最多 %3）。</translation>
    </message>
    <message>
        <source>The data is too large to send: %1 bytes (at most %2).</source>
        <translation>发送数据太大：%1 字节（最多 %2）。</translation>
    </message>
    <message>
        <source>Stopped; nothing was sent.</source>
        <translation>已停止，未发送任何数据。</translation>
    </message>
    <message>
        <source>IPv6 addresses are not supported (&quot;%1&quot;): give a dotted IPv4 address.</source>
        <translation>不支持IPv6地址（&quot;%1&quot;）：请输入点分十进制的IPv4地址。</translation>
    </message>
    <message>
        <source>Stopped while waiting for the reply; every send was written.</source>
        <translation>等待回应时已停止；所有数据均已发送。</translation>
    </message>
    <message>
        <source>HTTP status %1, but the answer failed: %2</source>
        <translation>HTTP 状态 %1，但应答失败：%2</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Start every line (in HEX: every burst) with the time of its first byte</source>
        <translation>每行（HEX 显示时每段连续数据）前加上其第一个字节的时间</translation>
    </message>
    <message>
        <source>Capture to file</source>
        <translation>捕获到文件</translation>
    </message>
    <message>
        <source>Write every received byte to a file, whatever the pane shows</source>
        <translation>将收到的每个字节写入文件，不受接收区显示的影响</translation>
    </message>
    <message>
        <source>Capturing every received byte to %1</source>
        <translation>正在将收到的每个字节捕获到 %1</translation>
    </message>
    <message>
        <source>Capture received bytes to</source>
        <translation>将接收的数据捕获到</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>自动重连</translation>
    </message>
    <message>
        <source>Open a lost serial or USB port again when it comes back</source>
        <translation>丢失的串口或 USB 端口恢复后自动重新打开</translation>
    </message>
    <message>
        <source>No such device: %1 is not there.</source>
        <translation>设备不存在：找不到 %1。</translation>
    </message>
    <message>
        <source>The port is busy: another program has it open.</source>
        <translation>端口忙：另一个程序已打开它。</translation>
    </message>
    <message>
        <source>The port is busy: %1 (PID %2) has it open.</source>
        <translation>端口忙：%1（PID %2）已打开它。</translation>
    </message>
    <message>
        <source>Permission denied for %1: add yourself to the group %2 and log in again (sudo usermod -aG %2 $USER).</source>
        <translation>无权访问 %1：请将您的用户加入 %2 组并重新登录（sudo usermod -aG %2 $USER）。</translation>
    </message>
    <message>
        <source>Permission denied: this user may not open %1.</source>
        <translation>权限不足：当前用户不能打开 %1。</translation>
    </message>
    <message>
        <source>%1 is not a device node.</source>
        <translation>%1 不是设备节点。</translation>
    </message>
    <message>
        <source>The port does not take these serial settings.</source>
        <translation>端口不接受这些串口参数。</translation>
    </message>
    <message>
        <source>The port does not take these serial settings: %1</source>
        <translation>端口不接受这些串口参数：%1</translation>
    </message>
    <message>
        <source>The port does not take %1 baud.</source>
        <translation>端口不支持 %1 波特率。</translation>
    </message>
    <message>
        <source>The port does not take %1 baud (it would run at %2).</source>
        <translation>端口不支持 %1 波特率（它只能以 %2 运行）。</translation>
    </message>
    <message>
        <source>The USB printer is not there (unplugged, or without its printer driver).</source>
        <translation>USB 打印机不存在（已拔出，或没有打印机驱动）。</translation>
    </message>
    <message>
        <source>The printer&apos;s web server at %1 answered HTTP status %2 (200 is needed).</source>
        <translation>%1 的打印机网页服务器应答 HTTP 状态 %2（需要 200）。</translation>
    </message>
    <message>
        <source>Nothing answered at %1: no web server on its port 80.</source>
        <translation>%1 没有应答：其 80 端口上没有网页服务器。</translation>
    </message>
    <message>
        <source>There is no route to %1.</source>
        <translation>没有通往 %1 的路由。</translation>
    </message>
    <message>
        <source>%1 did not answer in time.</source>
        <translation>%1 没有及时应答。</translation>
    </message>
    <message>
        <source>The printer&apos;s web server at %1 did not answer: %2</source>
        <translation>%1 的打印机网页服务器没有应答：%2</translation>
    </message>
    <message>
        <source>The printer&apos;s web server answered, but its print port %1 refused the connection.</source>
        <translation>打印机网页服务器已应答，但其打印端口 %1 拒绝连接。</translation>
    </message>
    <message>
        <source>The printer&apos;s web server answered, but its print port %1 did not answer in time.</source>
        <translation>打印机网页服务器已应答，但其打印端口 %1 没有及时应答。</translation>
    </message>
    <message>
        <source>The printer&apos;s web server answered, but its print port %1 took no connection: %2</source>
        <translation>打印机网页服务器已应答，但其打印端口 %1 没有接受连接：%2</translation>
    </message>
    <message>
        <source>The system has no memory or threads left for it.</source>
        <translation>系统没有足够的内存或线程。</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>%1 was lost: %2.</source>
        <translation>%1 已丢失：%2。</translation>
    </message>
    <message>
        <source>it hung up (unplugged, or its other end went away)</source>
        <translation>连接已挂断（已拔出，或对端已关闭）</translation>
    </message>
    <message>
        <source>it was unplugged</source>
        <translation>设备已拔出</translation>
    </message>
    <message>
        <source>the device was removed</source>
        <translation>设备已移除</translation>
    </message>
    <message>
        <source>the device stopped answering (input/output error)</source>
        <translation>设备不再响应（输入/输出错误）</translation>
    </message>
    <message>
        <source>the printer reset the connection</source>
        <translation>打印机重置了连接</translation>
    </message>
    <message>
        <source>the connection timed out</source>
        <translation>连接超时</translation>
    </message>
    <message>
        <source>the connection broke</source>
        <translation>连接已中断</translation>
    </message>
    <message>
        <source>Waiting for it to come back (Reconnect).</source>
        <translation>正在等待其恢复（自动重连）。</translation>
    </message>
    <message>
        <source>Reopened: %1</source>
        <translation>已重新打开：%1</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1: %2</source>
        <translation>设置无法保存到 %1：%2</translation>
    </message>
    <message>
        <source>Capture to %1 failed: %2</source>
        <translation>捕获到 %1 失败：%2</translation>
    </message>
    <message>
        <source>usage:
  portwise-cli send PORT [--settings TEXT] [--hex] [--newline] [--chinese]
                    [--file F] [--repeat N --interval MS] [--reply MS] [TEXT]
  portwise-cli listen PORT [--settings TEXT] [--hex] [--count N] [--seconds S]
  portwise-cli ports
  portwise-cli probe ADDRESS
  portwise-cli cycle (--serial P1,P2,... [--settings TEXT] | --net A1,A2,... [--port N])
                     [--hex] [--newline] [--chinese] [--repeat N | --forever]
                     [--interval MS] [--log-dir DIR]
                     [--report DIR [--identify] [--pass-ratio R]] TEXT | --file F
  portwise-cli demo
  portwise-cli [COMMAND] --help | --version

send     sends TEXT or a file to PORT       listen  prints what PORT sends
ports    lists the ports                    probe   asks a printer&apos;s web server
cycle    sends to several ports in turn     demo    runs on a virtual serial pair

PORT is a serial device path (/dev/ttyUSB0), a parallel device path (/dev/lp0),
usbN or a USB identity text, or tcp:ADDRESS[:PORT] (default port 9100).
&quot;portwise-cli COMMAND --help&quot; describes the options of a command.
</source>
        <translation>用法：
  portwise-cli send PORT [--settings TEXT] [--hex] [--newline] [--chinese]
                    [--file F] [--repeat N --interval MS] [--reply MS] [TEXT]
  portwise-cli listen PORT [--settings TEXT] [--hex] [--count N] [--seconds S]
  portwise-cli ports
  portwise-cli probe ADDRESS
  portwise-cli cycle (--serial P1,P2,... [--settings TEXT] | --net A1,A2,... [--port N])
                     [--hex] [--newline] [--chinese] [--repeat N | --forever]
                     [--interval MS] [--log-dir DIR]
                     [--report DIR [--identify] [--pass-ratio R]] TEXT | --file F
  portwise-cli demo
  portwise-cli [COMMAND] --help | --version

send     向 PORT 发送 TEXT 或文件              listen  显示 PORT 收到的数据
ports    列出端口                              probe   询问打印机的网页服务器
cycle    依次向多个端口发送                    demo    在虚拟串口对上演示

PORT 为串口设备路径 (/dev/ttyUSB0), 并口设备路径 (/dev/lp0),
usbN 或 USB 标识文本，或 tcp:地址[:端口]（默认端口 9100）。
&quot;portwise-cli COMMAND --help&quot; 说明某个命令的选项。
</translation>
    </message>
    <message>
        <source>usage: portwise-cli cycle (--serial P1,P2,... [--settings TEXT] |
                           --net A1,A2,... [--port N]) [OPTION...]
                           (TEXT | --file F)

Sends TEXT to every serial port (opened, written, closed) or every network
printer (web probe, connection, data, close) in turn: one cycle, or with
--repeat or --forever each cycle after a header &quot;---&gt;current count is: N,
time is: HH:MM:SS&lt;---&quot; and a pause. Prints one line per cycle.

  --serial P1,P2,...  the serial ports
  --settings TEXT     their settings, default &quot;9600,N,8,1&quot;
  --net A1,A2,...     the network printers (dotted IPv4 addresses)
  --port N            their print port, default 9100
  --hex               TEXT is HEX text
  --newline           append CR LF (the bytes 0D 0A after HEX text)
  --chinese           put 1C 26 before and 1C 2E after each target&apos;s data
  --repeat N          N cycles
  --forever           cycles until Ctrl-C (the running cycle ends first)
  --interval MS       pause after each cycle, default 1000
  --log-dir DIR       folder of the daily log YYYY-MM-DD.txt of printers that
                      could not be reached, default the current folder
  --file F            send the bytes of the regular file F unchanged (no new
                      line, no brackets) instead of TEXT
  --report DIR        write the soak report to DIR (made when missing):
                      report.json, report.csv, junit.xml and report.html,
                      kept current every second and written at the end
  --identify          ask each printer its identity (GS I) first and its
                      status (DLE EOT) last, for the report
  --pass-ratio R      a target passes when reached in at least the share R
                      (0 to 1) of its cycles, default 1: every cycle
  -h, --help          show this help

Exit status: 0 when every cycle reached every target, 1 otherwise (or when
the report could not be written), 2 bad input.
</source>
        <translation>用法：portwise-cli cycle (--serial P1,P2,... [--settings TEXT] |
                           --net A1,A2,... [--port N]) [OPTION...]
                           (TEXT | --file F)

依次向每个串口（打开、写出、关闭）或每台网络打印机（网页探测、连接、数据、
关闭）发送 TEXT：发送一个循环，或在 --repeat 或 --forever 时每个循环前加标题
&quot;---&gt;current count is: N, time is: HH:MM:SS&lt;---&quot; 并在循环后暂停。每个循环显示一行。

  --serial P1,P2,...  串口
  --settings TEXT     串口设置，默认 &quot;9600,N,8,1&quot;
  --net A1,A2,...     网络打印机（点分 IPv4 地址）
  --port N            其打印端口，默认 9100
  --hex               TEXT 为十六进制文本
  --newline           追加 CR LF（十六进制文本之后为字节 0D 0A）
  --chinese           在每个目标的数据前加 1C 26，后加 1C 2E
  --repeat N          N 个循环
  --forever           循环直到 Ctrl-C（正在进行的循环先完成）
  --interval MS       每个循环之后的暂停，默认 1000
  --log-dir DIR       无法连接的打印机的每日记录 YYYY-MM-DD.txt 所在文件夹，
                      默认为当前文件夹
  --file F            原样发送普通文件 F 的字节（不加换行、不加括号），代替 TEXT
  --report DIR        把老化测试报告写到 DIR（不存在时创建）：report.json、
                      report.csv、junit.xml 和 report.html，运行中每秒更新，
                      结束时写出
  --identify          先询问每台打印机的标识 (GS I)，最后询问其状态
                      (DLE EOT)，写入报告
  --pass-ratio R      目标在至少 R（0 到 1）比例的循环中连通即为通过，
                      默认 1：每个循环
  -h, --help          显示本帮助

退出状态：每个循环都连到每个目标时为 0，否则为 1（报告无法写出时也为 1），
输入有误为 2。
</translation>
    </message>
    <message>
        <source>Soak report</source>
        <translation>老化测试报告</translation>
    </message>
    <message>
        <source>running</source>
        <translation>运行中</translation>
    </message>
    <message>
        <source>done</source>
        <translation>已完成</translation>
    </message>
    <message>
        <source>stopped by the user</source>
        <translation>被用户停止</translation>
    </message>
    <message>
        <source>stopped by a failure</source>
        <translation>因故障停止</translation>
    </message>
    <message>
        <source>nothing sent</source>
        <translation>未发送</translation>
    </message>
    <message>
        <source>reached in every cycle (%1)</source>
        <translation>每个循环都已连通（%1）</translation>
    </message>
    <message>
        <source>reached in %1 of %2 cycles, but the printer reported %3 at the end: not printed</source>
        <translation>%2 个循环中连通 %1 个，但打印机结束时报告%3：未打印</translation>
    </message>
    <message>
        <source>reached in %1 of %2 cycles, but the printer reported %3 after cycle %4 (%5; %6 of its status answers during the run): what was sent then may not have printed</source>
        <translation>%2 个循环中连通 %1 个，但打印机在第 %4 个循环后报告%3（%5；运行中共 %6 次状态应答如此）：其间发送的内容可能未打印</translation>
    </message>
    <message>
        <source>reached in %1 of %2 cycles (%3 %), at least %4 %</source>
        <translation>在 %2 个循环中连通 %1 个（%3 %），不低于 %4 %</translation>
    </message>
    <message>
        <source>failed in %1 of %2 cycles</source>
        <translation>在 %2 个循环中失败 %1 个</translation>
    </message>
    <message>
        <source>reached in %1 of %2 cycles (%3 %), below %4 %</source>
        <translation>在 %2 个循环中连通 %1 个（%3 %），低于 %4 %</translation>
    </message>
    <message>
        <source>not tried in any cycle</source>
        <translation>没有在任何循环中尝试</translation>
    </message>
    <message>
        <source>all %1 targets passed</source>
        <translation>全部 %1 个目标通过</translation>
    </message>
    <message>
        <source>%1 of %2 targets failed</source>
        <translation>%2 个目标中 %1 个未通过</translation>
    </message>
    <message>
        <source>the run was stopped by a failure in cycle %1</source>
        <translation>运行在第 %1 个循环因故障停止</translation>
    </message>
    <message>
        <source>the run was stopped after %1 of %2 cycles</source>
        <translation>运行在 %2 个循环中的第 %1 个之后停止</translation>
    </message>
    <message>
        <source>no cycle was done</source>
        <translation>没有完成任何循环</translation>
    </message>
    <message>
        <source>nothing was sent: the HEX text is not valid</source>
        <translation>未发送：十六进制文本无效</translation>
    </message>
    <message>
        <source>the port did not open: %1</source>
        <translation>端口无法打开：%1</translation>
    </message>
    <message>
        <source>the printer&apos;s web server answered %1</source>
        <translation>打印机的网页服务器应答 %1</translation>
    </message>
    <message>
        <source>the printer&apos;s web server did not answer: %1</source>
        <translation>打印机的网页服务器无应答：%1</translation>
    </message>
    <message>
        <source>the print port %1 refused or did not answer</source>
        <translation>打印端口 %1 拒绝连接或无应答</translation>
    </message>
    <message>
        <source>%1 of %2 bytes were written</source>
        <translation>%2 字节中写出了 %1 字节</translation>
    </message>
    <message>
        <source>no answer</source>
        <translation>无应答</translation>
    </message>
    <message>
        <source>not asked</source>
        <translation>未询问</translation>
    </message>
    <message>
        <source>firmware %1</source>
        <translation>固件 %1</translation>
    </message>
    <message>
        <source>maker %1</source>
        <translation>厂商 %1</translation>
    </message>
    <message>
        <source>serial number %1</source>
        <translation>序列号 %1</translation>
    </message>
    <message>
        <source>cycle %1, %2: %3</source>
        <translation>第 %1 个循环，%2：%3</translation>
    </message>
    <message>
        <source>serial ports</source>
        <translation>串口</translation>
    </message>
    <message>
        <source>network printers, print port %1</source>
        <translation>网络打印机，打印端口 %1</translation>
    </message>
    <message>
        <source>once</source>
        <translation>一次</translation>
    </message>
    <message>
        <source>repeat, %1 ms after each cycle</source>
        <translation>重复，每个循环后 %1 毫秒</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 / %2</translation>
    </message>
    <message>
        <source>%1 bytes, SHA-256 %2...</source>
        <translation>%1 字节，SHA-256 %2...</translation>
    </message>
    <message>
        <source>HEX text</source>
        <translation>十六进制文本</translation>
    </message>
    <message>
        <source>new line</source>
        <translation>换行</translation>
    </message>
    <message>
        <source>Chinese mode</source>
        <translation>中文模式</translation>
    </message>
    <message>
        <source>pass: reached in at least %1 % of the cycles</source>
        <translation>通过：至少在 %1 % 的循环中连通</translation>
    </message>
    <message>
        <source>Targets</source>
        <translation>目标</translation>
    </message>
    <message>
        <source>Program</source>
        <translation>程序</translation>
    </message>
    <message>
        <source>Started</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>Ended</source>
        <translation>结束</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>时长</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>数据</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>方式</translation>
    </message>
    <message>
        <source>Cycles</source>
        <translation>循环</translation>
    </message>
    <message>
        <source>Verdict</source>
        <translation>结论</translation>
    </message>
    <message>
        <source>Target</source>
        <translation>目标</translation>
    </message>
    <message>
        <source>Identity</source>
        <translation>标识</translation>
    </message>
    <message>
        <source>Reached</source>
        <translation>已连通</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>失败</translation>
    </message>
    <message>
        <source>Bytes</source>
        <translation>字节</translation>
    </message>
    <message>
        <source>Write time</source>
        <translation>写出时间</translation>
    </message>
    <message>
        <source>Bytes/s</source>
        <translation>字节/秒</translation>
    </message>
    <message>
        <source>First failure</source>
        <translation>首次失败</translation>
    </message>
    <message>
        <source>Last failure</source>
        <translation>最近失败</translation>
    </message>
    <message>
        <source>Longest failure streak</source>
        <translation>最长连续失败</translation>
    </message>
    <message>
        <source>Status at the end</source>
        <translation>结束时状态</translation>
    </message>
    <message>
        <source>Timeline</source>
        <translation>时间线</translation>
    </message>
    <message>
        <source>Timeline, %1 cycles per bar: green reached, red failed, amber both, grey skipped.</source>
        <translation>时间线，每条 %1 个循环：绿色已连通，红色失败，琥珀色两者皆有，灰色跳过。</translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation>%1 毫秒</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 秒</translation>
    </message>
    <message>
        <source>Pass rule</source>
        <translation>通过规则</translation>
    </message>
    <message>
        <source>Identify</source>
        <translation>识别</translation>
    </message>
    <message>
        <source>Ask every printer its identity before the run and its status after it, for the report</source>
        <translation>运行前询问每台打印机的标识，运行后询问其状态，写入报告</translation>
    </message>
    <message>
        <source>Report...</source>
        <translation>报告...</translation>
    </message>
    <message>
        <source>Save the soak report of the current or last run (HTML, JSON, CSV, JUnit XML)</source>
        <translation>保存本次或上次运行的老化测试报告（HTML、JSON、CSV、JUnit XML）</translation>
    </message>
    <message>
        <source>Folder for the soak report</source>
        <translation>老化测试报告的文件夹</translation>
    </message>
    <message>
        <source>The soak report was saved in %1 (report.html, report.json, report.csv, junit.xml).</source>
        <translation>老化测试报告已保存在 %1（report.html、report.json、report.csv、junit.xml）。</translation>
    </message>
    <message>
        <source>The soak report could not be saved in %1: %2</source>
        <translation>老化测试报告无法保存在 %1：%2</translation>
    </message>
    <message>
        <source>Cycle %1: %2 reached, %3 failed so far</source>
        <translation>第 %1 个循环：目前已连通 %2 次，失败 %3 次</translation>
    </message>
    <message>
        <source>%1; last failure %2: %3</source>
        <translation>%1；最近失败 %2：%3</translation>
    </message>
    <message>
        <source>%1 (run ended)</source>
        <translation>%1（运行已结束）</translation>
    </message>
    <message>
        <source>The report folder %1 cannot be used: %2</source>
        <translation>报告文件夹 %1 无法使用：%2</translation>
    </message>
    <message>
        <source>The report could not be written to %1: %2</source>
        <translation>报告无法写到 %1：%2</translation>
    </message>
    <message>
        <source>Option &quot;--pass-ratio&quot; takes a share from 0 to 1 (such as 0.99), not &quot;%1&quot;.</source>
        <translation>选项 &quot;--pass-ratio&quot; 需要 0 到 1 之间的比例（如 0.99），而不是 &quot;%1&quot;。</translation>
    </message>
</context>
</TS>
