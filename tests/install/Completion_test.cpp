// The installed bash completions, sourced into a real bash and asked as the shell asks them.

#include "FakeDeviceTree.h"
#include "Installed.h"
#include "SocatPair.h"

#include <sstream>

namespace {
// The words bash offers for LINE (completing its last word) through FUNCTION of FILE.
std::vector<std::string> Complete(const std::string& file, const std::string& function,
                                  const std::vector<std::string>& words) {
    std::string script = "source '" + file + "'\nCOMP_WORDS=(";
    for (const std::string& w : words)
        script += "'" + w + "' ";
    script += ")\nCOMP_CWORD=" + std::to_string(words.size() - 1) + "\n" + function +
              "\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n";
    const auto r = RunCommand({"bash", "--norc", "--noprofile", "-c", script});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> offered;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            offered.push_back(line);
    return offered;
}

using Words = std::vector<std::string>;
} // namespace

TEST_F(Installed, BashCompletesCommandsOptionsAndPorts) {
    FakeDeviceTree tree; // the machine's own ports stay out of it
    tree.AddUsbDevice("1-1", "0483", "5720", "S1");
    tree.AddUsbPrinterInterface("1-1", "1.0", "lp0");
    tree.AddPtyNode("usb/lp0");
    SocatPair pair;
    ASSERT_TRUE(pair.ok());
    ScopedEnv extra("PORTWISE_EXTRA_PORTS", pair.a());

    const std::string pw = At("share/bash-completion/completions/portwise-cli");
    const std::string cli = Bin("portwise-cli");
    EXPECT_EQ(Complete(pw, "_portwise_cli", {cli, "s"}), Words{"send"});
    EXPECT_EQ(Complete(pw, "_portwise_cli", {cli, "--v"}), Words{"--version"});
    EXPECT_EQ(Complete(pw, "_portwise_cli", {cli, "send", "/x", "--h"}),
              (Words{"--hex", "--help"}));
    EXPECT_EQ(Complete(pw, "_portwise_cli", {cli, "listen", "/x", "--c"}), Words{"--count"});
    EXPECT_EQ(Complete(pw, "_portwise_cli", {cli, "cycle", "--f"}), (Words{"--forever", "--file"}));
    EXPECT_EQ(Complete(pw, "_portwise_cli", {cli, "cycle", "--rep"}),
              (Words{"--repeat", "--report"}));
    EXPECT_EQ(Complete(pw, "_portwise_cli", {cli, "help", "pr"}), Words{"probe"});
    // PORT: what "portwise-cli ports" lists, the USB printer by its number, and tcp:.
    EXPECT_EQ(Complete(pw, "_portwise_cli", {cli, "send", ""}), (Words{pair.a(), "usb1", "tcp:"}));
    EXPECT_EQ(Complete(pw, "_portwise_cli", {cli, "send", "--hex", "u"}), Words{"usb1 "});
    EXPECT_EQ(Complete(pw, "_portwise_cli", {cli, "listen", "--settings", "9600,N,8,1", "t"}),
              Words{"tcp:"});
    // TEXT after PORT is free text; a value after its option is the user's.
    EXPECT_EQ(Complete(pw, "_portwise_cli", {cli, "send", pair.a(), ""}), Words{});
    EXPECT_EQ(Complete(pw, "_portwise_cli", {cli, "send", pair.a(), "--repeat", ""}), Words{});
    EXPECT_EQ(Complete(pw, "_portwise_cli", {cli, "cycle", "--serial", "/nowhere,"}),
              Words{"/nowhere," + pair.a()});

    const std::string sw = At("share/bash-completion/completions/setwell-cli");
    EXPECT_EQ(Complete(sw, "_setwell_cli", {"setwell-cli", "in"}), Words{"install"});
    EXPECT_EQ(Complete(sw, "_setwell_cli", {"setwell-cli", "install", "--series", ""}),
              (Words{"80", "76", "57", "58"}));
    EXPECT_EQ(Complete(sw, "_setwell_cli", {"setwell-cli", "count", "--"}),
              (Words{"--series", "--printer-app", "--help"}));
    EXPECT_EQ(Complete(sw, "_setwell_cli", {"setwell-cli", "install", "--series", "80", "--d"}),
              (Words{"--default", "--driverless"}));
}
