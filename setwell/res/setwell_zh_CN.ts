<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>DoctorTexts</name>
    <message>
        <source>There is no printer queue named %1.</source>
        <translation>没有名为 %1 的打印队列。</translation>
    </message>
    <message>
        <source>The print system (CUPS) cannot be reached: %1</source>
        <translation>无法连接打印系统（CUPS）：%1</translation>
    </message>
    <message>
        <source>No receipt printer of these series is installed.</source>
        <translation>尚未安装这些系列的小票打印机。</translation>
    </message>
    <message>
        <source>The queue %1 is stopped: it prints nothing.</source>
        <translation>打印队列 %1 已停止：不会打印任何内容。</translation>
    </message>
    <message>
        <source>The queue %1 is stopped (%2): it prints nothing.</source>
        <translation>打印队列 %1 已停止（%2）：不会打印任何内容。</translation>
    </message>
    <message>
        <source>The queue %1 refuses new jobs.</source>
        <translation>打印队列 %1 拒绝接收新作业。</translation>
    </message>
    <message>
        <source>The queue %1 gives up when the printer is out of reach for a while (error policy %2): receipts can be dropped or the queue stopped.</source>
        <translation>打印机暂时无法连接时，打印队列 %1 会放弃（错误策略 %2）：小票可能丢失，或队列被停止。</translation>
    </message>
    <message numerus="yes">
        <source>%n job(s) are held in the queue %1 and will not print until released.</source>
        <translation>
            <numerusform>打印队列 %1 中有 %n 个作业被挂起，释放之前不会打印。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Job %1 of the queue %2 has waited for %n minute(s) without printing.</source>
        <translation>
            <numerusform>打印队列 %2 的作业 %1 已等待 %n 分钟，仍未打印。</numerusform>
        </translation>
    </message>
    <message>
        <source>The queue %1 is the only receipt printer but not the default printer: programs that print to the default printer do not reach it.</source>
        <translation>打印队列 %1 是唯一的小票打印机，但不是默认打印机：向默认打印机打印的程序无法使用它。</translation>
    </message>
    <message>
        <source>The queue %1 uses an older driver (version %2; installed: %3).</source>
        <translation>打印队列 %1 使用的是旧版驱动（版本 %2；已安装：%3）。</translation>
    </message>
    <message>
        <source>The printer of the queue %1 reports: %2.</source>
        <translation>打印队列 %1 的打印机报告：%2。</translation>
    </message>
    <message>
        <source>The printer of the queue %1 is not connected: %2 does not exist.</source>
        <translation>打印队列 %1 的打印机未连接：%2 不存在。</translation>
    </message>
    <message>
        <source>the paper is out: load a new roll</source>
        <translation>缺纸：请装入新纸卷</translation>
    </message>
    <message>
        <source>the paper roll is nearly used up: have a new roll ready</source>
        <translation>纸卷即将用完：请准备新纸卷</translation>
    </message>
    <message>
        <source>the cover is open: close it</source>
        <translation>打印机盖已打开：请合上</translation>
    </message>
    <message>
        <source>it is offline: check that it is switched on and connected</source>
        <translation>打印机离线：请检查电源和连接</translation>
    </message>
    <message>
        <source>an error (cutter or print head): clear it, or switch the printer off and on</source>
        <translation>出现错误（切刀或打印头）：请排除故障，或关闭打印机后重新开机</translation>
    </message>
    <message>
        <source>Start the print system: sudo systemctl start cups</source>
        <translation>启动打印系统：sudo systemctl start cups</translation>
    </message>
    <message>
        <source>Install the printer with Setwell.</source>
        <translation>用 Setwell 安装打印机。</translation>
    </message>
    <message>
        <source>Start the queue again (cupsenable).</source>
        <translation>重新启动打印队列（cupsenable）。</translation>
    </message>
    <message>
        <source>Let the queue take jobs again (cupsaccept).</source>
        <translation>让打印队列重新接收作业（cupsaccept）。</translation>
    </message>
    <message>
        <source>Set the error policy retry-current-job: the receipt is tried again until it prints, and the receipts behind it keep their order.</source>
        <translation>将错误策略设为 retry-current-job：小票会一直重试直到打印出来，其后的小票保持顺序。</translation>
    </message>
    <message>
        <source>Release the held jobs.</source>
        <translation>释放被挂起的作业。</translation>
    </message>
    <message>
        <source>Cancel the job that blocks the queue (its receipt is not printed).</source>
        <translation>取消阻塞队列的作业（该小票不会打印）。</translation>
    </message>
    <message>
        <source>Make it the default printer.</source>
        <translation>将其设为默认打印机。</translation>
    </message>
    <message>
        <source>Install the printer again: setwell-cli install --series %1 --port %2</source>
        <translation>重新安装打印机：setwell-cli install --series %1 --port %2</translation>
    </message>
    <message>
        <source>Connect the printer and switch it on, or install it again on the port it is on.</source>
        <translation>连接打印机并开机，或在它所在的端口上重新安装。</translation>
    </message>
    <message>
        <source>problem</source>
        <translation>问题</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>note</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The print system cannot open %1, the printer of the queue %2: its rights do not let it.</source>
        <translation>打印系统无法打开打印队列 %2 的打印机 %1：权限不允许。</translation>
    </message>
    <message>
        <source>Nothing wrong was found.</source>
        <translation>未发现任何问题。</translation>
    </message>
    <message>
        <source>Fix (setwell-cli doctor --fix does it): %1</source>
        <translation>修复方法（setwell-cli doctor --fix 可自动完成）：%1</translation>
    </message>
    <message>
        <source>Fix: %1</source>
        <translation>修复方法：%1</translation>
    </message>
    <message>
        <source>Mended: %1</source>
        <translation>已修复：%1</translation>
    </message>
    <message>
        <source>Not mended (%1): %2</source>
        <translation>未能修复（%1）：%2</translation>
    </message>
    <message>
        <source>Let the print system&apos;s user into the device&apos;s group: sudo usermod -aG %1 lp, then restart the print system (sudo systemctl restart cups).</source>
        <translation>将打印系统的用户加入设备所属的组：sudo usermod -aG %1 lp，然后重启打印系统（sudo systemctl restart cups）。</translation>
    </message>
</context>
<context>
    <name>SetwellTexts</name>
    <message>
        <source>Printer driver installation success!</source>
        <translation>恭喜，打印机驱动安装成功！</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>成功</translation>
    </message>
    <message>
        <source>Printer driver installation failed!</source>
        <translation>打印机驱动安装失败！</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>There are %1 %2 Drivers Installed<byte value="xd"/>
<byte value="xd"/>
Please choose Delete or still Install</source>
        <translation>本机已安装了 %1 个 %2 驱动程序<byte value="xd"/>
<byte value="xd"/>
请选择删除还是继续安装?</translation>
    </message>
    <message>
        <source>Deleting &quot;%1&quot; drivers ...</source>
        <translation>正在删除 &quot;%1&quot; 驱动程序 ...</translation>
    </message>
    <message>
        <source><byte value="xd"/>
      &quot;%1&quot; drivers have been deleted</source>
        <translation><byte value="xd"/>
      &quot;%1&quot; 驱动程序已删除</translation>
    </message>
    <message>
        <source>   Driver delete failed</source>
        <translation>    驱动删除失败</translation>
    </message>
    <message>
        <source>The %1 is %2 characters long; at most %3 are allowed: %4</source>
        <translation>%1长度为 %2 个字符，最多允许 %3 个：%4</translation>
    </message>
    <message>
        <source>printer name</source>
        <translation>打印机名称</translation>
    </message>
    <message>
        <source>driver path</source>
        <translation>驱动程序路径</translation>
    </message>
    <message>
        <source>port name</source>
        <translation>端口名称</translation>
    </message>
    <message>
        <source>The queue name &quot;%1&quot; is longer than the %2 bytes CUPS accepts.</source>
        <translation>队列名称 &quot;%1&quot; 超过了 CUPS 接受的 %2 字节。</translation>
    </message>
    <message>
        <source>No printer name was given.</source>
        <translation>没有指定打印机名称。</translation>
    </message>
    <message>
        <source>No driver file was chosen.</source>
        <translation>没有选择驱动程序文件。</translation>
    </message>
    <message>
        <source>No port was chosen.</source>
        <translation>没有选择端口。</translation>
    </message>
    <message>
        <source>Cannot read the driver file %1: %2</source>
        <translation>无法读取驱动程序文件 %1：%2</translation>
    </message>
    <message>
        <source>Cannot write the driver store at %1: %2</source>
        <translation>无法写入驱动程序库 %1：%2</translation>
    </message>
    <message>
        <source>No installed driver is named &quot;%1&quot;.</source>
        <translation>没有名为 &quot;%1&quot; 的已安装驱动程序。</translation>
    </message>
    <message>
        <source>Cannot reach the print system at %1.</source>
        <translation>无法连接打印系统 %1。</translation>
    </message>
    <message>
        <source>The set-up program did not finish within %1 seconds and was ended.</source>
        <translation>安装程序在 %1 秒内没有结束，已被终止。</translation>
    </message>
    <message>
        <source>The set-up program failed (exit status %1): %2</source>
        <translation>安装程序失败（退出状态 %1）：%2</translation>
    </message>
    <message>
        <source>The set-up program ended, but there is no printer %1.</source>
        <translation>安装程序已结束，但没有打印机 %1。</translation>
    </message>
    <message>
        <source>Cannot delete the printer %1: %2</source>
        <translation>无法删除打印机 %1：%2</translation>
    </message>
    <message>
        <source>The print system at %1 did not answer within %2 seconds (timed out).</source>
        <translation>打印系统 %1 在 %2 秒内没有应答（超时）。</translation>
    </message>
    <message>
        <source>The print system refused: %1</source>
        <translation>打印系统拒绝了请求：%1</translation>
    </message>
    <message>
        <source>The print system at %1 broke off without an answer (%2).</source>
        <translation>打印系统 %1 未应答就断开了连接（%2）。</translation>
    </message>
    <message>
        <source>Installing printers needs administrator rights, and Setwell is running without them.</source>
        <translation>安装打印机需要管理员权限，而 Setwell 当前没有管理员权限。</translation>
    </message>
    <message>
        <source>Installing printers needs administrator rights: run setwell-cli as root, for example with sudo.</source>
        <translation>安装打印机需要管理员权限：请以 root 身份运行 setwell-cli，例如使用 sudo。</translation>
    </message>
    <message>
        <source>Printer Driver Setup</source>
        <translation>打印机驱动程序</translation>
    </message>
    <message>
        <source>Software lisence</source>
        <translation>软件许可协议</translation>
    </message>
    <message>
        <source>Printer driver property</source>
        <translation>打印驱动属性</translation>
    </message>
    <message>
        <source>Printer driver configure</source>
        <translation>打印驱动配置</translation>
    </message>
    <message>
        <source>I agree</source>
        <translation>接受许可协议条款</translation>
    </message>
    <message>
        <source>Printer Model</source>
        <translation>打印机型号</translation>
    </message>
    <message>
        <source>80 Series:</source>
        <translation>80热敏系列：</translation>
    </message>
    <message>
        <source>76 Series:</source>
        <translation>76针打系列：</translation>
    </message>
    <message>
        <source>58 Series:</source>
        <translation>58热敏系列：</translation>
    </message>
    <message>
        <source>76mm Paper</source>
        <translation>76毫米纸宽</translation>
    </message>
    <message>
        <source>57mm Paper</source>
        <translation>57毫米纸宽</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认打印机</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>端口选择:</translation>
    </message>
    <message>
        <source>COM</source>
        <translation>串口配置</translation>
    </message>
    <message>
        <source>Baud:</source>
        <translation>波特率:</translation>
    </message>
    <message>
        <source>Parity:</source>
        <translation>校  验:</translation>
    </message>
    <message>
        <source>Databit:</source>
        <translation>数据位:</translation>
    </message>
    <message>
        <source>Stopbit:</source>
        <translation>停止位:</translation>
    </message>
    <message>
        <source>Flow control:</source>
        <translation>流控制:</translation>
    </message>
    <message>
        <source>If USB connected, please turn on the printer</source>
        <translation>如果打印机连接到USB端口，请打开打印机电源</translation>
    </message>
    <message>
        <source>Last&lt;&lt;</source>
        <translation>&lt;&lt;上一步</translation>
    </message>
    <message>
        <source>Next&gt;&gt;</source>
        <translation>下一步&gt;&gt;</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>安装</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>删除(&amp;D)</translation>
    </message>
    <message>
        <source>The licence text cannot be shown: %1 is missing. Setwell cannot go on without it; press Cancel to leave.</source>
        <translation>无法显示许可协议：缺少文件 %1。没有许可协议，Setwell 无法继续；请按“取消”退出。</translation>
    </message>
    <message>
        <source>The licence text cannot be shown: %1 cannot be read (%2). Setwell cannot go on without it; press Cancel to leave.</source>
        <translation>无法显示许可协议：无法读取文件 %1（%2）。没有许可协议，Setwell 无法继续；请按“取消”退出。</translation>
    </message>
    <message>
        <source>The licence text cannot be shown: %1 is damaged. Setwell cannot go on without it; press Cancel to leave.</source>
        <translation>无法显示许可协议：文件 %1 已损坏。没有许可协议，Setwell 无法继续；请按“取消”退出。</translation>
    </message>
    <message>
        <source>Looking for the print system and the printer ports ...</source>
        <translation>正在查找打印系统和打印机端口 ...</translation>
    </message>
    <message>
        <source>The print system (CUPS) cannot be used, so no printer can be installed: %1</source>
        <translation>无法使用打印系统（CUPS），因此无法安装打印机：%1</translation>
    </message>
    <message>
        <source>Restart as Administrator</source>
        <translation>以管理员身份重新启动</translation>
    </message>
    <message>
        <source>Waiting for the administrator&apos;s password ...</source>
        <translation>正在等待管理员密码 ...</translation>
    </message>
    <message>
        <source>Setwell could not be started with administrator rights: %1</source>
        <translation>无法以管理员权限启动 Setwell：%1</translation>
    </message>
    <message>
        <source>the request was cancelled.</source>
        <translation>请求已取消。</translation>
    </message>
    <message>
        <source>the rights were not granted, or no password prompt could be shown.</source>
        <translation>未获得授权，或无法显示密码输入窗口。</translation>
    </message>
    <message>
        <source>No printer port was found. Connect the printer, switch it on and start Setwell again.</source>
        <translation>没有找到打印机端口。请连接打印机并打开电源，然后重新启动 Setwell。</translation>
    </message>
    <message>
        <source>Unexpected argument &quot;%1&quot;.</source>
        <translation>多余的参数 &quot;%1&quot;。</translation>
    </message>
    <message>
        <source>usage: setwell-cli count --series 80|76|57|58 [--printer-app URI]

Prints how many printers use the series&apos; driver, or -1 when there is no
printer at all. Driverless queues on the printer application count, and so
do the series&apos; printers in the application (at --printer-app, default
ipp://localhost:8000, and wherever a queue leads) that no queue leads to.
Exit status: 0, 1 when CUPS cannot be asked, 2 bad input.
</source>
        <translation>用法：setwell-cli count --series 80|76|57|58 [--printer-app URI]

显示使用该系列驱动程序的打印机数量，没有任何打印机时为 -1。打印机应用程序上的
免驱动队列也计入，应用程序中（--printer-app 所给地址，默认
ipp://localhost:8000，以及各队列所指之处）没有队列指向的该系列打印机也计入。
退出状态：0，1 无法询问 CUPS，2 输入有误。
</translation>
    </message>
    <message>
        <source>Try &quot;%1&quot;.</source>
        <translation>请尝试 &quot;%1&quot;。</translation>
    </message>
    <message>
        <source>usage: setwell [--help] [--version] [Qt options such as -platform or -style]

The printer set-up wizard: licence, printer model and port, then the receipt
printer is installed into CUPS. Installing needs administrator rights.
The language follows the locale (LANG=zh_CN.UTF-8 for Chinese).
</source>
        <translation>用法：setwell [--help] [--version] [Qt 选项，如 -platform 或 -style]

打印机安装向导：许可协议、打印机型号和端口，然后将票据打印机安装到 CUPS 中。
安装需要管理员权限。
语言跟随本地区设置（中文为 LANG=zh_CN.UTF-8）。
</translation>
    </message>
    <message>
        <source>Unknown command &quot;%1&quot;.</source>
        <translation>未知命令 &quot;%1&quot;。</translation>
    </message>
    <message>
        <source>Unknown option &quot;%1&quot;.</source>
        <translation>未知选项 &quot;%1&quot;。</translation>
    </message>
    <message>
        <source>The option %1 needs a value.</source>
        <translation>选项 %1 需要一个值。</translation>
    </message>
    <message>
        <source>Choose the series with --series 80, 76, 57 or 58.</source>
        <translation>请用 --series 80、76、57 或 58 选择系列。</translation>
    </message>
    <message>
        <source>Unknown series &quot;%1&quot;: use 80, 76, 57 or 58.</source>
        <translation>未知系列 &quot;%1&quot;：请用 80、76、57 或 58。</translation>
    </message>
    <message>
        <source>Give either --port or --usb, not both.</source>
        <translation>--port 和 --usb 只能给出一个。</translation>
    </message>
    <message>
        <source>Bad serial settings &quot;%1&quot;: expected BAUD,PARITY,DATA,STOP,FLOW such as 9600,n,8,1,p.</source>
        <translation>串口配置 &quot;%1&quot; 有误：应为 BAUD,PARITY,DATA,STOP,FLOW，例如 9600,n,8,1,p。</translation>
    </message>
    <message>
        <source>--serial applies to serial: ports only, not to %1.</source>
        <translation>--serial 只用于 serial: 端口，不用于 %1。</translation>
    </message>
    <message>
        <source>The option %1 does not belong to the command %2.</source>
        <translation>选项 %1 不属于命令 %2。</translation>
    </message>
    <message>
        <source>The USB printer is not plugged in or not switched on.</source>
        <translation>USB 打印机未连接或未打开电源。</translation>
    </message>
    <message>
        <source>The USB printer is present, but no port leads to it.</source>
        <translation>USB 打印机已连接，但没有通往它的端口。</translation>
    </message>
    <message>
        <source>No local port was found; give one with --port.</source>
        <translation>没有找到本地端口；请用 --port 指定。</translation>
    </message>
    <message>
        <source>Cannot list the ports: %1</source>
        <translation>无法列出端口：%1</translation>
    </message>
    <message>
        <source>Cannot list the printers: %1</source>
        <translation>无法列出打印机：%1</translation>
    </message>
    <message>
        <source>Cannot make %1 the default printer: %2</source>
        <translation>无法将 %1 设为默认打印机：%2</translation>
    </message>
    <message>
        <source>Installing %1 on %2 ...</source>
        <translation>正在将 %1 安装到 %2 ...</translation>
    </message>
    <message>
        <source>The driver store %1 cannot be written: %2.</source>
        <translation>驱动程序库 %1 无法写入：%2。</translation>
    </message>
    <message>
        <source>The driver store %1 cannot be made: %2 cannot be written: %3.</source>
        <translation>无法建立驱动程序库 %1：%2 无法写入：%3。</translation>
    </message>
    <message>
        <source>The driver &quot;%1&quot; stays: it is still used by %2.</source>
        <translation>驱动程序 &quot;%1&quot; 保留：%2 仍在使用它。</translation>
    </message>
    <message>
        <source>The request to the print system was broken off.</source>
        <translation>对打印系统的请求已中断。</translation>
    </message>
    <message>
        <source>A printer port of CUPS cannot send %1 data bits: choose 7 or 8.</source>
        <translation>CUPS 的打印机端口无法发送 %1 位数据位：请选择 7 或 8。</translation>
    </message>
    <message>
        <source>A printer port of CUPS cannot send 1.5 stop bits: choose 1 or 2.</source>
        <translation>CUPS 的打印机端口无法发送 1.5 位停止位：请选择 1 或 2。</translation>
    </message>
    <message>
        <source>Serial port %1 (%2)</source>
        <translation>串口 %1（%2）</translation>
    </message>
    <message>
        <source>USB serial port %1 (%2)</source>
        <translation>USB 串口 %1（%2）</translation>
    </message>
    <message>
        <source>Serial port (%1)</source>
        <translation>串口（%1）</translation>
    </message>
    <message>
        <source>Parallel port %1 (%2)</source>
        <translation>并口 %1（%2）</translation>
    </message>
    <message>
        <source>Parallel port (%1)</source>
        <translation>并口（%1）</translation>
    </message>
    <message>
        <source>USB printer (%1)</source>
        <translation>USB 打印机（%1）</translation>
    </message>
    <message>
        <source>USB: %1</source>
        <translation>USB：%1</translation>
    </message>
    <message>
        <source>USB: %1 (serial %2)</source>
        <translation>USB：%1（序列号 %2）</translation>
    </message>
    <message>
        <source>Network printer %1</source>
        <translation>网络打印机 %1</translation>
    </message>
    <message>
        <source>Network printer...</source>
        <translation>网络打印机...</translation>
    </message>
    <message>
        <source>Network printer</source>
        <translation>网络打印机</translation>
    </message>
    <message>
        <source>The address of a receipt printer on the network. Setwell connects to it before it is offered.</source>
        <translation>网络上票据打印机的地址。Setwell 先连接它，连接成功后才列出它。</translation>
    </message>
    <message>
        <source>IPv4 address:</source>
        <translation>IPv4 地址:</translation>
    </message>
    <message>
        <source>Type an IPv4 address such as 192.168.1.100, and a port from 1 to 65535.</source>
        <translation>请输入 IPv4 地址（例如 192.168.1.100）和 1 到 65535 之间的端口。</translation>
    </message>
    <message>
        <source>no answer within %1 seconds</source>
        <translation>%1 秒内没有应答</translation>
    </message>
    <message>
        <source>Connecting to %1 ...</source>
        <translation>正在连接 %1 ...</translation>
    </message>
    <message>
        <source>No printer answers at %1: %2.</source>
        <translation>%1 处没有打印机应答：%2。</translation>
    </message>
    <message>
        <source>&amp;Print Test Receipt</source>
        <translation>打印测试小票(&amp;P)</translation>
    </message>
    <message>
        <source>Printing a test receipt on %1 ...</source>
        <translation>正在 %1 上打印测试小票 ...</translation>
    </message>
    <message>
        <source>The test receipt was printed: the job %1 completed.</source>
        <translation>测试小票已打印：作业 %1 已完成。</translation>
    </message>
    <message>
        <source>The test receipt was not printed: %1</source>
        <translation>测试小票没有打印：%1</translation>
    </message>
    <message>
        <source>The printer says: %1</source>
        <translation>打印机报告：%1</translation>
    </message>
    <message>
        <source>The test receipt has not printed within %1 seconds: the job %2 still waits in the queue (is the printer switched on and connected?).</source>
        <translation>测试小票在 %1 秒内没有打印：作业 %2 仍在队列中等待（打印机是否已打开电源并连接好？）。</translation>
    </message>
    <message>
        <source>the job %1 was stopped (%2).</source>
        <translation>作业 %1 已停止（%2）。</translation>
    </message>
    <message>
        <source>Test receipt</source>
        <translation>测试小票</translation>
    </message>
    <message>
        <source>pkexec ended unexpectedly.</source>
        <translation>pkexec 意外结束。</translation>
    </message>
    <message>
        <source>usage: setwell-cli ports

Lists the local ports CUPS reports (serial:, parallel:, usb:), the network
receipt printers its search finds (socket:) and the URIs in
SETWELL_EXTRA_PORTS: one a line, the URI (what --port takes), a tab and the
port&apos;s name. * marks the one install takes when neither --port nor --usb is
given.
</source>
        <translation>用法：setwell-cli ports

列出 CUPS 报告的本地端口（serial:、parallel:、usb:）、其搜索找到的网络票据
打印机（socket:）和 SETWELL_EXTRA_PORTS 中的 URI：每行一个，先是 URI
（--port 所用），然后是制表符和端口名称。* 标出未给 --port 或 --usb 时
install 使用的端口。
</translation>
    </message>
    <message>
        <source>usage: setwell-cli install --series 80|76|57|58 [--port URI | --usb]
                           [--serial BAUD,PARITY,DATA,STOP,FLOW] [--default]
                           [--driverless [--printer-app URI]]

Installs the series&apos; driver and a printer on a port (as root). Without --port
or --usb it takes the maker&apos;s USB printer when it is plugged in, else the
marked port of &quot;setwell-cli ports&quot;. Earlier installations are kept: a
second install adds &quot;80mm Series Printer (Copy 1)&quot;.

  --series S        80 (VK-400), 76, 57 or 58
  --port URI        the device URI, such as serial:/dev/ttyUSB0 or
                    socket://192.0.2.10:9100
  --usb             the maker&apos;s USB printer, which must be plugged in
  --serial TEXT     for a serial: port, default 9600,n,8,1,p: baud
                    1200..230400, parity n/o/e, data bits 7 or 8, stop bits
                    1 or 2, flow x (XON/XOFF), p (hardware) or none (CUPS&apos;
                    serial port cannot send 5 or 6 data bits or 1.5 stop
                    bits)
  --default         make the new printer the default printer
  --driverless      no driver: the printer is added to the Setwell printer
                    application (setwell-printer-app) and the CUPS queue
                    made on it with &quot;lpadmin -m everywhere&quot;
  --printer-app URI the printer application&apos;s address, default
                    ipp://localhost:8000 (its systemd unit)
  -h, --help        show this help

Exit status: 0 installed, 1 failed (CUPS, the rights, the printer), 2 bad
input.
</source>
        <translation>用法：setwell-cli install --series 80|76|57|58 [--port URI | --usb]
                           [--serial BAUD,PARITY,DATA,STOP,FLOW] [--default]
                           [--driverless [--printer-app URI]]

在端口上安装该系列的驱动程序和打印机（需 root）。未给 --port 或 --usb 时，
若已接上厂家的 USB 打印机则使用它，否则使用 &quot;setwell-cli ports&quot; 标出的端口。
之前的安装会保留：再次安装会添加 &quot;80mm Series Printer (Copy 1)&quot;。

  --series S        80（VK-400）、76、57 或 58
  --port URI        设备 URI，如 serial:/dev/ttyUSB0 或
                    socket://192.0.2.10:9100
  --usb             厂家的 USB 打印机，须已接上
  --serial TEXT     用于 serial: 端口，默认 9600,n,8,1,p：波特率
                    1200..230400，校验 n/o/e，数据位 7 或 8，停止位 1 或 2，
                    流控制 x（XON/XOFF）、p（硬件）或 none（CUPS 的串口
                    无法发送 5 或 6 位数据位或 1.5 位停止位）
  --default         将新打印机设为默认打印机
  --driverless      不用驱动程序：把打印机加入 Setwell 打印机应用程序
                    （setwell-printer-app），并用 &quot;lpadmin -m everywhere&quot;
                    在其上建立 CUPS 队列
  --printer-app URI 打印机应用程序的地址，默认 ipp://localhost:8000
                    （其 systemd 单元）
  -h, --help        显示本帮助

退出状态：0 已安装，1 失败（CUPS、权限、打印机），2 输入有误。
</translation>
    </message>
    <message>
        <source>usage: setwell-cli remove --series 80|76|57|58 [--printer-app URI]

Deletes the printers of the series (copies included) with their jobs, the
series&apos; printers in the printer application (at --printer-app, default
ipp://localhost:8000, and wherever a queue leads), then the series&apos; driver
once no printer uses it (as root). Exit status: 0 when
the printers and the driver are gone, 1 when something is left (each line
on stderr says what and why), 2 bad input.
</source>
        <translation>用法：setwell-cli remove --series 80|76|57|58 [--printer-app URI]

删除该系列的打印机（包括副本）及其作业、打印机应用程序中该系列的打印机
（--printer-app 所给地址，默认 ipp://localhost:8000，以及各队列所指之处），
然后在没有打印机使用时删除该系列的驱动程序（需 root）。退出状态：0 打印机和
驱动程序都已删除，1 仍有残留（stderr 上每行说明残留什么及原因），2 输入有误。
</translation>
    </message>
    <message>
        <source>TCP port:</source>
        <translation>TCP 端口:</translation>
    </message>
    <message>
        <source>&amp;Install</source>
        <translation>安装(&amp;I)</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>取消(&amp;C)</translation>
    </message>
    <message>
        <source>the rights could not be asked for: %1, which asks for the administrator&apos;s password, is not installed. Install it (sudo apt install pkexec), or start Setwell as an administrator (sudo setwell).</source>
        <translation>无法申请管理员权限：用于询问管理员密码的 %1 没有安装。请安装它（sudo apt install pkexec），或以管理员身份启动 Setwell（sudo setwell）。</translation>
    </message>
    <message>
        <source>%1 is a device, not a port URI: give it as %2 (&quot;setwell-cli ports&quot; lists the ports and their URIs).</source>
        <translation>%1 是设备文件，不是端口 URI：请写成 %2（“setwell-cli ports” 列出各端口及其 URI）。</translation>
    </message>
    <message>
        <source> or </source>
        <translation> 或 </translation>
    </message>
    <message>
        <source>%1: %2 is no IPv4 address (four numbers from 0 to 255, such as socket://192.168.1.100:9100) and no host name.</source>
        <translation>%1：%2 既不是 IPv4 地址（四个 0 到 255 之间的数，例如 socket://192.168.1.100:9100），也不是主机名。</translation>
    </message>
    <message>
        <source>%1: the TCP port must be a number from 1 to 65535 (receipt printers print on 9100).</source>
        <translation>%1：TCP 端口必须是 1 到 65535 之间的数（小票打印机在 9100 端口打印）。</translation>
    </message>
    <message>
        <source>%1 is not a port URI: give one such as socket://192.168.1.100:9100 or serial:/dev/ttyUSB0 (&quot;setwell-cli ports&quot; lists the ports and their URIs).</source>
        <translation>%1 不是端口 URI：请给出例如 socket://192.168.1.100:9100 或 serial:/dev/ttyUSB0 的 URI（“setwell-cli ports” 列出各端口及其 URI）。</translation>
    </message>
    <message>
        <source>%1
The test receipt waits in the queue and prints once that is put right; Cancel drops it.</source>
        <translation>%1
测试小票在队列中等待，问题排除后即打印；按“取消”则放弃打印。</translation>
    </message>
    <message>
        <source>The test receipt was cancelled: the job %1 is gone from the queue, and nothing more of it prints.</source>
        <translation>测试小票已取消：作业 %1 已从队列中删除，不会再打印它的任何部分。</translation>
    </message>
    <message>
        <source>The test receipt could not be cancelled: the job %1 stays in the queue (%2).</source>
        <translation>无法取消测试小票：作业 %1 仍在队列中（%2）。</translation>
    </message>
    <message>
        <source>Printing the test receipt</source>
        <translation>正在打印测试小票</translation>
    </message>
    <message>
        <source>The printer is out of paper: load a new roll.</source>
        <translation>打印机缺纸：请装入新纸卷。</translation>
    </message>
    <message>
        <source>The printer&apos;s cover is open: close it.</source>
        <translation>打印机上盖已打开：请合上上盖。</translation>
    </message>
    <message>
        <source>The paper is jammed: open the cover, take out the jammed paper and close it.</source>
        <translation>卡纸：请打开上盖，取出卡住的纸，再合上上盖。</translation>
    </message>
    <message>
        <source>The printer is offline: switch it off and on again.</source>
        <translation>打印机脱机：请关闭电源后再打开。</translation>
    </message>
    <message>
        <source>The printer reports a fault (its cutter or print head): switch it off and on again.</source>
        <translation>打印机报告故障（切刀或打印头）：请关闭电源后再打开。</translation>
    </message>
    <message>
        <source>The job %1 was sent, but the printer did not confirm that the test receipt printed: look at the printer.</source>
        <translation>作业 %1 已发送，但打印机没有确认测试小票已打印：请查看打印机。</translation>
    </message>
    <message>
        <source>The Setwell printer application does not answer at %1. Start it with &quot;systemctl enable --now setwell-printer-app&quot;.</source>
        <translation>Setwell 打印机应用程序在 %1 没有应答。请用 &quot;systemctl enable --now setwell-printer-app&quot; 启动它。</translation>
    </message>
    <message>
        <source>The printer application cannot reach the printer on %1: choose its port by the USB printer&apos;s serial number or another port.</source>
        <translation>打印机应用程序无法通过 %1 连接打印机：请选择按 USB 打印机序列号指定的端口，或其他端口。</translation>
    </message>
    <message>
        <source>The printer application did not say which number the printer has.</source>
        <translation>打印机应用程序没有告知该打印机的编号。</translation>
    </message>
    <message>
        <source>The printer application at %1 did not add the printer %2: %3</source>
        <translation>%1 上的打印机应用程序没有添加打印机 %2：%3</translation>
    </message>
    <message>
        <source>The printer %1 of the printer application at %2 could not be deleted: %3</source>
        <translation>无法删除 %2 上打印机应用程序中的打印机 %1：%3</translation>
    </message>
    <message>
        <source>%1 is no printer application address on this computer: give one such as ipp://localhost:8000.</source>
        <translation>%1 不是本机上的打印机应用程序地址：请给出如 ipp://localhost:8000 的地址。</translation>
    </message>
    <message>
        <source>--printer-app belongs to a driverless install: add --driverless.</source>
        <translation>--printer-app 用于免驱动安装：请加上 --driverless。</translation>
    </message>
    <message>
        <source>Without a driver: through the Setwell printer application (IPP Everywhere)</source>
        <translation>不用驱动程序：通过 Setwell 打印机应用程序（IPP Everywhere）</translation>
    </message>
    <message>
        <source>usage: setwell-cli doctor [QUEUE...] [--fix] [--json]

Examines the receipt printers&apos; queues (the queues named, or every queue of
the series&apos; drivers): stopped or refusing jobs, an error policy that gives
receipts up, held or stuck jobs, what the printer reports (paper, cover),
a serial or parallel device that is gone or that the print system may not
open, an older driver, not the default printer. Each finding is a line with
its severity, its code in brackets and one sentence, then the fix.

  --fix             mend what the print system can (as root): start the
                    queue, accept jobs, set the error policy
                    retry-current-job, release held jobs, cancel a stuck
                    job, make the only receipt printer the default
  --json            the findings as JSON: code, severity, queue, text, fix,
                    mendable, and with --fix mended (and error)
  -h, --help        show this help

Exit status: 0 nothing found (with --fix: all found was mended), 1 something
was found, 2 bad input.
</source>
        <translation>用法：setwell-cli doctor [QUEUE...] [--fix] [--json]

检查小票打印机的打印队列（指定的队列，或使用这些系列驱动程序的所有队列）：
队列已停止或拒绝作业、会丢弃小票的错误策略、被挂起或卡住的作业、打印机报告的
状态（纸张、机盖）、已不存在或打印系统无权打开的串口或并口设备、旧版驱动、
不是默认打印机。每项发现占一行：严重程度、方括号中的代码和一句说明，然后是
修复方法。

  --fix             修复打印系统能修复的问题（需 root）：重新启动队列、接收作业、
                    将错误策略设为 retry-current-job、释放挂起的作业、取消卡住的
                    作业、将唯一的小票打印机设为默认打印机
  --json            以 JSON 输出发现：code、severity、queue、text、fix、
                    mendable，使用 --fix 时另有 mended（及 error）
  -h, --help        显示此帮助

退出状态：0 未发现问题（使用 --fix 时：所有问题均已修复），1 发现问题，
2 输入错误。
</translation>
    </message>
    <message>
        <source>usage:
  setwell-cli ports
  setwell-cli install --series 80|76|57|58 [--port URI | --usb]
                      [--serial BAUD,PARITY,DATA,STOP,FLOW] [--default]
                      [--driverless [--printer-app URI]]
  setwell-cli count --series 80|76|57|58 [--printer-app URI]
  setwell-cli remove --series 80|76|57|58 [--printer-app URI]
  setwell-cli doctor [QUEUE...] [--fix] [--json]
  setwell-cli [COMMAND] --help | --version

ports    lists the local ports (serial:, parallel:, usb:) and the network
         printers CUPS finds (socket:), each with its name; * marks the one
         install takes when neither --port nor --usb is given.
install  installs the series&apos; driver and printer, or with --driverless the
         printer in the printer application and a driverless queue on it.
count    prints how many printers use the series&apos; driver (-1: no printer at
         all), driverless ones included.
remove   deletes the series&apos; printers, their jobs and then the driver, and the
         printers in the printer application.
doctor   says what keeps the receipt printers from printing, and mends it.

&quot;setwell-cli COMMAND --help&quot; describes the options of a command.
The print server is libcups&apos; choice (CUPS_SERVER, client.conf).
</source>
        <translation>用法：
  setwell-cli ports
  setwell-cli install --series 80|76|57|58 [--port URI | --usb]
                      [--serial BAUD,PARITY,DATA,STOP,FLOW] [--default]
                      [--driverless [--printer-app URI]]
  setwell-cli count --series 80|76|57|58 [--printer-app URI]
  setwell-cli remove --series 80|76|57|58 [--printer-app URI]
  setwell-cli doctor [QUEUE...] [--fix] [--json]
  setwell-cli [COMMAND] --help | --version

ports    列出本地端口（serial:、parallel:、usb:）和 CUPS 找到的网络打印机
         （socket:），各附名称；* 标出未给 --port 或 --usb 时 install 使用的端口。
install  安装该系列的驱动程序和打印机；加 --driverless 时把打印机加入打印机
         应用程序，并在其上建立免驱动队列。
count    显示使用该系列驱动程序的打印机数量（-1：没有任何打印机），包括免驱动的。
remove   删除该系列的打印机、其作业，然后删除驱动程序，以及打印机应用程序中的
         打印机。
doctor   找出小票打印机无法打印的原因，并加以修复。

"setwell-cli COMMAND --help" 说明某个命令的选项。
打印服务器由 libcups 决定（CUPS_SERVER、client.conf）。
</translation>
    </message>
</context>
</TS>
