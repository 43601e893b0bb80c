/*
 * Holds the receipt options' labels in English and Chinese as Apple .strings text and gives both
 * to PAPPL under fixed resource paths. Each entry maps an option name, or an option name and one
 * of its choices, to the label shown for it. Both tables use the same keys in the same order, so a
 * key added to one needs its twin in the other. AddReceiptTexts has to run on a system before its
 * pages or clients can fetch these texts.
 */
#include "ReceiptTexts.h"

namespace {

// Keys join an IPP option name and its keyword value with a dot, e.g. "cut-feed.5mm" labels the
// 5mm choice of cut-feed; the raw string keeps the quotes and semicolons of the .strings form
// unescaped.
constexpr const char* kEnglish = R"strings("cut-when" = "Cut";
"cut-when.job" = "After the job";
"cut-when.page" = "After each page";
"cut-when.none" = "No cut (tear off)";
"cut-kind" = "Cut kind";
"cut-kind.partial" = "Partial cut";
"cut-kind.full" = "Full cut";
"cut-feed" = "Feed before the cut";
"cut-feed.0mm" = "None";
"cut-feed.3mm" = "3 mm";
"cut-feed.5mm" = "5 mm";
"cut-feed.10mm" = "10 mm";
"cut-feed.20mm" = "20 mm";
"trim-top" = "Trim blank top";
"trim-bottom" = "Trim blank bottom";
"blank-gap" = "Longest blank gap kept";
"blank-gap.2mm" = "2 mm";
"blank-gap.5mm" = "5 mm";
"blank-gap.10mm" = "10 mm";
"blank-gap.20mm" = "20 mm";
"blank-gap.50mm" = "50 mm";
"blank-gap.unlimited" = "Unlimited";
"drawer-when" = "Cash drawer";
"drawer-when.none" = "Do not open";
"drawer-when.before" = "Open before printing";
"drawer-when.after" = "Open after printing";
"drawer-pin" = "Cash drawer connector";
"drawer-pin.pin2" = "Pin 2";
"drawer-pin.pin5" = "Pin 5";
"drawer-pulse" = "Cash drawer pulse";
"drawer-pulse.50ms" = "50 ms";
"drawer-pulse.100ms" = "100 ms";
"drawer-pulse.200ms" = "200 ms";
"code-page" = "Code page for text";
"code-page.pc858" = "PC858 (Western Europe, Euro)";
"code-page.pc437" = "PC437 (USA)";
"text-font" = "Font for text";
"text-font.a" = "Font A (12 x 24 dots)";
"text-font.b" = "Font B (9 x 17 dots)";
)strings";

// Same keys as kEnglish, each with its Chinese label; only the right-hand side differs.
constexpr const char* kChinese = R"strings("cut-when" = "切纸";
"cut-when.job" = "作业结束后";
"cut-when.page" = "每页之后";
"cut-when.none" = "不切纸（手撕）";
"cut-kind" = "切纸方式";
"cut-kind.partial" = "半切";
"cut-kind.full" = "全切";
"cut-feed" = "切纸前走纸";
"cut-feed.0mm" = "无";
"cut-feed.3mm" = "3 毫米";
"cut-feed.5mm" = "5 毫米";
"cut-feed.10mm" = "10 毫米";
"cut-feed.20mm" = "20 毫米";
"trim-top" = "去除顶部空白";
"trim-bottom" = "去除底部空白";
"blank-gap" = "保留的最长空白";
"blank-gap.2mm" = "2 毫米";
"blank-gap.5mm" = "5 毫米";
"blank-gap.10mm" = "10 毫米";
"blank-gap.20mm" = "20 毫米";
"blank-gap.50mm" = "50 毫米";
"blank-gap.unlimited" = "不限";
"drawer-when" = "钱箱";
"drawer-when.none" = "不打开";
"drawer-when.before" = "打印前打开";
"drawer-when.after" = "打印后打开";
"drawer-pin" = "钱箱接口";
"drawer-pin.pin2" = "引脚 2";
"drawer-pin.pin5" = "引脚 5";
"drawer-pulse" = "钱箱脉冲";
"drawer-pulse.50ms" = "50 毫秒";
"drawer-pulse.100ms" = "100 毫秒";
"drawer-pulse.200ms" = "200 毫秒";
"code-page" = "文本代码页";
"code-page.pc858" = "PC858（西欧，欧元）";
"code-page.pc437" = "PC437（美国）";
"text-font" = "文本字体";
"text-font.a" = "字体 A（12 x 24 点）";
"text-font.b" = "字体 B（9 x 17 点）";
)strings";

} // namespace

// Both tables are static literals, so the pointers handed to PAPPL stay valid for as long as the
// system exists.
void AddReceiptTexts(pappl_system_t* system) {
    papplSystemAddStringsData(system, "/en.strings", "en", kEnglish);
    papplSystemAddStringsData(system, "/zh.strings", "zh", kChinese);
}
